/*
 * Reads the numbers in attribute text as floats, for char and char16_t alike. ParseNumbers is the
 * loop that the list functions share: it tries TakeWholeNumber first, and falls back on TakeNumber
 * to cut out a match and on ReadSmallInteger or TryParseFloat for its value. Both takers shorten
 * the view they are given, so the rest of the text is the only state carried from one number to
 * the next. Both ways must agree on where a number ends and on its value, or a list would depend
 * on which one read it.
 */
#include "svg/number_list.h"

#include "support/numbers.h"
#include "support/text.h"
#include "svg/color_triple.h"

namespace qd {
namespace {

constexpr auto kIsDigit = [](auto c) { return IsDigit(c); };
constexpr auto kIsSign = [](auto c) { return c == '-' || c == '+'; };
constexpr auto kIsPoint = [](auto c) { return c == '.'; };
constexpr auto kIsExponentMark = [](auto c) { return c == 'e' || c == 'E'; };
constexpr auto kIsWordCharacter = [](auto c) { return IsDigit(c) || IsLetter(c) || c == '_'; };
constexpr auto kIsPercent = [](auto c) { return c == '%'; };
constexpr auto kMayBeginNumber = [](auto c) { return IsDigit(c) || kIsSign(c) || kIsPoint(c); };

bool IsAt(auto text, size_t position, auto test) {
    return position < text.size() && test(text[position]);
}

size_t Skip(auto text, size_t position, auto test) {
    while (IsAt(text, position, test)) {
        ++position;
    }
    return position;
}

// Where the number that begins at `start` ends, without its tail. `start` when none begins there.
size_t NumberEnd(auto text, size_t start) {
    // For "-.5e3" the digits begin at 1, the point with its digit moves the end to 3, and the
    // exponent moves it to 5.
    const size_t digits = IsAt(text, start, kIsSign) ? start + 1 : start;
    size_t end = Skip(text, digits, kIsDigit);
    // A point counts only with a digit behind it: "5." ends after the 5, and "1.2.3" falls into
    // "1.2" and ".3".
    if (IsAt(text, end, kIsPoint) && IsAt(text, end + 1, kIsDigit)) {
        end = Skip(text, end + 1, kIsDigit);
    }
    if (end == digits) {
        return start;
    }
    if (IsAt(text, end, kIsExponentMark)) {
        // Without a digit the mark is no exponent: in "2em" the number ends before the "e", which
        // is left for the tail.
        const size_t exponent = IsAt(text, end + 1, kIsSign) ? end + 2 : end + 1;
        return IsAt(text, exponent, kIsDigit) ? Skip(text, exponent, kIsDigit) : end;
    }
    return end;
}

// The next number, when it is a sign and up to seven digits that nothing could continue, as most in paths and point
// lists are; `text` is then moved past it. Read in one pass, with the value that the general way would give.
template <typename Char>
std::optional<float> TakeWholeNumber(std::basic_string_view<Char>& text) {
    // The largest such value, 9999999, is below 2^24, up to which a float holds every whole
    // number.
    constexpr size_t kMostExactDigits = 7;
    constexpr auto kMayContinue = [](Char c) {
        return kIsPoint(c) || kIsExponentMark(c) || kIsWordCharacter(c) || kIsPercent(c);
    };
    size_t start = 0;
    while (start < text.size() && !kMayBeginNumber(text[start])) {
        ++start;
    }
    const size_t digits = IsAt(text, start, kIsSign) ? start + 1 : start;
    int32_t value = 0;
    size_t end = digits;
    // Reads an eighth digit at most, which is enough to tell that the number is too long and still
    // fits an int32_t.
    for (; end < text.size() && end - digits <= kMostExactDigits && IsDigit(text[end]); ++end) {
        value = value * 10 + (text[end] - '0');
    }
    // "12.5", "12e3", "12px" and "12%" go the general way, for which `text` must still be unmoved.
    // In "1-2" the second sign continues nothing, so the 1 is taken here and -2 comes next.
    if (end == digits || end - digits > kMostExactDigits || IsAt(text, end, kMayContinue)) {
        return std::nullopt;
    }
    const bool negative = text[start] == '-';
    text.remove_prefix(end);
    return negative ? -static_cast<float>(value) : static_cast<float>(value);  // "-0" keeps its sign.
}

// `percentOf` is what 100% stands for, where percentages are scaled.
template <typename Char>
void ParseNumbers(std::basic_string_view<Char> text, NumberTail tail, std::optional<float> percentOf,
                  std::vector<float>& numbers) {
    numbers.clear();
    while (true) {
        if (const std::optional<float> whole = TakeWholeNumber(text)) {
            numbers.push_back(*whole);
            continue;
        }
        const std::basic_string_view<Char> match = TakeNumber(text, tail);
        std::optional<float> value = ReadSmallInteger(match);
        // An empty match means that the text is used up. It gives no value, which ends the loop
        // below with the numbers read so far.
        value = value || match.empty() ? value : TryParseFloat(match);
        if (!value) {
            return;
        }
        // With 255 for 100%, a match "50%" that reads as 50 becomes 50 / 100 * 255 = 127.5. A
        // number without the sign is kept as it is.
        numbers.push_back(percentOf && match.ends_with('%') ? *value / 100 * *percentOf : *value);
    }
}

// A new list, with room for most.
std::vector<float> Collected(const auto& parse) {
    constexpr size_t kUsualCount = 16;
    std::vector<float> numbers;
    numbers.reserve(kUsualCount);
    parse(numbers);
    return numbers;
}

}  // namespace

template <typename Char>
std::optional<float> ReadSmallInteger(std::basic_string_view<Char> text) {
    constexpr size_t kMostExactDigits = 7;
    const bool negative = IsAt(text, 0, [](Char c) { return c == '-'; });
    const size_t first = IsAt(text, 0, kIsSign) ? 1 : 0;
    // Turns away an empty text and a lone sign too, which would otherwise come out as 0.
    if (text.size() == first || text.size() - first > kMostExactDigits) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (const Char digit : text.substr(first)) {
        if (!IsDigit(digit)) {
            return std::nullopt;
        }
        value = value * 10 + (digit - '0');
    }
    return negative ? -static_cast<float>(value) : static_cast<float>(value);  // "-0" keeps its sign.
}

// The template is defined here and not in the header, so other sources need this instantiation to
// link.
template std::optional<float> ReadSmallInteger(std::u16string_view);

template <typename Char>
std::basic_string_view<Char> TakeNumber(std::basic_string_view<Char>& rest, NumberTail tail) {
    for (size_t start = 0; start < rest.size(); ++start) {
        if (!kMayBeginNumber(rest[start])) {
            continue;  // Such as the spaces and commas between numbers.
        }
        // A sign or point that begins no number is stepped over: "--5" gives "-5".
        size_t end = NumberEnd(rest, start);
        if (end != start) {
            // The tail belongs to the match, so "10px20" is one match with Word and the 20 is no
            // number of its own.
            end = tail == NumberTail::Word ? Skip(rest, end, kIsWordCharacter) : Skip(rest, end, kIsPercent);
            const std::basic_string_view<Char> match = rest.substr(start, end - start);
            rest.remove_prefix(end);
            return match;
        }
    }
    // Emptied, so that another call finds nothing either.
    rest = {};
    return {};
}

template std::u16string_view TakeNumber(std::u16string_view&, NumberTail);

std::vector<float> ParseNumberList(std::string_view text, NumberTail tail) {
    return Collected([&](std::vector<float>& numbers) { ParseNumbers(text, tail, std::nullopt, numbers); });
}

std::vector<float> ParseNumberListW(std::u16string_view text) {
    return Collected([&](std::vector<float>& numbers) { ParseNumberListW(text, numbers); });
}

void ParseNumberListW(std::u16string_view text, std::vector<float>& numbers) {
    ParseNumbers(text, NumberTail::Word, std::nullopt, numbers);
}

std::vector<float> ParseNumberListPercent(std::string_view text) {
    return Collected(
        [&](std::vector<float>& numbers) { ParseNumbers(text, NumberTail::Percent, kFullColorComponent, numbers); });
}

}  // namespace qd
