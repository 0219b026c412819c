#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qd {

// Of a name that is not empty.
constexpr size_t HashName(std::u16string_view name) {
    return name.size() * 31 + name.front() * 7 + name.back() * 3 + name[name.size() / 2];
}

// A list of names with a table of them by a hash of each name, every one in the first free slot from its hash on. Names
// that are not in the list, such as "x" and "class" among the properties, are looked up as often as the others, and
// most of them meet an empty slot at once.
template <size_t kNames>
class NameIndex {
public:
    constexpr explicit NameIndex(const std::array<std::u16string_view, kNames>& names) : names_(names) {
        std::ranges::fill(slots_, kEmpty);
        for (size_t index = 0; index < kNames; ++index) {
            if (!names[index].empty()) {
                shortest_ = std::min(shortest_, names[index].size());
                longest_ = std::max(longest_, names[index].size());
                size_t slot = HashName(names[index]) % kSlots;
                while (slots_[slot] != kEmpty) {
                    slot = (slot + 1) % kSlots;
                }
                slots_[slot] = static_cast<uint8_t>(index);
            }
        }
    }

    // Where the name is in the list. An empty name is nowhere, and so is one that is shorter or longer than all in the
    // list, as "x" and "cy" are among the properties.
    constexpr std::optional<size_t> Find(std::u16string_view name) const {
        return InRange(name) ? Find(name, HashName(name)) : std::nullopt;
    }
    // The same for a name that is not empty, whose HashName() the caller has worked out anyway.
    constexpr std::optional<size_t> Find(std::u16string_view name, size_t hash) const {
        if (!InRange(name)) {
            return std::nullopt;
        }
        for (size_t slot = hash % kSlots; slots_[slot] != kEmpty; slot = (slot + 1) % kSlots) {
            // Mostly the slot's own name, which comparing the units as a block settles sooner than one by one.
            if (std::ranges::equal(names_[slots_[slot]], name)) {
                return slots_[slot];
            }
        }
        return std::nullopt;
    }

private:
    constexpr bool InRange(std::u16string_view name) const {
        return name.size() >= shortest_ && name.size() <= longest_;
    }

    static constexpr size_t kSlots = 256;
    static constexpr uint8_t kEmpty = 0xFF;
    static_assert(kNames < kEmpty);

    std::array<std::u16string_view, kNames> names_;
    std::array<uint8_t, kSlots> slots_{};
    size_t shortest_ = SIZE_MAX;  // Of the names that are not empty.
    size_t longest_ = 0;
};

}  // namespace qd
