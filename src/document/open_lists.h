#pragma once

#include <vector>

#include "document/struct_elem.h"

namespace qd {

// Builds L and LI elements from list paragraphs, which tell nothing but their level. Lists go on across pages.
class OpenLists {
public:
    // Makes the paragraph an item at its level, 1 or more. A new outermost list is placed below the root.
    void AddItem(PDFStructElem& root, int32_t paragraph, int32_t level);
    void CloseAll() { lists_.clear(); }

    // Null when no list is open.
    PDFStructElem* Innermost() const { return lists_.empty() ? nullptr : lists_.back().list; }
    PDFStructElem* Outermost() const { return lists_.empty() ? nullptr : lists_.front().list; }

private:
    struct OpenList {
        int32_t level;
        PDFStructElem* list;
        PDFStructElem* lastItem;
    };

    void Open(PDFStructElem& list, int32_t paragraph, int32_t level);

    std::vector<OpenList> lists_;  // From the outermost inwards, so the levels ascend.
};

}  // namespace qd
