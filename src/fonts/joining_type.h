#pragma once

#include <cstdint>
#include <string_view>

namespace qd {

// How a letter of a cursive script takes to its neighbours in reading order.
enum class JoiningType : uint8_t {
    None,
    Right,        // Only to the letter before it.
    Left,         // Only to the letter after it.
    Dual,         // To both.
    Causing,      // Makes both neighbours join it, as the tatweel does.
    Transparent,  // A mark, which the join passes over.
};

struct JoiningRange {
    char16_t first;
    char16_t last;
    JoiningType type;
};

JoiningType JoiningTypeOf(char16_t unit);

// Whether the last letter of `before` joins the first letter of `after`, which follows it in reading order: where a
// word may be stretched between two of its clusters.
bool LettersJoin(std::u16string_view before, std::u16string_view after);

}  // namespace qd
