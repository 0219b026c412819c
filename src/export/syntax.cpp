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
    for (const char c : bytes) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c == '(' || c == ')' || c == '\\' ? "\\" : "";
            out += c;
        }
    }
}

std::string ToLiteralString(std::string_view bytes) {
    std::string literal = "(";
    AppendEscapedBytes(literal, bytes);
    literal += ')';
    return literal;
}

std::string ToUtf16BE(std::u16string_view text) {
    text = text.substr(0, text.find(u'\0'));
    std::string bytes = text.empty() ? "" : "\xFE\xFF";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit);
    }
    return bytes;
}

std::string FormatResourceName(std::string_view prefix, uint32_t number) {
    return std::string(prefix) + IntToText(number);
}

}  // namespace qd
