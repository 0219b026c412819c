#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/content.h"
#include "fonts/font_tables.h"
#include "fonts/used_widths.h"
#include "platform/fonts.h"

namespace qd {

class TextRunBuffer;

// How the codes of a run address a font. A font itself is of the kinds from Japan1 on, which need a Type0 font.
enum class FontKind {
    Symbol,   // One raw byte.
    WinAnsi,  // One byte.
    Japan1,   // These four: UCS-2 through a predefined CMap, the font not embedded.
    GB1,
    Korea1,
    CNS1,
    Glyphs,  // Glyph identifiers of the embedded font.
};

constexpr bool IsSingleByte(FontKind kind) {
    return kind == FontKind::Symbol || kind == FontKind::WinAnsi;
}

// A font object as pages name it: "/F" and the number. Both are 0 until it is first used.
struct FontResource {
    bool IsUsed() const { return number != 0; }

    uint32_t number = 0;
    ObjectNumber object;
};

// In glyph space.
struct FontDescriptor {
    uint32_t flags = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t capHeight = 0;
    int32_t stemV = 0;
    int32_t italicAngle = 0;  // In tenths of a degree.
    platform::FontBox box;
};

// The span of codes that a simple font must give widths for.
struct UsedCodes {
    void Add(uint16_t code);
    // Every code from the space on.
    void AddPrintable();

    uint16_t lowest = 0xFFFF;
    uint16_t highestByte = 0;  // The highest below 256.
};

inline constexpr int32_t kUnscaled = 100;

// One font in use: the platform's font, its tables and metrics, and what the font objects must declare at the end.
// Widths are in glyph space.
class PDFFont {
public:
    using ByteWidths = std::array<int32_t, 256>;

    // Takes the font that was made from `description`. `scaling` is in percent.
    PDFFont(HDC referenceDC, platform::OwnedFont font, const platform::LOGFONTW& description, int32_t scaling);

    // Reads metrics and tables. Where one of the `earlier` records has the same font data, settles no more than the
    // simulation and returns that record's index. Ends the export when a font that must be embedded cannot be.
    std::optional<size_t> Init(std::span<const PDFFont> earlier, bool embeddingRequired);
    // Leaves tables, widths and font objects to an earlier record; only handle, simulation and scaling count then.
    void SetDuplicateOf(size_t index);

    platform::HFONT Handle() const { return handle_.get(); }
    HDC ReferenceDC() const { return referenceDC_; }
    FontData OpenData() const { return {referenceDC_, Handle(), via_}; }

    // 0 for none.
    GlyphId GlyphForChar(char32_t code) const { return tables.cmap.GlyphForChar(code); }
    // Of the characters from `first` on.
    void GetCharWidths(char32_t first, std::span<int32_t> widths) const;
    int32_t CharWidth(char32_t code) const;
    // The glyph's width, which the font object will then declare.
    int32_t AddWidth(GlyphId glyph) {
        if (tables.fixedWidth != 0) {
            return tables.fixedWidth;
        }
        // Codes below the number of glyphs are the glyphs themselves, so the width kept for one is its glyph's.
        const std::optional<int32_t> kept =
            glyph < tables.unicodeOfGlyph.size() ? usedWidths.Find(glyph) : std::nullopt;
        return kept ? *kept : AddNewWidth(glyph);
    }
    // The same for a code that shows the glyph.
    void AddWidthAs(uint16_t code, GlyphId glyph);

    // Whether codes beyond the glyphs can show them: through the CID-to-glyph map, or as copies in the program.
    bool TakesExtraCodes() const { return hasTrueTypeOutlines || tables.cffTakesCopies; }

    // Gives the run its codes, widths and adjustments.
    void MapText(TextRunBuffer& run);

    std::string BaseFontName() const { return subsetPrefix + escapedName + styleSuffix; }

    platform::LOGFONTW key;
    int32_t requestedWidth;  // The horizontal scaling, in percent.
    Simulation simulation;
    std::optional<size_t> duplicateOf;

    platform::TEXTMETRICW metrics;
    FontTables tables;
    bool isSymbol = false;
    bool hasTrueTypeOutlines = false;
    ByteWidths codeWidths{};     // Of the first 256 characters.
    ByteWidths winAnsiWidths{};  // Of the characters that WinAnsi gives these codes.
    int32_t defaultWidth = 0;    // That of the space in a font of fixed pitch.
    FontDescriptor descriptor;

    std::string subsetPrefix;
    std::string escapedName;
    std::string styleSuffix;

    std::optional<FontKind> kind;
    UsedCodes usedCodes;
    UsedWidths usedWidths;
    // The glyph that stretches Arabic words, 0 for none. Known once text has been mapped.
    GlyphId kashidaGlyph = 0;

    // The font objects that are written at the end are those whose resource is used.
    FontResource simpleResource;
    FontResource type0Resource;
    FontResource fieldResource;  // Only of an embedded font.

    FontResource& TextResource(FontKind runKind) { return IsSingleByte(runKind) ? simpleResource : type0Resource; }

private:
    int32_t AddNewWidth(GlyphId glyph);
    void LoadTextMetrics();
    std::optional<size_t> LoadOutlineMetrics(std::span<const PDFFont> earlier, bool embeddingRequired);
    void ChooseSimulation(const FontTables& face);
    void MeasureByteWidths();

    // font_descriptor.cpp
    enum class Spaces { Escape, Remove };
    // Whether the key asks for a style that the face does not have.
    bool LacksBold(const FontTables& face) const;
    bool LacksItalic(const FontTables& face) const;
    void ComputeDescriptor();
    void BuildNames();
    void SetBaseFontName(std::u16string_view text, Spaces spaces);

    HDC referenceDC_;
    platform::OwnedFont handle_;
    FontData::Via via_ = FontData::Via::ReferenceDC;
    std::optional<platform::OUTLINETEXTMETRICW> outlineMetrics_;
};

}  // namespace qd
