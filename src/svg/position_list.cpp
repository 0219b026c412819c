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

// A sign and up to seven digits that a separator or the end follows, which a float holds exactly: nearly every x on
// a page is such a word, and the full parser gives the same float for it. Moves `at` past the word when it is one.
bool TakeWholeNumber(const char16_t*& at, const char16_t* end, std::vector<float>& numbers) {
    constexpr ptrdiff_t kMostExactDigits = 7;
    const char16_t* next = at;
    const bool negative = *next == u'-';
    next += negative || *next == u'+' ? 1 : 0;
    const char16_t* const digits = next;
    uint32_t value = 0;  // Wraps around for a longer word, which is not taken.
    for (uint32_t digit = 0; next != end && (digit = *next - u'0') <= 9; ++next) {
        value = value * 10 + digit;
    }
    const ptrdiff_t count = next - digits;
    if (count == 0 || count > kMostExactDigits || (next != end && !IsSeparator(*next))) {
        return false;
    }
    const auto magnitude = static_cast<float>(value);
    numbers.push_back(negative ? -magnitude : magnitude);  // "-0" keeps its sign.
    at = next;
    return true;
}

float ReadWord(std::u16string_view word, std::string& scratch) {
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
    return *number;
}

}  // namespace

void ReadPositionList(std::u16string_view list, std::string& scratch, std::vector<float>& numbers) {
    numbers.clear();
    const char16_t* at = list.data();
    const char16_t* const end = at + list.size();
    while (true) {
        while (at != end && IsSeparator(*at)) {
            ++at;
        }
        if (at == end) {
            return;
        }
        if (!TakeWholeNumber(at, end, numbers)) {
            const char16_t* const wordEnd = std::find_if(at, end, IsSeparator);
            numbers.push_back(ReadWord({at, wordEnd}, scratch));
            at = wordEnd;
        }
    }
}

}  // namespace qd
