/*
 * Finds the first range that ends at or after a character by binary search, and counts the CID
 * from the range's start.
 */
#include "fonts/cid_tables.h"

#include <algorithm>

namespace qd {

uint16_t LookUpCid(CidTable table, char32_t codePoint) {
    constexpr uint16_t kSpaceCid = 1;
    const auto range = std::ranges::partition_point(table, [&](const CidRange& r) { return r.last < codePoint; });
    if (range == table.end() || codePoint < range->first) {
        return kSpaceCid;
    }
    return static_cast<uint16_t>(range->firstCid + (codePoint - range->first));
}

}  // namespace qd
