#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.h"

// Numbers to and from text, the same under every locale.
namespace qd {

inline constexpr int32_t kTwipsPerPoint = 20;

// Conversions that stop at the ends of the range instead of overflowing. Not-a-number gives 0.
constexpr int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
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

// The decimal number that a text begins with, after any white space. Nothing when there is none or it does not fit.
std::optional<float> TryParseFloat(std::string_view text);
std::optional<float> TryParseFloat(std::u16string_view text);
std::optional<int32_t> TryParseInt(std::u16string_view text);

// The same for attributes that must be readable: these end the export with Result::Failure.
float ParseFloat(std::u16string_view text);
int32_t ParseInt(std::u16string_view text);

}  // namespace qd
