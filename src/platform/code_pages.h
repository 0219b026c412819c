#pragma once

#include <string>
#include <string_view>

namespace qd::platform {

enum class CodePage { Windows1252 = 1252, MacRoman = 10000 };

// The ANSI code page.
constexpr CodePage GetACP() {
    return CodePage::Windows1252;
}

// A character that the code page lacks becomes `defaultChar` and sets `*usedDefault`.
std::string WideCharToMultiByte(CodePage codePage, std::u16string_view text, char defaultChar = '?',
                                bool* usedDefault = nullptr);
std::u16string MultiByteToWideChar(CodePage codePage, std::string_view text);

}  // namespace qd::platform
