#include "document/percent_encoding.h"

#include "support/encodings.h"
#include "support/numbers.h"
#include "support/text.h"

namespace qd {
namespace {

template <typename Char>
bool IsEscapeAt(std::basic_string_view<Char> text, size_t at) {
    return text[at] == '%' && at + 2 < text.size() && HexDigitValue(text[at + 1]) >= 0 &&
           HexDigitValue(text[at + 2]) >= 0;
}

bool IsGraphic(char c) {
    return c >= '!' && c <= '~';
}

// What becomes of a "%" that already begins an escape.
enum class Escapes { Encoded, Kept };

std::string PercentEncodeInto(std::string_view bytes, Escapes escapes) {
    constexpr std::string_view kUnsafe = "\"%<>\\^`{|}";
    std::string encoded;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool safe = IsGraphic(bytes[i]) && kUnsafe.find(bytes[i]) == std::string_view::npos;
        if (safe || (escapes == Escapes::Kept && IsEscapeAt(bytes, i))) {
            encoded += bytes[i];
        } else {
            encoded += '%';
            AppendHex(encoded, AsBytes(bytes.substr(i, 1)));
        }
    }
    return encoded;
}

// Whether whoever escaped the text has left no blank, no character beyond ASCII and no stray "%".
bool IsEncoded(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!IsGraphic(bytes[i]) || (bytes[i] == '%' && !IsEscapeAt(bytes, i))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::u16string PercentDecode(std::u16string_view text) {
    std::u16string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsEscapeAt(text, i)) {
            decoded += static_cast<char16_t>(HexDigitValue(text[i + 1]) << 4 | HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string PercentEncode(std::string_view bytes) {
    return PercentEncodeInto(bytes, Escapes::Encoded);
}

std::string PercentEncodeUri(std::string_view bytes) {
    return PercentEncodeInto(bytes, Escapes::Kept);
}

std::string ToUriString(std::u16string_view text) {
    // A character that has no UTF-8 is marked where it stood rather than cut off with all that follows it.
    const std::string bytes = Utf16ToUtf8Replacing(text);
    if (bytes.find('%') == std::string::npos) {
        return PercentEncode(bytes);
    }
    return IsEncoded(bytes) ? bytes : PercentEncodeUri(bytes);
}

}  // namespace qd
