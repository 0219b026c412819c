/*
 * Fills a font record in the order that Init sets: text metrics, which also settle the context
 * that font data is read through, then licence, identity and tables, then byte widths and the
 * descriptor. Where an earlier record has the same font data, Init stops once the simulation is
 * chosen, with no tables loaded for this one. Widths are then looked up through the character map,
 * or asked of the platform where the tables are not usable, and those in use are collected by
 * code.
 */
#include "fonts/pdf_font.h"

#include <algorithm>

#include "fonts/table_loader.h"
#include "platform/code_pages.h"
#include "support/errors.h"

namespace qd {
namespace {

using platform::CharSet;

constexpr char32_t kSpace = U' ';
constexpr uint16_t kLastByte = 0xFF;

// What a symbol font adds to a byte to place it in its character map.
uint16_t SymbolBase(const FontTables& tables) {
    // A first character of 0xF020 gives the base 0xF000, so that byte 0x41 is looked up as 0xF041.
    // One below the space gives 0, where the difference would wrap round.
    return tables.usFirstCharIndex > kSpace ? tables.usFirstCharIndex - kSpace : 0;
}

void SetSymbolRange(FontTables& tables) {
    const bool hasRange = tables.usFirstCharIndex < tables.usLastCharIndex;
    tables.codeBase = SymbolBase(tables);
    // A range from 0xF020 to 0xF0FF ends at code 0xFF, as its first character takes the code of
    // the space.
    tables.lastSymbolCode = hasRange ? tables.usLastCharIndex - tables.usFirstCharIndex + kSpace : kLastByte;
}

// A font without usable tables carries its style in its name, so each style then needs a record of its own.
std::optional<size_t> FindSharedTables(const PDFFont& font, std::span<const PDFFont> earlier) {
    const auto found = std::ranges::find_if(earlier, [&](const PDFFont& other) {
        const bool sameStyle = other.key.lfWeight == font.key.lfWeight && other.key.lfItalic == font.key.lfItalic;
        // Only the other record can tell whether the tables are usable: this font's are not loaded
        // yet when it is compared.
        return font.tables.identity && other.tables.identity == font.tables.identity &&
               (other.tables.usable || sameStyle);
    });
    return found != earlier.end() ? std::optional<size_t>(found - earlier.begin()) : std::nullopt;
}

}  // namespace

void UsedCodes::Add(uint16_t code) {
    lowest = std::min(lowest, code);
    if (code <= kLastByte) {
        highestByte = std::max(highestByte, code);
    }
}

void UsedCodes::AddPrintable() {
    // The two ends are enough, as only the span between them is kept.
    Add(kSpace);
    Add(kLastByte);
}

PDFFont::PDFFont(HDC referenceDC, platform::OwnedFont font, const platform::LOGFONTW& description, int32_t scaling)
    : key(description),
      requestedWidth(scaling),
      simulation{.scaled = scaling != kUnscaled},
      referenceDC_(referenceDC),
      handle_(std::move(font)) {}

std::optional<size_t> PDFFont::Init(std::span<const PDFFont> earlier, bool embeddingRequired) {
    LoadTextMetrics();
    if (const std::optional<size_t> shared = LoadOutlineMetrics(earlier, embeddingRequired)) {
        return shared;
    }
    if (embeddingRequired && !tables.embedded) {
        ThrowError(Result::FontNotEmbeddable);
    }
    MeasureByteWidths();
    ComputeDescriptor();
    return std::nullopt;
}

void PDFFont::SetDuplicateOf(size_t index) {
    duplicateOf = index;
    tables = {};
}

// The context of a printer may hand out no font data, which that of the screen then does.
void PDFFont::LoadTextMetrics() {
    const auto hasOutlines = [&] {
        const FontData data = OpenData();
        metrics = platform::GetTextMetricsW(data.Context()).value_or(metrics);
        return metrics.tmTrueType || data.Size(MakeTag("CFF ")) != 0;
    };
    if (!hasOutlines()) {
        // Set before the second try, because OpenData reads it; the try also replaces the metrics.
        via_ = FontData::Via::ScreenDC;
        via_ = hasOutlines() ? FontData::Via::ScreenDC : FontData::Via::ReferenceDC;
    }
    isSymbol = key.lfCharSet == CharSet::Symbol || metrics.tmCharSet == CharSet::Symbol;
}

std::optional<size_t> PDFFont::LoadOutlineMetrics(std::span<const PDFFont> earlier, bool embeddingRequired) {
    const FontData data = OpenData();
    outlineMetrics_ = platform::GetOutlineTextMetricsW(data.Context());
    if (!outlineMetrics_) {
        return std::nullopt;
    }
    tables.embedded = embeddingRequired || outlineMetrics_->otmfsType != kRestrictedLicence;
    tables.subset = tables.embedded;
    tables.identity = IdentifyFontFile(data);
    // Compared before LoadTables, so that font data already loaded is not loaded again. This
    // record then has no tables to judge its style by, and the earlier one's serve.
    if (const std::optional<size_t> shared = FindSharedTables(*this, earlier)) {
        ChooseSimulation(earlier[*shared].tables);
        return shared;
    }
    LoadTables(data, embeddingRequired, tables);
    ChooseSimulation(tables);
    hasTrueTypeOutlines = !tables.hasCffTable;
    isSymbol = isSymbol || tables.symbolCodePage;
    if (isSymbol && tables.embedded && !tables.cffProgram) {
        SetSymbolRange(tables);
    }
    // Must follow SetSymbolRange, whose base moves the space: with 0xF000 it is looked for at
    // 0xF020.
    tables.lacksSpace = tables.usable && GlyphForChar(tables.codeBase + kSpace) == 0;
    return std::nullopt;
}

void PDFFont::ChooseSimulation(const FontTables& face) {
    simulation.bold = face.usable && LacksBold(face);
    simulation.italic = face.usable && LacksItalic(face);
}

void PDFFont::MeasureByteWidths() {
    constexpr size_t kFirstUpperByte = 0x80;

    GetCharWidths(0, codeWidths);
    winAnsiWidths = codeWidths;
    for (size_t code = kFirstUpperByte; code < winAnsiWidths.size() && !isSymbol; ++code) {
        // From here on a byte may stand for another character than the one of its number: 0x80 is
        // the euro sign, U+20AC. A symbol font keeps the widths of its raw codes.
        const std::string byte(1, static_cast<char>(code));
        winAnsiWidths[code] = CharWidth(platform::MultiByteToWideChar(platform::CodePage::Windows1252, byte).front());
    }
    defaultWidth = metrics.tmFixedPitch ? codeWidths[kSpace] : 0;
}

void PDFFont::GetCharWidths(char32_t first, std::span<int32_t> widths) const {
    if (!tables.usable) {
        const FontData data = OpenData();
        if (!platform::GetCharWidth32W(data.Context(), first, widths)) {
            std::ranges::fill(widths, 0);
        }
        return;
    }
    char32_t code = first;
    for (int32_t& width : widths) {
        // A symbol font is asked for the shifted character first, with a base of 0xF000 for 0xF041
        // when the code is 0x41, and for the code itself where that finds no glyph.
        const GlyphId symbol = isSymbol && code <= kLastByte ? GlyphForChar(SymbolBase(tables) + code) : 0;
        width = tables.GlyphWidth(symbol != 0 ? symbol : GlyphForChar(code));
        ++code;
    }
}

int32_t PDFFont::CharWidth(char32_t code) const {
    int32_t width = 0;
    GetCharWidths(code, {&width, 1});
    return width;
}

int32_t PDFFont::AddNewWidth(GlyphId glyph) {
    // AddWidth comes here only when the font has no fixed width and none is kept for the glyph.
    const int32_t width = tables.GlyphWidth(glyph);
    usedWidths.Add(glyph, width);
    return width;
}

void PDFFont::AddWidthAs(uint16_t code, GlyphId glyph) {
    // As in AddWidth, a fixed width leaves nothing to record for single codes.
    if (tables.fixedWidth == 0) {
        usedWidths.Add(code, tables.GlyphWidth(glyph));
    }
}

}  // namespace qd
