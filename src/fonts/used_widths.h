#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qd {

struct WidthRange {
    bool operator==(const WidthRange&) const = default;

    uint16_t first;
    uint16_t last;
    int32_t width;
};

// The widths that a CIDFont declares, by CID.
class UsedWidths {
public:
    // A CID keeps the width that it was first given.
    void Add(uint16_t cid, int32_t width);
    std::optional<int32_t> Find(uint16_t cid) const { return cid < widths_.size() ? widths_[cid] : std::nullopt; }
    // Those found so far, by CID. Add may move them.
    std::span<const std::optional<int32_t>> Known() const { return widths_; }
    // Ascending. Neighbours of one width make one range.
    std::vector<WidthRange> Ranges() const;

private:
    std::vector<std::optional<int32_t>> widths_;
};

}  // namespace qd
