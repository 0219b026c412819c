#include "support/numbers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "support/errors.h"
#include "support/text.h"

namespace qd {
namespace {

// Room for any float in fixed notation.
using Digits = std::array<char, 72>;

template <typename... Arguments>
std::string_view ToChars(Digits& digits, Arguments... arguments) {
    return {digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), arguments...).ptr};
}

double Finite(float value) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    return std::isnan(value) ? 0 : std::clamp(value, -kLargest, kLargest);
}

// |value| in millionths, rounded as to_chars rounds the exact binary value: to the nearest, a tie to even. Nothing
// for what is not finite or too large for the shortcut.
std::optional<uint64_t> ExactMillionths(float value) {
    constexpr double kLargest = 0x1p29;  // Whose millionths stay below 2^49.
    const double magnitude = std::abs(double{value});
    if (!(magnitude < kLargest)) {
        return std::nullopt;
    }
    // The product is exact, as 24 bits of mantissa times 1e6 take 44. Adding 2^52, where doubles are whole numbers,
    // rounds it as wanted, and taking it away again is exact.
    constexpr double kMillion = 1e6;
    constexpr double kWholeNumbers = 0x1p52;
    return static_cast<uint64_t>((magnitude * kMillion + kWholeNumbers) - kWholeNumbers);
}

// AppendSignificant for a float between 1 and 2^24 that is no integer, as most coordinates are: there, nine
// significant digits are a whole number of digits before the point and the rest after it, and the float times a power
// of ten up to 1e8 is exact (24 bits and 19). Adding 2^52, where doubles are whole numbers, rounds the product as
// to_chars rounds, to the nearest and a tie to even. False where the digits would not have a point.
bool AppendShortSignificant(std::string& out, double value) {
    constexpr uint32_t kNineDigits = 1'000'000'000;
    constexpr int kSignificantDigits = 9;
    constexpr double kWholeNumbers = 0x1p52;
    const double magnitude = std::abs(value);
    const auto whole = static_cast<uint32_t>(magnitude);
    int decimals = kSignificantDigits - 1;
    uint32_t scale = kNineDigits / 10;
    for (uint32_t limit = 10; whole >= limit; limit *= 10) {
        --decimals;
        scale /= 10;
    }
    const auto digits = static_cast<uint32_t>((magnitude * scale + kWholeNumbers) - kWholeNumbers);
    uint32_t fraction = digits % scale;
    if (digits >= kNineDigits || fraction == 0) {
        return false;
    }
    for (; fraction % 10 == 0; fraction /= 10) {
        --decimals;
    }
    std::array<char, kSignificantDigits + 2> text;
    char* const end = text.data() + text.size();
    char* start = end;
    for (int i = 0; i < decimals; ++i, fraction /= 10) {
        *--start = static_cast<char>('0' + fraction % 10);
    }
    *--start = '.';
    start = PutWholeNumber(start, digits / scale);
    if (value < 0) {
        *--start = '-';
    }
    out.append(start, end);
    return true;
}

template <typename Number>
std::optional<Number> ParseLeading(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    const std::string_view magnitude = text.substr(text.starts_with('+') || text.starts_with('-') ? 1 : 0);
    if (magnitude.empty() || !(IsDigit(magnitude[0]) || magnitude[0] == '.')) {  // Keeps out "inf" and "nan".
        return std::nullopt;
    }
    Number value{};
    const auto result = std::from_chars(text[0] == '+' ? magnitude.begin() : text.begin(), text.end(), value);
    return result.ec == std::errc() ? std::optional(value) : std::nullopt;
}

// A sign and up to seven digits, which every number type holds exactly: most values on a page are such.
template <typename Number>
std::optional<Number> ParseWholeNumber(std::u16string_view text) {
    constexpr size_t kMostExactDigits = 7;
    const bool negative = text.starts_with(u'-');
    const std::u16string_view digits = text.substr(negative || text.starts_with(u'+') ? 1 : 0);
    if (digits.empty() || digits.size() > kMostExactDigits || !std::ranges::all_of(digits, IsDigit<char16_t>)) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (const char16_t digit : digits) {
        value = value * 10 + (digit - '0');
    }
    return negative ? -static_cast<Number>(value) : static_cast<Number>(value);  // "-0" keeps its sign in a float.
}

template <typename Number>
std::optional<Number> ParseLeading(std::u16string_view text) {
    constexpr auto kMayBeInNumber = [](char16_t c) {
        return IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    };
    const auto* begin = std::ranges::find_if_not(text, IsWhiteSpace<char16_t>);
    const std::u16string_view number(begin, std::find_if_not(begin, text.end(), kMayBeInNumber));
    if (const std::optional<Number> whole = ParseWholeNumber<Number>(number)) {
        return whole;
    }
    return ParseLeading<Number>(Narrow(number));
}

template <typename Number>
Number OrFail(std::optional<Number> number) {
    if (!number) {
        ThrowError(Result::Failure);
    }
    return *number;
}

}  // namespace

std::string FormatFixed(int64_t value, int32_t divisor) {
    std::string text;
    AppendFixed(text, value, divisor);
    return text;
}

char* WriteLongTenths(char* at, int32_t value) {
    return WriteFixed(at, value, 10);
}

void AppendFixed(std::string& out, int64_t value, int32_t divisor) {
    std::array<char, kLongestFixed> text{};
    out.append(text.data(), WriteFixed(text.data(), value, divisor));
}

