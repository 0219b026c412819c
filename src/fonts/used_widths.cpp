/*
 * Keeps widths in a vector indexed by CID, with empty slots for CIDs not added, and joins them
 * into ranges on request.
 */
#include "fonts/used_widths.h"

namespace qd {

void UsedWidths::Add(uint16_t cid, int32_t width) {
    if (cid >= widths_.size()) {
        widths_.resize(cid + 1);
    }
    widths_[cid] = widths_[cid].value_or(width);
}

std::vector<WidthRange> UsedWidths::Ranges() const {
    std::vector<WidthRange> ranges;
    for (size_t index = 0; index < widths_.size(); ++index) {
        const auto cid = static_cast<uint16_t>(index);
        const std::optional<int32_t> width = widths_[index];
        if (!width) {
            continue;
        }
        // A gap ends a range: CIDs 3, 4 and 6, all 500 wide, give 3 to 4 and 6 to 6.
        if (!ranges.empty() && ranges.back().last + 1 == cid && ranges.back().width == *width) {
            ranges.back().last = cid;
        } else {
            ranges.push_back({cid, cid, *width});
        }
    }
    return ranges;
}

}  // namespace qd
