/*
 * Converts UTF-16 text to UTF-8 and to the one-byte codes of WinAnsi, PDFDocEncoding or a given
 * code page. The one-byte functions use 0 for a character without a code, and their callers here
 * build on that to try a second code page, to substitute or to give up. The UTF-8 conversion joins
 * surrogate pairs before it encodes them.
 */
#include "export/support/encodings.h"

#include "export/support/pdf_doc_encoding.h"

namespace qd {
namespace {

uint8_t ByteInCodePage(char16_t unit, platform::CodePage codePage) {
    return platform::WideCharToMultiByte(codePage, {&unit, 1}, '\0')[0];
}

}  // namespace

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    // U+20AC needs two continuation bytes: 0xFF80 >> 2 ends in 0xE0, which joined with 0x20AC >>
    // 12 gives 0xE2, and the loop adds 0x82 and 0xAC.
    const int continuations = 1 + (codePoint >= 0x800 ? 1 : 0) + (codePoint >= 0x10000 ? 1 : 0);
    out += static_cast<char>(0xFF80 >> continuations | codePoint >> 6 * continuations);
    for (int i = continuations - 1; i >= 0; --i) {
        out += static_cast<char>(0x80 | (codePoint >> 6 * i & 0x3F));
    }
}

bool Utf16ToUtf8(std::u16string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        if (!IsSurrogate(text[i])) {
            AppendUtf8(out, text[i]);
        } else if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, CombineSurrogates(text[i], text[i + 1]));
            // Skips the low surrogate, which the pair has used up.
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

uint8_t UnicodeToWinAnsi(char16_t unit) {
    return unit <= 0xFF ? static_cast<uint8_t>(unit) : ByteInCodePage(unit, platform::CodePage::Windows1252);
}

uint8_t UnicodeToPDFDocEncoding(char16_t unit) {
    constexpr char16_t kSoftHyphen = 0xAD;
    // The soft hyphen is kept out because PDFDocEncoding leaves 0xAD undefined.
    if (unit < kFirstPDFDocAccent || (unit >= ' ' && unit <= '~') ||
        (unit > kPDFDocEuro && unit <= 0xFF && unit != kSoftHyphen)) {
        return static_cast<uint8_t>(unit);
    }
    if (const size_t index = kPDFDocAccents.find(unit); index != std::u16string_view::npos) {
        return kFirstPDFDocAccent + index;
    }
    if (const size_t index = kPDFDocSpecials.find(unit); index != std::u16string_view::npos) {
        return kFirstPDFDocSpecial + index;
    }
    return unit == u'€' ? kPDFDocEuro : 0;
}

uint8_t MapCharToCodePage(char16_t unit, platform::CodePage codePage) {
    constexpr char16_t kFirstSymbol = 0xF000;
    constexpr char16_t kLastSymbol = 0xF0FF;
    if (unit >= kFirstSymbol) {
        // U+F041 becomes 0x41.
        return unit <= kLastSymbol ? unit - kFirstSymbol : 0;
    }
    // WinAnsi has precedence: `codePage` counts only for characters that it lacks.
    const uint8_t winAnsi = UnicodeToWinAnsi(unit);
    return winAnsi != 0 ? winAnsi : ByteInCodePage(unit, codePage);
}

bool ToPDFDocEncoding(std::u16string_view text, std::string& out, char replacement) {
    out.clear();
    bool complete = true;
    for (const char16_t unit : text) {
        const uint8_t code = UnicodeToPDFDocEncoding(unit);
        // A NUL in the text also yields 0, and so counts as a character without a code.
        if (code == 0 && replacement == '\0') {
            out.clear();
            return false;
        }
        complete = complete && code != 0;
        out += code != 0 ? static_cast<char>(code) : replacement;
    }
    return complete;
}

}  // namespace qd