char* PutFloat(char* at, float value) {
    const std::optional<uint64_t> millionths = ExactMillionths(value);
    constexpr int kDecimals = 6;
    if (!millionths) {
        Digits digits;
        const std::string_view text = ToChars(digits, Finite(value), std::chars_format::fixed, kDecimals);
        return std::ranges::copy(text, at).out;
    }
    // Written from the last digit back, two at a time: a page of paths holds millions of numbers.
    constexpr uint64_t kMillion = 1'000'000;
    const auto whole = static_cast<uint32_t>(*millionths / kMillion);  // Below 2^29: the limit cannot overflow.
    auto fraction = static_cast<uint32_t>(*millionths % kMillion);
    if (std::signbit(value)) {
        *at++ = '-';
    }
    char* const end = at + DigitCount(whole) + 1 + kDecimals;
    char* start = end;
    for (int pair = 0; pair < kDecimals / 2; ++pair, fraction /= 100) {
        start = PutDigitPair(start, fraction % 100);
    }
    *--start = '.';
    PutWholeNumber(start, whole);
    return end;
}

void AppendFloat(std::string& out, float value) {
    std::array<char, kFloatRoom> text;
    out.append(text.data(), PutFloat(text.data(), value));
}

void AppendSignificant(std::string& out, float value) {
    constexpr int kSignificantDigits = 9;
    constexpr double kFirstWithMoreDigits = 1e9;
    constexpr int kMostIntegerDigits = 18;
    const double finite = Finite(value);
    if (std::abs(finite) < kFirstWithMoreDigits && finite == std::trunc(finite)) {
        std::array<char, 16> text;
        char* const end = text.data() + text.size();
        char* start = PutWholeNumber(end, static_cast<uint32_t>(std::abs(finite)));
        if (finite < 0) {
            *--start = '-';
        }
        out.append(start, end);
        return;
    }
    constexpr double kFirstWithoutFractions = 0x1p24;
    if (std::abs(finite) >= 1 && std::abs(finite) < kFirstWithoutFractions && AppendShortSignificant(out, finite)) {
        return;
    }
    Digits buffer;
    const std::string_view scientific =
        ToChars(buffer, std::abs(finite), std::chars_format::scientific, kSignificantDigits - 1);
    // "d.dddddddde+XX": the digits without their point and trailing zeros, of which the first is not zero.
    const size_t exponentMark = scientific.find('e');
    std::array<char, kSignificantDigits> digits;
    digits[0] = scientific[0];
    std::ranges::copy(scientific.substr(2, exponentMark - 2), digits.begin() + 1);
    ptrdiff_t digitCount = static_cast<ptrdiff_t>(exponentMark) - 1;
    while (digitCount > 1 && digits[digitCount - 1] == '0') {
        --digitCount;
    }
    int exponent = 0;
    for (const char digit : scientific.substr(exponentMark + 2)) {
        exponent = exponent * 10 + (digit - '0');
    }
    const int integerDigits = (scientific[exponentMark + 1] == '-' ? -exponent : exponent) + 1;

    std::array<char, kFloatRoom> text;
    char* at = text.data();
    if (finite < 0) {
        *at++ = '-';
    }
    char* const digitsEnd = digits.data() + digitCount;
    if (integerDigits <= 0) {
        at = std::ranges::copy(std::string_view("0."), at).out;
        at = std::fill_n(at, -integerDigits, '0');
        at = std::copy(digits.data(), digitsEnd, at);
    } else if (integerDigits < digitCount) {
        at = std::copy(digits.data(), digits.data() + integerDigits, at);
        *at++ = '.';
        at = std::copy(digits.data() + integerDigits, digitsEnd, at);
    } else {
        at = std::copy(digits.data(), digitsEnd, at);
        at = std::fill_n(at, integerDigits - digitCount, '0');
        if (integerDigits > kMostIntegerDigits) {
            at =
                std::ranges::copy(std::string_view(".0"), at).out;  // Readers reject an integer that overflows 64 bits.
        }
    }
    out.append(text.data(), at);
}

std::string IntToText(int64_t value, int base) {
    Digits digits;
    return std::string(ToChars(digits, value, base));
}

void AppendInt(std::string& out, int64_t value) {
    Digits digits;
    out += ToChars(digits, value);
}

void AppendHex(std::string& out, Bytes bytes, LetterCase letters) {
    const std::string_view digits = letters == LetterCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    size_t at = out.size();
    out.resize(at + 2 * bytes.size());
    for (const uint8_t byte : bytes) {
        out[at++] = digits[byte >> 4];
        out[at++] = digits[byte & 0xF];
    }
}

void AppendHex4(std::string& out, uint16_t value) {
    std::array<char, 4> text{};
    WriteHex4(text.data(), value);
    out.append(text.data(), text.size());
}

std::optional<float> TryParseFloat(std::string_view text) {
    return ParseLeading<float>(text);
}

std::optional<float> TryParseFloat(std::u16string_view text) {
    return ParseLeading<float>(text);
}

std::optional<int32_t> TryParseInt(std::u16string_view text) {
    return ParseLeading<int32_t>(text);
}

float ParseFloat(std::u16string_view text) {
    return OrFail(TryParseFloat(text));
}

int32_t ParseInt(std::u16string_view text) {
    return OrFail(TryParseInt(text));
}

}  // namespace qd
