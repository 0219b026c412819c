#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/sibling_index.h"
#include "document/struct_position.h"

namespace qd {

class PDFStructElem;

// A marked-content sequence of a page.
struct MarkedContentRef {
    ObjectNumber page;
    uint32_t mcid;
};

// An annotation or a widget of a page.
struct AnnotationRef {
    ObjectNumber page;
    ObjectNumber object;
};

// One entry of an element's /K array.
struct PDFStructKid {
    int32_t number;  // The paragraph by which it is ordered.
    std::variant<PDFStructElem*, MarkedContentRef, AnnotationRef> target;
};

// In points, with y upwards.
struct BoundingBox {
    float left;
    float bottom;
    float right;
    float top;
};

// An element of the structure tree. It owns its children, and stays where it is for as long as the tree lives.
class PDFStructElem {
public:
    using Children = std::vector<std::unique_ptr<PDFStructElem>>;

    explicit PDFStructElem(PDFStructType type, ParagraphRange range = {}) : type_(type), range_(range) {}
    // Of the position's type, covering its paragraph.
    explicit PDFStructElem(const StructPosition& position)
        : PDFStructElem(position.type, {position.number, position.number}) {}
    PDFStructElem(const PDFStructElem&) = delete;
    PDFStructElem& operator=(const PDFStructElem&) = delete;
    ~PDFStructElem();

    // `number` orders the new kid among the others.
    PDFStructElem& AddChildKid(std::unique_ptr<PDFStructElem> child, int32_t number);
    PDFStructElem& AddChildElement(PDFStructType type, int32_t number, ParagraphRange range);
    // A child that covers just the paragraph by which it is ordered.
    PDFStructElem& AddChildElement(PDFStructType type, int32_t number);
    void AddMCRKid(uint32_t mcid, const StructPosition& position);
    void AddOBJRKid(ObjectNumber annotation, const StructPosition& position);

    PDFStructType GetType() const { return type_; }
    // In the order in which they were attached.
    const Children& GetChildren() const { return children_; }
    // By paragraph number, and within a paragraph in the order in which they were added.
    std::vector<PDFStructKid> GetKids() const;
    bool HasKids() const { return !kids_.empty(); }

    ParagraphRange GetRange() const { return range_; }
    void SetRange(ParagraphRange range);
    bool ContainsRange(ParagraphRange range) const { return range_.first <= range.first && range.last <= range_.last; }

    // Whether a search may place something in this element.
    bool IsSearchable() const { return type_ < PDFStructType::Link; }
    // Takes the element, and all below it, out of every later search.
    void Close();
    // This element with all below it, and its children one by one, as the searches see them.
    SiblingSummary GetSummary() const;
    const SiblingIndex& GetChildIndex() const { return childIndex_; }

    // 0 for none.
    ObjectNumber GetPageRef() const { return page_; }
    void SetPageRef(ObjectNumber page) { page_ = page; }
    // 0 until the tree is written.
    ObjectNumber GetObjectNumber() const { return objectNumber_; }
    void SetObjectNumber(ObjectNumber number) { objectNumber_ = number; }
    // A table's is its summary.
    const std::u16string& GetAltText() const { return altText_; }
    void SetAltText(std::u16string text) { altText_ = std::move(text); }
    LanguageId GetLanguage() const { return language_; }
    void SetLanguage(LanguageId language) { language_ = language; }
    const std::optional<BoundingBox>& GetBBox() const { return box_; }
    void SetBBox(const BoundingBox& box) { box_ = box; }

private:
    // Brings the ancestors' indexes up to date with this element's summary.
    void ReportSummary();

    PDFStructType type_;
    ParagraphRange range_;
    ObjectNumber page_;
    ObjectNumber objectNumber_;
    LanguageId language_ = kNoLanguage;
    bool closed_ = false;
    std::optional<BoundingBox> box_;
    std::u16string altText_;

    PDFStructElem* parent_ = nullptr;
    size_t indexInParent_ = 0;
    Children children_;
    SiblingIndex childIndex_;
    std::vector<PDFStructKid> kids_;  // In the order in which they were added.
};

}  // namespace qd
