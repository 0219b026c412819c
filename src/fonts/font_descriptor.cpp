// What a font's descriptor says about it, its name included.
#include "fonts/pdf_font.h"
#include "platform/system.h"
#include "support/encodings.h"
#include "support/numbers.h"

namespace qd {
namespace {

using platform::FontFamily;

// Bits of OS/2 fsSelection.
constexpr uint16_t kItalicFace = 0x01;
constexpr uint16_t kBoldFace = 0x20;
constexpr uint16_t kRegularFace = 0x40;

// ISO 32000-1, 9.8.2.
uint32_t DescriptorFlags(const platform::TEXTMETRICW& metrics, bool symbolic) {
    enum Flag : uint32_t { FixedPitch = 1, Serif = 2, Symbolic = 4, Script = 8, Nonsymbolic = 32, Italic = 64 };
    const auto when = [](bool condition, Flag flag) { return condition ? uint32_t{flag} : 0; };
    const bool serif = metrics.tmFamily == FontFamily::Roman || metrics.tmFamily == FontFamily::Modern;
    // Exactly one of Symbolic and Nonsymbolic is set. An upright, proportional Roman font that is
    // not symbolic gets 32 + 2 = 34.
    return (symbolic ? Symbolic : Nonsymbolic) | when(metrics.tmFixedPitch, FixedPitch) | when(serif, Serif) |
           when(metrics.tmFamily == FontFamily::Script, Script) | when(metrics.tmItalic, Italic);
}

// Replaces the device's values with the font's own, scaled to glyph space. A cap height of 0 or an
// absent angle leaves the earlier value in place.
void TakeTableValues(const FontTables& tables, FontDescriptor& descriptor) {
    descriptor.ascent = tables.ToGlyphSpace(tables.ascender);
    descriptor.descent = tables.ToGlyphSpace(tables.descender);
    descriptor.box = {tables.ToGlyphSpace(tables.box.left), tables.ToGlyphSpace(tables.box.top),
                      tables.ToGlyphSpace(tables.box.right), tables.ToGlyphSpace(tables.box.bottom)};
    if (tables.sCapHeight != 0) {
        descriptor.capHeight = tables.ToGlyphSpace(tables.sCapHeight);
    }
    if (tables.italicAngle) {
        // The angle is 16.16 fixed point and becomes tenths of a degree. For -12.5 the shift
        // rounds down to -13 and the fraction is one half, so -130 + 5 gives -125.
        const int32_t degrees = *tables.italicAngle >> 16;
        descriptor.italicAngle = 10 * degrees + platform::MulDiv(10, *tables.italicAngle & 0xFFFF, 0x10000);
    }
}

}  // namespace

// True where bold was asked for and the face has none. A face marked regular that is heavy by
// weight class counts as bold enough, even without the bold bit.
bool PDFFont::LacksBold(const FontTables& face) const {
    const bool heavyByDesign = (face.fsSelection & kRegularFace) != 0 && face.usWeightClass >= platform::kBoldWeight;
    return key.lfWeight == platform::kBoldWeight && !heavyByDesign && (face.fsSelection & kBoldFace) == 0;
}

// Follows LacksBold, with a nonzero italic angle in place of the weight.
bool PDFFont::LacksItalic(const FontTables& face) const {
    const bool slantedByDesign = (face.fsSelection & kRegularFace) != 0 && face.italicAngle.value_or(0) != 0;
    return key.lfItalic && !slantedByDesign && (face.fsSelection & kItalicFace) == 0;
}

void PDFFont::ComputeDescriptor() {
    constexpr int32_t kBoldStemV = 133;
    constexpr int32_t kUsualItalicAngle = -150;

    // Starts from the text metrics, which are there for every font. The outline metrics and then
    // the font's tables overwrite what they know better, so the order of these steps matters.
    descriptor = {
        .flags = DescriptorFlags(metrics, tables.embedded || isSymbol),
        .ascent = metrics.tmAscent,
        .descent = -metrics.tmDescent,
        .capHeight = metrics.tmAscent - metrics.tmInternalLeading,
        .stemV = key.lfWeight < platform::kBoldWeight ? 0 : kBoldStemV,
        .italicAngle = key.lfItalic ? kUsualItalicAngle : 0,
        .box = {.top = metrics.tmAscent, .right = metrics.tmMaxCharWidth, .bottom = -metrics.tmDescent},
    };
    if (outlineMetrics_) {
        descriptor.italicAngle = outlineMetrics_->otmItalicAngle;
        descriptor.box = outlineMetrics_->otmrcFontBox;
    }
    if (tables.usable) {
        TakeTableValues(tables, descriptor);
    }
    // The whole printable range is marked as used for a symbol font that is not embedded, whatever
    // the text contains.
    if (isSymbol && !tables.embedded) {
        usedCodes.AddPrintable();
    }
    BuildNames();
}

// Prefers the PostScript name, with its spaces escaped, and falls back on the face name without
// spaces when that leaves nothing.
void PDFFont::BuildNames() {
    SetBaseFontName(tables.postScriptName, Spaces::Escape);
    if (escapedName.empty()) {
        SetBaseFontName(key.FaceName(), Spaces::Remove);
    }
    // Without usable tables the missing styles are named instead, as in ",BoldItalic"; a font that
    // lacks neither gets no suffix.
    if (!tables.usable) {
        const std::string style = std::string(LacksBold(tables) ? "Bold" : "") + (LacksItalic(tables) ? "Italic" : "");
        styleSuffix = style.empty() ? "" : ',' + style;
    }
}

void PDFFont::SetBaseFontName(std::u16string_view text, Spaces spaces) {
    constexpr std::u16string_view kDelimiters = u"#%()/<>[]{}";

    escapedName.clear();
    // Stops at the first null character, or takes the whole text if there is none.
    for (const char16_t unit : text.substr(0, text.find(u'\0'))) {
        const auto byte = static_cast<uint8_t>(unit);
        if (unit == u' ' && spaces == Spaces::Remove) {
            continue;
        }
        // The byte above holds only the low half of such a unit, so it is not used here.
        if (unit > UINT8_MAX) {
            AppendUtf8(escapedName, unit);
        } else if (unit <= u' ' || kDelimiters.find(unit) != std::u16string_view::npos) {
            // Writes a hash sign and two hex digits: a space becomes #20 and an opening
            // parenthesis #28. The hash sign is itself a delimiter here, so a literal one cannot
            // be mistaken for an escape.
            escapedName += '#';
            AppendHex(escapedName, {&byte, 1});
        } else {
            escapedName += static_cast<char>(byte);
        }
    }
}

}  // namespace qd
