#include "svg/position_list.h"

#include <algorithm>
#include <optional>

#include "export/support/errors.h"
#include "export/support/numbers.h"
#include "export/support/text.h"

namespace qd {
namespace {

// The host writes whole twips almost always. Up to seven digits a float holds them exactly, so they need no parser; a
// sign, a fraction or an exponent goes the slow way, and so does "-0", whose sign a float keeps.
constexpr size_t kMostExactDigits = 7;

bool IsSeparator(char16_t c) {
    return IsWhiteSpace(static_cast<char>(c));
}

std::optional<float> ReadWholeNumber(std::u16string_view word) {
    const bool negative = word.front() == '-';
    const std::u16string_view digits = word.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > kMostExactDigits || !std::ranges::all_of(digits, IsDigit<char16_t>)) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (const char16_t digit : digits) {
        value = value * 10 + (digit - '0');
    }
    if (negative && value == 0) {
        return std::nullopt;
    }
    return static_cast<float>(negative ? -value : value);
}

}  // namespace

void ReadPositionList(std::u16string_view list, std::string& scratch, std::vector<float>& numbers) {
    numbers.clear();
    const auto* end = list.end();
    for (const auto* begin = std::find_if_not(list.begin(), end, IsSeparator); begin != end;
         begin = std::find_if_not(begin, end, IsSeparator)) {
        const auto* wordEnd = std::find_if(begin, end, IsSeparator);
        const std::u16string_view word(begin, wordEnd);
        std::optional<float> number = ReadWholeNumber(word);
        if (!number) {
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
