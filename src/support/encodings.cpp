#include "support/encodings.h"

#include "platform/utf16.h"
#include "support/pdf_doc_encoding.h"

namespace qd {
namespace {

struct ScriptRange {
    char16_t first;
    char16_t last;
    RightToLeftScript script;
};

constexpr ScriptRange kRightToLeftRanges[] = {
    {0x0590, 0x05FF, RightToLeftScript::Hebrew}, {0x0600, 0x077F, RightToLeftScript::Arabic},
    {0x08A0, 0x08FF, RightToLeftScript::Arabic}, {0xFB1D, 0xFB4F, RightToLeftScript::Hebrew},
    {0xFB50, 0xFDCF, RightToLeftScript::Arabic}, {0xFDF0, 0xFDFF, RightToLeftScript::Arabic},
    {0xFE70, 0xFEFE, RightToLeftScript::Arabic},
};

uint8_t ByteInCodePage(char16_t unit, platform::CodePage codePage) {
    return platform::WideCharToMultiByte(codePage, {&unit, 1}, '\0')[0];
}

enum class UnpairedSurrogate { Fails, Replaced };

bool ConvertToUtf8(std::u16string_view text, std::string& out, UnpairedSurrogate unpaired) {
    constexpr char32_t kReplacementCharacter = 0xFFFD;
    out.clear();
    while (!text.empty() && text.front() != 0) {
        char32_t codePoint = platform::TakeCodePoint(text);
        if (platform::IsSurrogate(codePoint)) {
            if (unpaired == UnpairedSurrogate::Fails) {
                return false;
            }
            codePoint = kReplacementCharacter;
        }
        AppendUtf8(out, codePoint);
    }
    return true;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    const int continuations = 1 + (codePoint >= 0x800 ? 1 : 0) + (codePoint >= 0x10000 ? 1 : 0);
    out += static_cast<char>(0xFF80 >> continuations | codePoint >> 6 * continuations);
    for (int i = continuations - 1; i >= 0; --i) {
        out += static_cast<char>(0x80 | (codePoint >> 6 * i & 0x3F));
    }
}

bool Utf16ToUtf8(std::u16string_view text, std::string& out) {
    return ConvertToUtf8(text, out, UnpairedSurrogate::Fails);
}

std::string Utf16ToUtf8Replacing(std::u16string_view text) {
    std::string out;
    ConvertToUtf8(text, out, UnpairedSurrogate::Replaced);
    return out;
}

uint8_t UnicodeToWinAnsi(char16_t unit) {
    return unit <= 0xFF ? static_cast<uint8_t>(unit) : ByteInCodePage(unit, platform::CodePage::Windows1252);
}

uint8_t UnicodeToPDFDocEncoding(char16_t unit) {
    constexpr char16_t kSoftHyphen = 0xAD;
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
        return unit <= kLastSymbol ? unit - kFirstSymbol : 0;
    }
    const uint8_t winAnsi = UnicodeToWinAnsi(unit);
    return winAnsi != 0 ? winAnsi : ByteInCodePage(unit, codePage);
}

RightToLeftScript UnicodeRangeClass(char16_t unit) {
    for (const auto& [first, last, script] : kRightToLeftRanges) {
        if (unit >= first && unit <= last) {
            return script;
        }
    }
    return RightToLeftScript::None;
}

bool ToPDFDocEncoding(std::u16string_view text, std::string& out, char replacement) {
    out.clear();
    bool complete = true;
    for (const char16_t unit : text) {
        const uint8_t code = UnicodeToPDFDocEncoding(unit);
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
