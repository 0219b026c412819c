#pragma once

#include <map>
#include <optional>
#include <vector>

#include "document/struct_elem.h"
#include "export/objects.h"
#include "export/support/geometry.h"

namespace qd {

// What the finish needs to write a page's object and resources, collected while the page is drawn.
struct PageRecord {
    uint32_t NextMcid() const { return static_cast<uint32_t>(markedContent.size()); }
    // Lists a font as "/F" and its resource number, once.
    void AddSortedPair(uint32_t resource, ObjectNumber font) { fonts.try_emplace(resource, font); }

    // Reserved when the page begins.
    ObjectNumber object = 0;
    ObjectNumber fontDictionary = 0;
    ObjectNumber resources = 0;
    ObjectNumber extGStateDictionary = 0;

    TwipRect box;
    std::vector<ObjectNumber> contentStreams;
    std::map<uint32_t, ObjectNumber> fonts;
    // In the order of first use.
    std::vector<uint8_t> fillAlphaSlots;
    std::vector<uint8_t> strokeAlphaSlots;

    // In a tagged export: by MCID, the element that holds each marked-content sequence, and the key of that list.
    std::vector<const PDFStructElem*> markedContent;
    ParentTreeKey structParents = 0;
};

struct PageList {
    std::vector<PageRecord> records;
    // The last record, while its page is open.
    PageRecord* current = nullptr;
};

}  // namespace qd
