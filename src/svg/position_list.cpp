#include "svg/position_list.h"

#include <algorithm>
#include <optional>

#include "support/errors.h"
#include "support/numbers.h"
#include "support/text.h"

namespace qd {
namespace {

bool IsSeparator(char16_t c) {
    return IsWhiteSpace(static_cast<char>(c));
}

}  // namespace

void ReadPositionList(std::u16string_view list, std::string& scratch, std::vector<float>& numbers) {
    numbers.clear();
    const auto* end = list.end();
    for (const auto* begin = std::find_if_not(list.begin(), end, IsSeparator); begin != end;
         begin = std::find_if_not(begin, end, IsSeparator)) {
        const auto* wordEnd = std::find_if(begin, end, IsSeparator);
        const std::u16string_view word(begin, wordEnd);
        // Only a code unit beyond ASCII can turn into a digit or a sign when it is narrowed.
        std::optional<float> number;
        if (std::ranges::all_of(word, [](char16_t c) { return c < 0x80; })) {
            number = TryParseFloat(word);
        } else {
            scratch.assign(word.begin(), word.end());
            number = TryParseFloat(scratch);
        }
        if (!number) {
            ThrowError(Result::Failure);
        }
        numbers.push_back(*number);
        begin = wordEnd;
    }
}

}  // namespace qd
