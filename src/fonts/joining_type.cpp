/*
 * Decides whether two pieces of cursive text join, by looking up the nearest non-transparent unit
 * on either side of their boundary in a table of ranges sorted by first unit.
 */
#include "fonts/joining_type.h"

#include <algorithm>
#include <functional>

#include "fonts/joining_table.h"

namespace qd {
namespace {

bool IsTransparent(char16_t unit) {
    return JoiningTypeOf(unit) == JoiningType::Transparent;
}

}  // namespace

JoiningType JoiningTypeOf(char16_t unit) {
    const auto* range = std::ranges::upper_bound(kJoiningTable, unit, std::ranges::less(),
                                                 [](const JoiningRange& row) { return row.first; });
    // The search gives the first row that begins after the unit, so only the row before it can
    // hold the unit; one past that row's end lies in a gap.
    if (range == kJoiningTable.begin() || unit > (--range)->last) {
        return JoiningType::None;
    }
    return range->type;
}

bool LettersJoin(std::u16string_view before, std::u16string_view after) {
    const auto last = std::ranges::find_if_not(before.rbegin(), before.rend(), IsTransparent);
    const auto first = std::ranges::find_if_not(after, IsTransparent);
    // Empty text, or text of marks alone, has no letter to join.
    if (last == before.rend() || first == after.end()) {
        return false;
    }
    const JoiningType left = JoiningTypeOf(*last);
    const JoiningType right = JoiningTypeOf(*first);
    const bool joinsOnward = left == JoiningType::Dual || left == JoiningType::Left || left == JoiningType::Causing;
    const bool joinsBack = right == JoiningType::Dual || right == JoiningType::Right || right == JoiningType::Causing;
    return joinsOnward && joinsBack;
}

}  // namespace qd
