#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace qd {

// The last results of a conversion, by the low bits of their input. The glyphs of a text repeat their widths, and
// each width converts the same way as long as the size of the text stays.
class RecentResults {
public:
    template <typename Convert>
    int32_t Get(int32_t from, Convert convert) {
        Entry& entry = entries_[static_cast<uint32_t>(from) % kEntries];
        if (entry.from != from || from == kNone) {
            entry = {from, convert(from)};
        }
        return entry.to;
    }

    // For a conversion that gives other results from now on.
    void Clear() { entries_.fill({}); }

private:
    static constexpr size_t kEntries = 32;
    static constexpr int32_t kNone = std::numeric_limits<int32_t>::min();  // Computed every time.
    struct Entry {
        int32_t from = kNone;
        int32_t to = 0;
    };
    std::array<Entry, kEntries> entries_{};
};

}  // namespace qd
