#pragma once

#include <cstdint>
#include <map>

namespace qd {

// Tells whether the parts of a font table keep within it and clear of each other.
class FontRangeChecker {
public:
    using Kind = uint32_t;
    // A range of this kind is never merged with a neighbour.
    static constexpr Kind kExclusive = 1;

    enum class Claim {
        Granted = 0,
        OverlapsPrevious = 1,
        OverlapsNext = 2,
        Empty = 3,
        BelowBounds = 4,
        BeyondBounds = 5,
        // A range with the same start is there already.
        Repeated = 7,
        StartOfOtherKind = 9,
        StartOfExclusive = 10,
    };

    // With `merge`, ranges of one kind that touch become one.
    FontRangeChecker(uint64_t lower, uint64_t upper, bool merge) : lower_(lower), upper_(upper), merge_(merge) {}

    // Claims the bytes from base + start up to base + end. A range that overlaps another is recorded all the same.
    Claim Insert(uint64_t start, uint64_t end, uint64_t base, Kind kind);

private:
    struct Range {
        uint64_t end;
        Kind kind;
    };
    using Ranges = std::map<uint64_t, Range>;

    void MergeWithNext(Ranges::iterator range);

    uint64_t lower_;
    uint64_t upper_;
    bool merge_;
    Ranges ranges_;
};

}  // namespace qd
