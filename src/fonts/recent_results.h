#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qd {

// The last results of a conversion, by the low bits of their input. The glyphs of a text repeat their widths, and
// each width converts the same way as long as the size of the text stays.
class RecentResults {
public:
    RecentResults() { Clear(); }

    template <typename Convert>
    int32_t Get(int32_t from, Convert convert) {
        Entry& entry = entries_[static_cast<uint32_t>(from) % kEntries];
        if (entry.from != from) {
            entry = {from, convert(from)};
        }
        return entry.to;
    }

    // For a conversion that gives other results from now on. Until an entry is first used, it holds an input that
    // belongs in the next entry, so that no input finds it.
    void Clear() {
        for (size_t index = 0; index < kEntries; ++index) {
            entries_[index] = {.from = static_cast<int32_t>(index + 1), .to = 0};
        }
    }

private:
    static constexpr size_t kEntries = 32;
    struct Entry {
        int32_t from = 0;
        int32_t to = 0;
    };
    std::array<Entry, kEntries> entries_;
};

}  // namespace qd
