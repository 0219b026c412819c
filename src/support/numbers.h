#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.h"

// Numbers to and from text, the same under every locale.
namespace qd {

inline constexpr int32_t kTwipsPerPoint = 20;

// Conversions that stop at the ends of the range instead of overflowing. Not-a-number gives 0.
// Compared by value, as std::clamp does not: it takes the bounds by reference, which costs loads in a loop.
constexpr int32_t ClampToInt(int64_t value) {
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < kLowest ? kLowest : value > kHighest ? kHighest : value);
}

inline int32_t TruncateToInt(double value) {
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
}

// value / divisor, cut after the digits that tell neighbouring values apart, without trailing zeros: "28.35".
std::string FormatFixed(int64_t value, int32_t divisor);
// The same, written at the end of `out`.
void AppendFixed(std::string& out, int64_t value, int32_t divisor);
// The digits of the numbers from 00 to 99, one pair after the other.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (size_t i = 0; i < pairs.size(); i += 2) {
        pairs[i] = static_cast<char>('0' + i / 20);
        pairs[i + 1] = static_cast<char>('0' + i / 2 % 10);
    }
    return pairs;
}();

// How many digits a whole number has.
constexpr size_t DigitCount(uint64_t number) {
    constexpr size_t kMostDigits = 20;  // Of the largest 64-bit number.
    size_t digits = 1;
    for (uint64_t limit = 10; digits < kMostDigits && number >= limit; limit *= 10) {
        ++digits;
    }
    return digits;
}

// Writes the two digits of `number`, below 100, just before `end`, and gives where they begin.
inline char* PutDigitPair(char* end, uint64_t number) {
    std::memcpy(end - 2, &kDigitPairs[2 * number], 2);
    return end - 2;
}

// Writes the digits of `number` just before `end`, two at a time, and gives where they begin.
template <std::unsigned_integral Number>
char* PutWholeNumber(char* end, Number number) {
    for (; number >= 100; number /= 100) {
        end = PutDigitPair(end, number % 100);
    }
    if (number >= 10) {
        return PutDigitPair(end, number);
    }
    *--end = static_cast<char>('0' + number);
    return end;
}

// Room for what WriteFixed writes: a sign, 19 digits, the point and the ten decimals that a divisor below 2^31 needs.
inline constexpr size_t kLongestFixed = 32;
// The same, written at `at` for a divisor above 0. Returns where the text ends. Always inline, so that a divisor that
// is known where it is called needs no division.
[[gnu::always_inline]] inline char* WriteFixed(char* at, int64_t value, int32_t divisor) {
    if (value < 0) {
        *at++ = '-';
    }
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const auto unsignedDivisor = static_cast<uint64_t>(divisor);
    // The integer's digits, counted first so that they can be written from the last one back.
    const uint64_t whole = magnitude / unsignedDivisor;
    at += DigitCount(whole);
    PutWholeNumber(at, whole);
    int64_t remainder = static_cast<int64_t>(magnitude % unsignedDivisor);
    if (remainder == 0) {
        return at;
    }
    *at++ = '.';
    for (int64_t place = 10; remainder != 0; place *= 10) {
        remainder *= 10;
        *at++ = static_cast<char>('0' + remainder / divisor);
        remainder %= divisor;
        if (place >= 100 && place >= int64_t{2} * divisor) {
            break;
        }
    }
    // A digit after the point is not zero: by the time the loop gives up, the first non-zero remainder has shown.
    while (at[-1] == '0') {
        --at;
    }
    return at;
}

// WriteFixed(at, value, 10), not inline.
char* WriteLongTenths(char* at, int32_t value);
// The texts of the magnitudes of tenths below 10, from "0" to "9.9": three characters, of which the fourth entry says
// how many count.
inline constexpr size_t kOneDigitTenths = 100;
inline constexpr std::array<std::array<char, 4>, kOneDigitTenths> kOneDigitTenthsTexts = [] {
    std::array<std::array<char, 4>, kOneDigitTenths> texts{};
    for (size_t magnitude = 0; magnitude < texts.size(); ++magnitude) {
        const bool whole = magnitude % 10 == 0;
        texts[magnitude] = {static_cast<char>('0' + magnitude / 10), whole ? '\0' : '.',
                            whole ? '\0' : static_cast<char>('0' + magnitude % 10), static_cast<char>(whole ? 1 : 3)};
    }
    return texts;
}();
// The same: the text of an adjustment between glyphs, which nearly always has three digits at most before its point,
// and mostly one. It may change the two characters after the text, within the room.
[[gnu::always_inline]] inline char* WriteTenths(char* at, int32_t value) {
    constexpr uint32_t kShortBelow = 10000;
    const uint32_t magnitude = value < 0 ? 0 - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    if (magnitude >= kShortBelow) {
        return WriteLongTenths(at, value);
    }
    if (value < 0) {
        *at++ = '-';
    }
    if (magnitude < kOneDigitTenths) {
        const std::array<char, 4>& text = kOneDigitTenthsTexts[magnitude];
        std::memcpy(at, text.data(), 3);
        return at + text[3];
    }
    const uint32_t whole = magnitude / 10;
    const uint32_t tenth = magnitude % 10;
    at += DigitCount(whole);
    PutWholeNumber(at, whole);
    if (tenth != 0) {
        at[0] = '.';
        at[1] = static_cast<char>('0' + tenth);
        at += 2;
    }
    return at;
}

// PDF has no text for what is not finite: both writers turn not-a-number into 0 and infinity into the largest float.
// Six decimals, as "%f" gives: "0.050000".
void AppendFloat(std::string& out, float value);
// Room for any text of AppendFloat, of which the largest float's takes 47 characters.
inline constexpr size_t kFloatRoom = 64;
// The same, written at `at`, which must have kFloatRoom characters of room. Gives the end of what it wrote.
char* PutFloat(char* at, float value);
// At most nine significant digits, with neither exponent nor trailing zeros: "0.0500000007".
void AppendSignificant(std::string& out, float value);

std::string IntToText(int64_t value, int base = 10);
void AppendInt(std::string& out, int64_t value);

enum class LetterCase { Upper, Lower };

// Two digits for each byte.
void AppendHex(std::string& out, Bytes bytes, LetterCase letters = LetterCase::Upper);
// Four upper-case digits.
void AppendHex4(std::string& out, uint16_t value);
// The same, written at `at`. Returns where they end. Inline, since every code of a text takes this way.
inline char* WriteHex4(char* at, uint16_t value) {
    // The two digits of every byte, one pair after the other.
    static constexpr std::array<char, 512> kHexDigitPairs = [] {
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        std::array<char, 512> pairs{};
        for (size_t byte = 0; byte < 256; ++byte) {
            pairs[2 * byte] = kDigits[byte >> 4];
            pairs[2 * byte + 1] = kDigits[byte & 0xF];
        }
        return pairs;
    }();
    std::memcpy(at, &kHexDigitPairs[2 * (value >> 8)], 2);
    std::memcpy(at + 2, &kHexDigitPairs[2 * (value & 0xFF)], 2);
    return at + 4;
}

// The decimal number that a text begins with, after any white space. Nothing when there is none or it does not fit.
std::optional<float> TryParseFloat(std::string_view text);
std::optional<float> TryParseFloat(std::u16string_view text);
std::optional<int32_t> TryParseInt(std::u16string_view text);

// The same for attributes that must be readable: these end the export with Result::Failure.
float ParseFloat(std::u16string_view text);
int32_t ParseInt(std::u16string_view text);

}  // namespace qd
