/*
 * Writes the structure tree of a tagged export as PDF objects. WriteStructTreeRoot has to come
 * first, because it reserves the numbers of the root element and the parent tree, which the
 * catalog and WriteStructure then refer to. ElementWriter walks the tree from the root, giving
 * each child its object number while the parent's kids are written. The parent tree comes after
 * that walk, since it refers to elements by those numbers.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "document/struct_description.h"
#include "document/struct_tree_iterator.h"
#include "export/exporter.h"

namespace qd {
namespace {

using enum PDFStructType;

// The kids that point into a page, with the spacing that readers have always been given.
constexpr std::string_view kMarkedContentKidStart = " << /Type /MCR /Pg";
// The dictionary opened in this text is closed by the WriteDictEnd call in WriteKid.
constexpr std::string_view kAnnotationKidStart = " << /Type /OBJR /Pg";

// Such a paragraph is left out of the file.
bool IsEmptyParagraph(const PDFStructElem& element) {
    // WriteKid and Schedule both rely on this test. If they disagreed, a kid would be referred to
    // without being written, or written without a number of its own.
    return element.GetType() == P && !element.HasKids();
}

// The heading levels in use that ISO 32000-1 does not know.
std::set<PDFStructType> FindDeepHeadings(StructTree& tree) {
    // The set keeps each level once and in enum order, so H7 comes before H9 in the role map
    // wherever they occur.
    std::set<PDFStructType> found;
    const auto searchBelow = [&found](const PDFStructElem& root) {
        for (StructTreeIterator walk(root); !walk.AtEnd(); walk.Advance()) {
            // The range test is needed as well, since types such as L and Table also compare
            // greater than H6.
            if (const PDFStructType type = walk.Current().GetType(); IsNumberedHeading(type) && type > H6) {
                found.insert(type);
            }
        }
    };
    searchBelow(tree.Root());
    // The frames are not children of the root, so the walk above does not reach them.
    for (const auto& [id, div] : tree.GetFrames()) {
        searchBelow(*div);
    }
    return found;
}

void WriteRoleMap(PDFExporter& pdf, const std::set<PDFStructType>& deepHeadings) {
    if (deepHeadings.empty()) {
        return;
    }
    pdf.WriteKey("RoleMap");
    pdf.WriteDictBegin(false);
    for (const PDFStructType heading : deepHeadings) {
        // Each pair maps a level to H6, such as H7 to H6. The second call writes the value of the
        // pair, not another key.
        pdf.WriteNameKey(ToString(heading));
        pdf.WriteNameKey(ToString(H6));
    }
    pdf.WriteDictEnd();
}

// Writes the elements, each parent before its children. What is still to do waits on the heap, as a tree can be deep.
class ElementWriter {
public:
    ElementWriter(PDFExporter& pdf, const ObjectTable& objects, StructTree& tree)
        : pdf_(pdf), objects_(objects), tree_(tree) {}

    void WriteAll(ObjectNumber treeRoot) {
        // The root has no parent element, so its /P leads to the StructTreeRoot. Its own number
        // must have been set before this.
        pending_.push_back({&tree_.Root(), treeRoot});
        while (!pending_.empty()) {
            // Copied and removed before the element is written, because writing it pushes its
            // children onto the same vector, which may move its contents.
            const Pending next = pending_.back();
            pending_.pop_back();
            WriteStructElem(*next.element, next.parent);
        }
    }

private:
    struct Pending {
        const PDFStructElem* element;
        ObjectNumber parent;
    };

    void WriteStructElem(const PDFStructElem& element, ObjectNumber parent) {
        const PDFStructType type = element.GetType();
        // The number was reserved when the parent listed its kids, or by WriteStructTreeRoot for
        // the root.
        pdf_.BeginDictObject(element.GetObjectNumber());
        if (type == Document) {
            pdf_.WriteType(Name::StructElem);
        }
        pdf_.WriteNameKey(Name::S);
        pdf_.WriteNameLine(ToString(type));
        WriteKids(element);
        pdf_.WriteRefEntry(Name::P, parent);
        if (element.GetPageRef()) {
            pdf_.WriteRefEntry(Name::Pg, element.GetPageRef());
        }
        // A table's alternative text goes out as the Summary among its attributes instead.
        if (type != Table) {
            WriteAltText("Alt", element);
        }
        if (IsLanguage(element.GetLanguage())) {
            pdf_.WriteNameKey(Name::Lang);
            pdf_.WriteStringLine(LookupNameTable482(element.GetLanguage()));
        }
        // The attributes are an object of their own. The element's dictionary is ended first and
        // that of the attributes begun, so the EndDictObject after this block closes whichever of
        // the two is open.
        if (type == Table || type == TH || type == Figure) {
            const ObjectNumber attributes = pdf_.ReserveObjectNumber();
            pdf_.WriteRefEntry(Name::A, attributes);
            pdf_.EndDictObject();
            pdf_.BeginDictObject(attributes);
            WriteAttributes(element);
        }
        pdf_.EndDictObject();
    }

    // Gives the children their numbers as well, and has them written next.
    void WriteKids(const PDFStructElem& element) {
        // Works on a copy, so that adding the frames for output leaves the tree itself as it was.
        std::vector<PDFStructKid> kids = element.GetKids();
        if (element.GetType() == Document) {
            for (const auto& [id, div] : tree_.GetFrames()) {
                kids.push_back({div->GetRange().first, div.get()});
            }
        }
        pdf_.WriteNameKey(Name::K);
        pdf_.WriteArrayOpen();
        for (const PDFStructKid& kid : kids) {
            // The type of the target picks the overload: a child element, marked content or an
            // annotation.
            std::visit([this](const auto& target) { WriteKid(target); }, kid.target);
        }
        pdf_.WriteArrayEnd();
        // Comes after the loop, which has given the children the numbers that they are written
        // under.
        Schedule(std::move(kids), element.GetObjectNumber());
    }

    // The frames are listed last, but written in the order of their numbers like any other kid.
    void Schedule(std::vector<PDFStructKid> kids, ObjectNumber parent) {
        // With children numbered 1 and 5 and a frame that starts at 3, /K lists 1, 5, 3, but the
        // objects are written as 1, 3, 5. The stable sort leaves kids with equal numbers in the
        // order listed.
        std::ranges::stable_sort(kids, {}, &PDFStructKid::number);
        // Pushed in reverse because the last entry is taken first. The first child is thus written
        // next, with its whole subtree before its sibling.
        for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid) {
            // Marked content and annotation references give null here: they are complete within /K
            // and have no element to write.
            PDFStructElem* const* child = std::get_if<PDFStructElem*>(&kid->target);
            if (child != nullptr && !IsEmptyParagraph(**child)) {
                pending_.push_back({*child, parent});
            }
        }
    }

    void WriteKid(PDFStructElem* child) {
        if (!IsEmptyParagraph(*child)) {
            child->SetObjectNumber(pdf_.ReserveObjectNumber());
            pdf_.WriteRef(child->GetObjectNumber());
        }
    }

    void WriteKid(const MarkedContentRef& content) {
        pdf_.WriteString(kMarkedContentKidStart);
        pdf_.WriteRef(content.page);
        pdf_.WriteKey("MCID");
        pdf_.WriteString(IntToText(content.mcid));
        pdf_.WriteDictEnd(false);
    }

    void WriteKid(const AnnotationRef& annotation) {
        // An annotation that did not reach the file gets no kid, which would otherwise refer to an
        // object that is not there. WriteParentTree leaves it out by the same test.
        if (objects_.IsWritten(annotation.object)) {
            pdf_.WriteString(kAnnotationKidStart);
            pdf_.WriteRef(annotation.page);
            pdf_.WriteNameKey("Obj");
            pdf_.WriteRef(annotation.object);
            pdf_.WriteDictEnd(false);
        }
    }

    void WriteAltText(std::string_view key, const PDFStructElem& element) {
        if (!element.GetAltText().empty()) {
            pdf_.WriteNameKey(key);
            pdf_.WriteTextLine(element.GetAltText());
        }
    }

    void WriteAttributeOwner(std::string_view owner) {
        pdf_.WriteNameKey("O");
        pdf_.WriteNameLine(owner);
    }

    // Called for Table, TH and Figure only, so the last branch is the Figure. A further type in
    // WriteStructElem's condition would need a branch here.
    void WriteAttributes(const PDFStructElem& element) {
        if (element.GetType() == Table) {
            WriteAttributeOwner("Table");
            WriteAltText("Summary", element);
        } else if (element.GetType() == TH) {
            WriteAttributeOwner("Table");
            pdf_.WriteNameKey("Scope");
            pdf_.WriteNameLine("Column");
        } else {
            WriteAttributeOwner("Layout");
            pdf_.WriteNameKey("Placement");
            pdf_.WriteNameLine("Block");
            // Rounded outwards, so that the box still holds all of what it bounds.
            if (const std::optional<BoundingBox>& box = element.GetBBox()) {
                // A box from 10.6 to 20.2 becomes 10 to 21. The floor matters below zero: -0.5
                // gives -1, where truncating alone would give 0 and cut the box. Without a box
                // there is no entry.
                pdf_.WriteRect(Name::BBox, TruncateToInt(std::floor(box->left)), TruncateToInt(std::floor(box->bottom)),
                               TruncateToInt(std::ceil(box->right)), TruncateToInt(std::ceil(box->top)));
            }
        }
    }

    PDFExporter& pdf_;
    const ObjectTable& objects_;
    StructTree& tree_;
    std::vector<Pending> pending_;  // The last is written next.
};

// Readers use a sequence's MCID as the index into this array, so the order of markedContent must
// match the MCIDs of the page. An element that holds several sequences is repeated, once for each.
ObjectNumber WritePageParents(PDFExporter& pdf, const PageRecord& page) {
    const ObjectNumber array = pdf.BeginObject();
    pdf.WriteArrayOpen();
    for (const PDFStructElem* element : page.markedContent) {
        pdf.WriteRef(element->GetObjectNumber());
    }
    pdf.WriteArrayEnd();
    pdf.EndObject();
    return array;
}

// "/Key<<\n/Flag true\n>>\n"
void WriteFlagDictionary(PDFExporter& pdf, std::string_view key, std::string_view flag) {
    pdf.WriteNameKey(key);
    pdf.WriteDictBegin();
    pdf.WriteKey(flag);
    pdf.WriteBool(true);
    pdf.WriteNewline();
    pdf.WriteDictEnd();
}

}  // namespace

void PDFExporter::ReadStructureDescription() {
    // Without a description no tree is built here, and the language and version are left alone.
    if (const StructureDescription* description = Settings().structure) {
        structure_.tree = BuildStructureTree(description);
        document_.language = description->language;
        SetConformance(PDFVersion::V17);
    }
}

void PDFExporter::WriteStructTreeRoot() {
    if (!IsTagged()) {
        return;
    }
    StructTree& tree = *structure_.tree;
    structure_.treeRoot = BeginDictObject();
    // Reserved here because the root is nobody's kid, so WriteKid never gives it a number.
    tree.Root().SetObjectNumber(ReserveObjectNumber());
    structure_.parentTree = ReserveObjectNumber();
    WriteType(Name::StructTreeRoot);
    WriteArrayBegin(Name::K);
    WriteRef(tree.Root().GetObjectNumber());
    WriteArrayEnd();
    WriteRefEntry(Name::ParentTree, structure_.parentTree);
    // Taking one more key yields the number above those handed out so far: after 0, 1 and 2 it is
    // 3. A key taken later would not be covered by this entry.
    WriteIntEntryLn(Name::ParentTreeNextKey, tree.TakeParentTreeKey());
    WriteRoleMap(*this, FindDeepHeadings(tree));
    EndDictObject();
}

void PDFExporter::WriteCatalogStructure() {
    if (!IsTagged()) {
        return;
    }
    WriteFlagDictionary(*this, "MarkInfo", "Marked");
    // Filled in by WriteStructTreeRoot, which therefore has to run before the catalog is written.
    WriteRefEntry(Name::StructTreeRoot, structure_.treeRoot);
    if (document_.language != kNoLanguage) {
        WriteNameKey(Name::Lang);
        WriteStringLine(LookupNameTable482(document_.language));
    }
    WriteFlagDictionary(*this, "ViewerPreferences", NameText(Name::DisplayDocTitle));
}

void PDFExporter::WriteStructure() {
    if (IsTagged()) {
        // The walk gives the elements their numbers, which WriteParentTree then reads.
        ElementWriter(*this, objects_, *structure_.tree).WriteAll(structure_.treeRoot);
        WriteParentTree();
    }
}

void PDFExporter::WriteParentTree() {
    std::vector<std::pair<ParentTreeKey, ObjectNumber>> entries;
    for (const PageRecord& page : pages_.records) {
        // A page's key leads to an array with one element per sequence, while an annotation's key
        // below leads straight to its single element.
        entries.emplace_back(page.structParents, WritePageParents(*this, page));
    }
    for (const StructTree::Annotation& annotation : structure_.tree->GetAnnotations()) {
        if (objects_.IsWritten(annotation.object)) {
            entries.emplace_back(annotation.key, annotation.element->GetObjectNumber());
        }
    }
    // A number tree needs ascending keys, and those of pages and annotations can interleave. Pairs
    // compare by key first.
    std::ranges::sort(entries);

    BeginDictObject(structure_.parentTree);
    WriteArrayBegin(Name::Nums);
    for (const auto& [key, object] : entries) {
        PutChar(' ');
        WriteString(IntToText(key));
        WriteRef(object);
    }
    WriteArrayEnd();
    EndDictObject();
}

}  // namespace qd
