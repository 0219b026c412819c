#pragma once

#include <map>
#include <optional>
#include <vector>

#include "export/objects.h"
#include "export/support/geometry.h"

namespace qd {

// What the finish needs to write a page's object and resources, collected while the page is drawn.
struct PageRecord {
    int32_t NextMcid() { return mcidCount++; }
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
    int32_t mcidCount = 0;
};

struct PageList {
    std::vector<PageRecord> records;
    // The last record, while its page is open.
    PageRecord* current = nullptr;
};

}  // namespace qd
