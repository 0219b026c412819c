#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_pages.h"

namespace qd {

void AppendUtf8(std::string& out, char32_t codePoint);

// Converts up to the first NUL. An unpaired surrogate fails, and leaves what came before it in `out`.
bool Utf16ToUtf8(std::u16string_view text, std::string& out);
// The same with U+FFFD for each unpaired surrogate.
std::string Utf16ToUtf8Replacing(std::u16string_view text);

// The one-byte codes of a character. Each gives 0 when there is none.
uint8_t UnicodeToWinAnsi(char16_t unit);
uint8_t UnicodeToPDFDocEncoding(char16_t unit);
// Takes the symbol-font area U+F000 to U+F0FF for bytes as well.
uint8_t MapCharToCodePage(char16_t unit, platform::CodePage codePage);

enum class RightToLeftScript { None, Hebrew, Arabic };

// The script whose blocks of Unicode hold the character.
RightToLeftScript UnicodeRangeClass(char16_t unit);

// False when a character has no code. `out` then has `replacement` in its place or, without a replacement, is empty.
bool ToPDFDocEncoding(std::u16string_view text, std::string& out, char replacement = '\0');

}  // namespace qd
