#include "document/open_lists.h"

#include "document/struct_search.h"

namespace qd {
namespace {

// Items of still deeper levels join the innermost list.
constexpr size_t kMaxOpenLists = 512;

// An item that has had no text so far gets its body now.
PDFStructElem& BodyOf(PDFStructElem& item) {
    for (const auto& child : item.GetChildren()) {
        if (child->GetType() == PDFStructType::LBody) {
            return *child;
        }
    }
    return item.AddChildElement(PDFStructType::LBody, item.GetRange().first);
}

}  // namespace

void OpenLists::AddItem(PDFStructElem& root, int32_t paragraph, int32_t level) {
    // Only a later paragraph changes the level.
    if (!lists_.empty() && level != lists_.back().level && paragraph <= lists_.back().lastItem->GetRange().first) {
        return;
    }
    while (!lists_.empty() && lists_.back().level > level) {
        lists_.pop_back();
    }
    if (lists_.empty()) {
        auto list = std::make_unique<PDFStructElem>(PDFStructType::L, ParagraphRange{paragraph, paragraph});
        Open(AddStructElementAt(root, std::move(list)), paragraph, level);
        return;
    }

    OpenList& innermost = lists_.back();
    innermost.list->SetRange({innermost.list->GetRange().first, paragraph});
    if (innermost.level == level || lists_.size() == kMaxOpenLists) {
        innermost.lastItem = &innermost.list->AddChildElement(PDFStructType::LI, paragraph);
    } else {
        Open(BodyOf(*innermost.lastItem).AddChildElement(PDFStructType::L, paragraph), paragraph, level);
    }
}

void OpenLists::Open(PDFStructElem& list, int32_t paragraph, int32_t level) {
    lists_.push_back({level, &list, &list.AddChildElement(PDFStructType::LI, paragraph)});
}

}  // namespace qd
