/*
 * Writes a page's link annotations, the array that lists its links and widgets, and the form
 * dictionary of the whole document. A page record goes through WriteAnnotations to WritePageLinks,
 * which picks the links worth writing, and on to WriteLinkAnnotation, which writes one object
 * each. Widgets pass through as object numbers only. The links share the file specifications kept
 * in links_, so the file specification of a path is written once.
 */
#include "export/exporter.h"
#include "export/line_breaker.h"
#include "export/syntax.h"

namespace qd {
namespace {

// /SigFlags (ISO 32000-1, Table 219).
constexpr int kSignaturesExist = 1;
constexpr int kAppendOnly = 2;

bool LeadsToFile(const LinkTarget& target) {
    return target.action == LinkAction::Launch || target.action == LinkAction::GoToRemote;
}

// The file specification of a link to a file, written on first use. 0 for other links, and for links in PDF/A-3, which
// give the file as a string: there a file specification dictionary would have to be an associated file of the
// document, which another document is not.
ObjectNumber WriteFileSpecification(PDFExporter& pdf, const LinkTarget& target, LinkState& links, bool asString) {
    if (!LeadsToFile(target) || asString) {
        return {};
    }
    // The subscript adds a zero entry for a path not met before, and the reference puts the new
    // number into the map. A second link to the same path then gets the same object, even if one
    // link is Launch and the other GoToRemote.
    ObjectNumber& object = links.fileSpecifications[target.text];
    if (!object) {
        object = pdf.BeginDictObject();
        pdf.WriteType(Name::Filespec);
        pdf.WriteNameKey(Name::F);
        pdf.WriteAnsiString(target.text);
        pdf.WriteNewline();
        pdf.EndDictObject();
    }
    return object;
}

// Adds /A to the annotation dictionary that is open. Bookmark links must not come here, since
// whatever is not Uri is written as a link to a file.
void WriteAction(PDFExporter& pdf, const LinkTarget& target, ObjectNumber file) {
    pdf.WriteDictEntryBegin(Name::A);
    pdf.WriteNameKey(Name::S);
    if (target.action == LinkAction::Uri) {
        // The first /URI is the value of /S, and the second is the key of the address that
        // follows.
        pdf.WriteNameKey(Name::URI);
        pdf.WriteNameKey(Name::URI);
        pdf.WriteConvertedString(target.text);
    } else {
        pdf.WriteNameKey(target.action == LinkAction::Launch ? Name::Launch : Name::GoToR);
        if (!target.destination.empty()) {
            pdf.WriteNameKey(Name::D);
            pdf.WriteTextString(target.destination, TextEncoding::Utf16);
        } else if (target.action == LinkAction::GoToRemote) {
            // The entry is required, and readers drop a link that lacks it. This is the other document's first page.
            pdf.WriteNameKey(Name::D);
            pdf.WriteArrayOpen();
            pdf.PutChar('0');
            pdf.WriteNameKey(Name::XYZ);
            pdf.WriteString(kKeepView);
            pdf.WriteArrayEnd(false);
        }
        pdf.WriteNameKey(Name::F);
        if (file) {
            pdf.WriteRef(file);
        } else {
            pdf.WriteAnsiString(target.text);
        }
    }
    pdf.WriteDictEnd();
}

}  // namespace

ObjectNumber PDFExporter::WriteLinkAnnotation(const LinkRecord& link) {
    // This comes before the annotation begins, because it may write an object of its own and PDF
    // objects cannot be nested.
    const ObjectNumber file = WriteFileSpecification(*this, link.target, links_, conformance_.level == PDFALevel::A3);
    // A number that the record already has must be used, so that references made to it earlier
    // reach this annotation.
    const ObjectNumber object = link.annotation ? link.annotation : ReserveObjectNumber();
    BeginDictObject(object);
    WriteType(Name::Annot);
    WriteSubtype(Name::Link);
    if (IsTagged()) {
        WriteIntEntryLn(Name::StructParent, link.structParent);
    }
    if (conformance_.IsPDFA()) {
        WriteIntEntry(Name::F, kPrintableAnnotation);
    }
    if (IsTagged() && !link.description.empty()) {
        WriteNameKey(Name::Contents);
        WriteTextString(link.description, TextEncoding::Utf16);
    }
    WriteRectEntry(Name::Rect, link.area);
    WriteBorder(0);
    if (link.target.action != LinkAction::Bookmark) {
        WriteAction(*this, link.target, file);
    } else {
        WriteNameKey(Name::Dest);
        // An encrypted document names the destination, and others spell it out. The lookup with
        // at() throws for an unknown name, which the test in WritePageLinks rules out.
        if (encryption_) {
            WriteTextLine(link.target.text);
        } else {
            WriteDestination(names_.destinations.at(link.target.text));
        }
    }
    EndDictObject();
    return object;
}

// Bookmark links to a name without a destination are left out, so the result can be shorter than
// the input. The destinations have to be collected before this runs.
std::vector<ObjectNumber> PDFExporter::WritePageLinks(std::span<const LinkRecord> links) {
    std::vector<ObjectNumber> annotations;
    for (const LinkRecord& link : links) {
        if (link.target.action != LinkAction::Bookmark || names_.destinations.contains(link.target.text)) {
            annotations.push_back(WriteLinkAnnotation(link));
        }
    }
    return annotations;
}

ObjectNumber PDFExporter::WriteAnnotations(const PageRecord& page) {
    if (page.links.empty() && page.widgets.empty()) {
        return {};
    }
    std::vector<ObjectNumber> annotations = WritePageLinks(page.links);
    annotations.insert(annotations.end(), page.widgets.begin(), page.widgets.end());

    const ObjectNumber array = BeginObject();
    WriteArrayOpen();
    LineBreaker(*this).WriteRefsAndEnd(annotations);
    EndObject();
    return array;
}

void PDFExporter::WriteAcroForm() {
    std::vector<ObjectNumber> fields;
    for (const PageRecord& page : pages_.records) {
        fields.insert(fields.end(), page.widgets.begin(), page.widgets.end());
    }
    if (fields.empty()) {
        return;
    }
    objects_.acroForm = BeginDictObject();
    LineBreaker lines(*this);
    // The two flags are set together, 1 | 2 = 3, for a main signature as well as for signature
    // fields.
    if (signing_.HasMainSignature() || !signatureFields_.records.empty()) {
        WriteIntEntryLn(Name::SigFlags, kSignaturesExist | kAppendOnly);
    }
    WriteArrayBegin(Name::Fields);
    lines.WriteRefsAndEnd(fields);
    WriteTextEntry(Name::NeedAppearances, "false");
    EndDictObject();
}

}  // namespace qd
