#pragma once

#include <cstddef>
#include <string_view>

namespace qd::platform {

constexpr size_t Utf16Length(char32_t codePoint) {
    return codePoint > 0xFFFF ? 2 : 1;
}

// Takes the first character off a text that is not empty. An unpaired surrogate stands for itself.
constexpr char32_t TakeCodePoint(std::u16string_view& text) {
    char32_t codePoint = text[0];
    if ((codePoint & 0xFC00) == 0xD800 && text.size() > 1 && (text[1] & 0xFC00) == 0xDC00) {
        codePoint = 0x10000 + ((codePoint & 0x3FF) << 10 | (text[1] & 0x3FF));
    }
    text.remove_prefix(Utf16Length(codePoint));
    return codePoint;
}

}  // namespace qd::platform
