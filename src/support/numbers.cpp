#include "support/numbers.h"

#include <array>
#include <charconv>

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

template <typename Number>
std::optional<Number> ParseLeading(std::u16string_view text) {
    constexpr auto kMayBeInNumber = [](char16_t c) {
        return IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    };
    const auto* begin = std::ranges::find_if_not(text, IsWhiteSpace<char16_t>);
    return ParseLeading<Number>(Narrow({begin, std::find_if_not(begin, text.end(), kMayBeInNumber)}));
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
    std::string text = value < 0 ? "-" : "";
    const int64_t magnitude = std::abs(value);
    text += IntToText(magnitude / divisor);
    int64_t remainder = magnitude % divisor;
    if (remainder == 0) {
        return text;
    }
    text += '.';
    for (int64_t place = 10; remainder != 0; place *= 10) {
        remainder *= 10;
        text += static_cast<char>('0' + remainder / divisor);
        remainder %= divisor;
        if (place >= 100 && place >= int64_t{2} * divisor) {
            break;
        }
    }
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

void AppendFloat(std::string& out, float value) {
    constexpr int kDecimals = 6;
    Digits digits;
    out += ToChars(digits, Finite(value), std::chars_format::fixed, kDecimals);
}

void AppendSignificant(std::string& out, float value) {
    constexpr int kSignificantDigits = 9;
    constexpr double kFirstWithMoreDigits = 1e9;
    constexpr int kMostIntegerDigits = 18;
    const double finite = Finite(value);
    if (std::abs(finite) < kFirstWithMoreDigits && finite == std::trunc(finite)) {
        out += IntToText(static_cast<int64_t>(finite));
        return;
    }
    Digits buffer;
    const std::string_view scientific =
        ToChars(buffer, std::abs(finite), std::chars_format::scientific, kSignificantDigits - 1);
    const size_t exponentMark = scientific.find('e');
    const int integerDigits = ParseLeading<int>(scientific.substr(exponentMark + 1)).value_or(0) + 1;
    std::string digits(scientific.substr(0, exponentMark));
    digits.erase(digits.find('.'), 1);
    digits.erase(digits.find_last_not_of('0') + 1);

    if (integerDigits <= 0) {
        digits.insert(0, "0." + std::string(-integerDigits, '0'));
    } else if (static_cast<size_t>(integerDigits) < digits.size()) {
        digits.insert(integerDigits, 1, '.');
    } else {
        digits.resize(integerDigits, '0');
    }
    out += finite < 0 ? "-" : "";
    out += digits;
    out += integerDigits > kMostIntegerDigits ? ".0" : "";  // Readers reject an integer that overflows 64 bits.
}

std::string IntToText(int64_t value, int base) {
    Digits digits;
    return std::string(ToChars(digits, value, base));
}

void AppendHex(std::string& out, Bytes bytes, LetterCase letters) {
    const std::string_view digits = letters == LetterCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (const uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
}

void AppendHex4(std::string& out, uint16_t value) {
    AppendHex(out, std::array{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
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
