/*
 * Records byte ranges in a map ordered by their start and compares each new one with its direct
 * neighbours.
 */
#include "fonts/font_range_checker.h"

namespace qd {

FontRangeChecker::Claim FontRangeChecker::Insert(uint64_t start, uint64_t end, uint64_t base, Kind kind) {
    start += base;
    end += base;
    if (start >= end) {
        return Claim::Empty;
    }
    if (start < lower_) {
        return Claim::BelowBounds;
    }
    if (end > upper_) {
        return Claim::BeyondBounds;
    }
    const auto [range, inserted] = ranges_.try_emplace(start, Range{end, kind});
    if (!inserted) {
        if (range->second.kind == kExclusive) {
            return Claim::StartOfExclusive;
        }
        // A range at a known start leaves the recorded one unchanged, even if its end differs.
        return range->second.kind == kind || kind == kExclusive ? Claim::Repeated : Claim::StartOfOtherKind;
    }
    const bool isFirst = range == ranges_.begin();
    if (!isFirst && std::prev(range)->second.end > start) {
        return Claim::OverlapsPrevious;
    }
    if (std::next(range) != ranges_.end() && std::next(range)->first < end) {
        return Claim::OverlapsNext;
    }
    if (merge_ && kind != kExclusive) {
        // The following range is merged first, because merging into the previous one erases
        // `range` and ends its iterator. With 0 to 10 and 20 to 30 recorded, adding 10 to 20
        // leaves 0 to 30.
        MergeWithNext(range);
        if (!isFirst) {
            MergeWithNext(std::prev(range));
        }
    }
    return Claim::Granted;
}

void FontRangeChecker::MergeWithNext(Ranges::iterator range) {
    const auto next = std::next(range);
    if (next != ranges_.end() && next->first == range->second.end && next->second.kind == range->second.kind) {
        range->second.end = next->second.end;
        ranges_.erase(next);
    }
}

}  // namespace qd
