#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_pages.h"

namespace qd {

constexpr bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool IsSurrogate(char32_t unit) {
    return IsHighSurrogate(unit) || IsLowSurrogate(unit);
}

constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

void AppendUtf8(std::string& out, char32_t codePoint);

// Converts up to the first NUL. An unpaired surrogate fails, and leaves what came before it in `out`.
bool Utf16ToUtf8(std::u16string_view text, std::string& out);

// The one-byte codes of a character. Each gives 0 when there is none.
uint8_t UnicodeToWinAnsi(char16_t unit);
uint8_t UnicodeToPDFDocEncoding(char16_t unit);
// Takes the symbol-font area U+F000 to U+F0FF for bytes as well.
uint8_t MapCharToCodePage(char16_t unit, platform::CodePage codePage);

// False when a character has no code. `out` then has `replacement` in its place or, without a replacement, is empty.
bool ToPDFDocEncoding(std::u16string_view text, std::string& out, char replacement = '\0');

}  // namespace qd
