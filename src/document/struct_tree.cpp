/*
 * Grows the structure tree in two stages: frames and objects lay out the skeleton, then the
 * paragraphs, text, links and annotations of the pages are hung into it. SearchRoot decides where
 * page content is placed: in the innermost open list, else the frame's Div, else the root.
 * BeginParagraph has to run before the text of its paragraph, since it makes the element that the
 * search then finds.
 */
#include "document/struct_tree.h"

#include <stdexcept>

#include "document/struct_search.h"

namespace qd {

PDFStructElem& StructTree::AddFrame(int32_t id, std::unique_ptr<PDFStructElem> div) {
    // For a repeated id, try_emplace keeps the first Div, and the one passed in is destroyed on
    // return.
    return *frames_.try_emplace(id, std::move(div)).first->second;
}

PDFStructElem& StructTree::AddObject(PDFStructElem& parent, PDFStructType type, int32_t id) {
    PDFStructElem& element = parent.AddChildElement(type, kAfterAllParagraphs);
    // A repeated id goes on naming the first element. The later one is still in the tree, and
    // still queues for a widget if it is a Form.
    objects_.try_emplace(id, &element);
    if (type == PDFStructType::Form) {
        formsWithoutWidget_.push_back(&element);
    }
    return element;
}

PDFStructElem* StructTree::FindObject(int32_t id) const {
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : found->second;
}

// A host that numbers the paragraphs of each page from 1, or starts again elsewhere, gives many paragraphs one number,
// and each would be placed inside the last, deeper and dearer every time. Content comes in reading order, so once the
// numbers go back, what the pages placed before is finished: it leaves the searches, and the new paragraph stands
// beside it.
void StructTree::BeginParagraph(const StructPosition& position) {
    Run& run = runs_[position.textPart];
    // An equal number counts as going back too: after 3 and 4, a second 4 closes both earlier
    // paragraphs.
    if (position.number <= run.lastNumber) {
        for (PDFStructElem* element : run.placed) {
            element->Close();
        }
        run.placed.clear();
    }
    run.lastNumber = position.number;
    if (position.listLevel > 0) {
        const PDFStructElem* outermost = lists_.Outermost();
        lists_.AddItem(root_, position.number, position.listLevel);
        // Recorded only when the outermost list changes, so further items of the same list do not
        // add it again.
        if (lists_.Outermost() != outermost) {
            run.placed.push_back(lists_.Outermost());
        }
    }
    PDFStructElem* parent = position.textPart == 0 ? &root_ : FindFrame(position.textPart);
    // While a list is open its item takes the text, so no separate paragraph is made. A text part
    // without a frame gets none either.
    if (parent != nullptr && lists_.Innermost() == nullptr) {
        run.placed.push_back(&AddStructElementAt(*parent, std::make_unique<PDFStructElem>(position)));
    }
}

PDFStructElem& StructTree::AddText(const StructPosition& position, uint32_t mcid, LanguageId language) {
    return AddMarkedContentAt(SearchRoot(position.textPart), position, mcid, language);
}

PDFStructElem& StructTree::AddLink(const StructPosition& position) {
    const int32_t number = position.textPart < 0 ? kAfterAllParagraphs : position.number;
    auto link = std::make_unique<PDFStructElem>(PDFStructType::Link, ParagraphRange{number, number});
    link->SetPageRef(position.page);
    return AddStructElementAt(SearchRoot(position.textPart), std::move(link), position.type);
}

ParentTreeKey StructTree::AddAnnotation(PDFStructElem& element, ObjectNumber annotation,
                                        const StructPosition& position) {
    element.AddOBJRKid(annotation, position);
    annotations_.push_back({TakeParentTreeKey(), annotation, &element});
    return annotations_.back().key;
}

ParentTreeKey StructTree::AddFormField(ObjectNumber widget, StructPosition position) {
    // Checked before anything is made, as SearchRoot would fall back to an open list or the root
    // for an unknown frame.
    if (position.textPart > 0 && FindFrame(position.textPart) == nullptr) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    position.type = PDFStructType::Form;
    PDFStructElem& form =
        AddStructElementAt(SearchRoot(position.textPart), std::make_unique<PDFStructElem>(position), position.type);
    return AddAnnotation(form, widget, position);
}

ParentTreeKey StructTree::AddSignatureField(ObjectNumber widget, const StructPosition& position) {
    if (formsWithoutWidget_.empty()) {
        // The key is used up without an annotation, so the parent tree gets no entry for it from
        // here.
        return TakeParentTreeKey();
    }
    PDFStructElem& form = *formsWithoutWidget_.front();
    formsWithoutWidget_.pop_front();
    return AddAnnotation(form, widget, position);
}

PDFStructElem* StructTree::FindFrame(int32_t textPart) const {
    const auto found = textPart > 0 ? frames_.find(textPart) : frames_.end();
    return found == frames_.end() ? nullptr : found->second.get();
}

PDFStructElem& StructTree::SearchRoot(int32_t textPart) {
    if (PDFStructElem* list = lists_.Innermost()) {
        return *list;
    }
    PDFStructElem* frame = FindFrame(textPart);
    return frame != nullptr ? *frame : root_;
}

}  // namespace qd
