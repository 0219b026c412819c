/*
 * Converts between UTF-16 and single-byte code pages. Values below 0x80 are the same on both
 * sides; the others go through a table of the page's upper half, searched by character one way and
 * indexed by byte the other.
 */
#include "platform/code_pages.h"

#include <algorithm>

#include "platform/code_page_tables.h"

namespace qd::platform {
namespace {

constexpr char16_t kFirstUpperByte = 0x80;

const UpperHalf& UpperHalfOf(CodePage codePage) {
    return codePage == CodePage::MacRoman ? kMacRoman : kWindows1252;
}

}  // namespace

std::string WideCharToMultiByte(CodePage codePage, std::u16string_view text, char defaultChar, bool* usedDefault) {
    const UpperHalf& upper = UpperHalfOf(codePage);
    bool complete = true;
    // One byte for each UTF-16 unit, so a surrogate pair becomes two default characters.
    std::string bytes(text.size(), '\0');
    std::ranges::transform(text, bytes.begin(), [&](char16_t unit) {
        if (unit < kFirstUpperByte) {
            return static_cast<char>(unit);
        }
        const auto* found = std::ranges::find(upper, unit);
        complete = complete && found != upper.end();
        // The place in the table gives the byte: a unit found at index 5 becomes 0x85.
        return found != upper.end() ? static_cast<char>(kFirstUpperByte + (found - upper.begin())) : defaultChar;
    });
    if (usedDefault != nullptr) {
        *usedDefault = !complete;
    }
    return bytes;
}

std::u16string MultiByteToWideChar(CodePage codePage, std::string_view text) {
    const UpperHalf& upper = UpperHalfOf(codePage);
    std::u16string wide(text.size(), u'\0');
    std::ranges::transform(text, wide.begin(), [&](unsigned char byte) {
        return byte < kFirstUpperByte ? char16_t{byte} : upper[byte - kFirstUpperByte];
    });
    return wide;
}

}  // namespace qd::platform
