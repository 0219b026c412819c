#include "document/struct_elem.h"

#include <algorithm>

namespace qd {

// A page can make the tree as deep as it likes, so the descendants go leaf by leaf instead of each taking its own
// along.
PDFStructElem::~PDFStructElem() {
    PDFStructElem* element = this;
    while (!children_.empty()) {
        if (element->children_.empty()) {
            element = element->parent_;
            element->children_.pop_back();
        } else {
            element = element->children_.back().get();
        }
    }
}

PDFStructElem& PDFStructElem::AddChildKid(std::unique_ptr<PDFStructElem> child, int32_t number) {
    child->parent_ = this;
    child->indexInParent_ = children_.size();
    PDFStructElem& added = *children_.emplace_back(std::move(child));
    kids_.push_back({number, &added});
    added.ReportSummary();
    return added;
}

PDFStructElem& PDFStructElem::AddChildElement(PDFStructType type, int32_t number, ParagraphRange range) {
    return AddChildKid(std::make_unique<PDFStructElem>(type, range), number);
}

PDFStructElem& PDFStructElem::AddChildElement(PDFStructType type, int32_t number) {
    return AddChildElement(type, number, {number, number});
}

void PDFStructElem::AddMCRKid(uint32_t mcid, const StructPosition& position) {
    kids_.push_back({position.number, MarkedContentRef{position.page, mcid}});
}

void PDFStructElem::AddOBJRKid(ObjectNumber annotation, const StructPosition& position) {
    kids_.push_back({position.number, AnnotationRef{position.page, annotation}});
}

std::vector<PDFStructKid> PDFStructElem::GetKids() const {
    std::vector<PDFStructKid> kids = kids_;
    std::ranges::stable_sort(kids, {}, &PDFStructKid::number);
    return kids;
}

void PDFStructElem::SetRange(ParagraphRange range) {
    range_ = range;
    ReportSummary();
}

void PDFStructElem::Close() {
    closed_ = true;
    ReportSummary();
}

SiblingSummary PDFStructElem::GetSummary() const {
    const SiblingSummary below = childIndex_.Total();
    SiblingSummary summary;
    if (closed_) {
        return summary;
    }
    if (IsSearchable()) {
        summary.lowestFirst = range_.first;
        summary.highestLast = range_.last;
    }
    summary.highestFirstWithin = std::max<int64_t>(range_.first, below.highestFirstWithin);
    summary.highestLastWithin = std::max(summary.highestLast, below.highestLastWithin);
    return summary;
}

void PDFStructElem::ReportSummary() {
    for (const PDFStructElem* element = this; element->parent_ != nullptr; element = element->parent_) {
        PDFStructElem& parent = *element->parent_;
        const SiblingSummary before = parent.GetSummary();
        parent.childIndex_.Set(element->indexInParent_, element->GetSummary());
        if (parent.GetSummary() == before) {
            return;
        }
    }
}

}  // namespace qd
