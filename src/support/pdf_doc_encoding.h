#pragma once

#include <cstdint>
#include <string_view>

namespace qd {

// Where PDFDocEncoding (ISO 32000-1, Annex D) departs from Latin-1: two runs of codes and their characters.
inline constexpr uint8_t kFirstPDFDocAccent = 0x18;
inline constexpr std::u16string_view kPDFDocAccents = u"\u02D8\u02C7\u02C6\u02D9\u02DD\u02DB\u02DA\u02DC";

inline constexpr uint8_t kFirstPDFDocSpecial = 0x80;
inline constexpr std::u16string_view kPDFDocSpecials =
    u"\u2022\u2020\u2021\u2026\u2014\u2013\u0192\u2044\u2039\u203A\u2212\u2030\u201E\u201C\u201D\u2018"
    u"\u2019\u201A\u2122\uFB01\uFB02\u0141\u0152\u0160\u0178\u017D\u0131\u0142\u0153\u0161\u017E";

inline constexpr uint8_t kPDFDocEuro = 0xA0;

}  // namespace qd
