#include "export/syntax.h"

#include "support/numbers.h"

namespace qd {

std::string EscapePDFName(std::string_view bytes) {
    constexpr std::string_view kSpecial = "#%()/<>[]{}";
    std::string name;
    for (const char c : bytes) {
        if (c >= '!' && c <= '~' && kSpecial.find(c) == std::string_view::npos) {
            name += c;
        } else {
            name += '#';
            AppendHex(name, AsBytes({&c, 1}), LetterCase::Lower);
        }
    }
    return name;
}

void AppendEscapedBytes(std::string& out, std::string_view bytes) {
    // The bytes between two that are escaped go in together: most strings have none to escape.
    size_t plain = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r' || c == '(' || c == ')' || c == '\\') {
            out.append(bytes.substr(plain, i - plain));
            out += '\\';
            out += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
            plain = i + 1;
        }
    }
    out.append(bytes.substr(plain));
}

std::string ToLiteralString(std::string_view bytes) {
    std::string literal = "(";
    AppendEscapedBytes(literal, bytes);
    literal += ')';
    return literal;
}

std::string ToUtf16BE(std::u16string_view text) {
    text = text.substr(0, text.find(u'\0'));
    if (text.empty()) {
        return "";
    }
    // Sized once and filled in place, rather than grown by a byte at a time.
    std::string bytes(2 + 2 * text.size(), '\0');
    char* at = bytes.data();
    *at++ = '\xFE';
    *at++ = '\xFF';
    for (const char16_t unit : text) {
        *at++ = static_cast<char>(unit >> 8);
        *at++ = static_cast<char>(unit);
    }
    return bytes;
}

std::string FormatResourceName(std::string_view prefix, uint32_t number) {
    return std::string(prefix) + IntToText(number);
}

}  // namespace qd
