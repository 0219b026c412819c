#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fonts/cmap.h"
#include "fonts/font_identity.h"
#include "platform/owned.h"

namespace qd {

// Fonts are measured with an em of this many units, which is that of PDF glyph space.
inline constexpr int32_t kGlyphSpaceEm = 1000;

// The values of a font's tables that the filter needs, in font units, and what the document has used of the font.
struct FontTables {
    // Entries of `unicodeOfGlyph` that are no code point.
    static constexpr uint32_t kUnused = 0;
    static constexpr uint32_t kUsedWithoutUnicode = 0x1000000;
    static constexpr uint32_t kSequence = 0x2000000;  // Plus the sequence's position in `sequences`.

    int32_t ToGlyphSpace(int32_t fontUnits) const;
    // In glyph space. 0 when the font has no advances.
    int32_t GlyphWidth(GlyphId glyph) const;

    // The glyphs that characters were given so far. Setting fails beyond U+10FFFF; getting gives 0 for none.
    bool SetGlyph(char32_t code, GlyphId glyph);
    GlyphId GetGlyph(char32_t code) const;

    std::optional<FontIdentity> identity;

    // Each of these four holds only where the one before it does, except that a CFF program is never subset.
    bool usable = false;
    bool embedded = false;
    bool subset = false;
    bool cffProgram = false;

    // An embedded symbol font has its characters at `codeBase` plus their byte, for bytes up to `lastSymbolCode`.
    uint16_t codeBase = 0;
    uint16_t lastSymbolCode = 0;
    bool lacksSpace = false;  // There is no glyph for `codeBase` + 32.

    // head
    uint16_t unitsPerEm = 0;
    platform::FontBox box;
    bool longLocaOffsets = false;
    // maxp
    uint32_t numGlyphs = 0;
    // hhea and hmtx
    int16_t ascender = 0;
    int16_t descender = 0;
    uint32_t numberOfHMetrics = 0;
    std::vector<uint16_t> advances;
    int32_t fixedWidth = 0;  // In glyph space, when all glyphs have the same.
    // OS/2
    uint16_t fsSelection = 0;
    uint16_t usWeightClass = 0;
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
    int16_t sCapHeight = 0;
    bool symbolCodePage = false;
    // post: in degrees, as 16.16.
    std::optional<int32_t> italicAngle;
    // name
    std::u16string postScriptName;
    // CFF
    bool hasCffTable = false;
    std::vector<uint8_t> cffTable;  // When it is the program.
    // Whether the program can be written with copies of its glyphs, for codes of their own. Known once text has been
    // mapped.
    bool cffTakesCopies = false;

    Cmap cmap;

    // By glyph, `numGlyphs` entries once the font is in use. A glyph with an entry stays in the subset.
    std::vector<uint32_t> unicodeOfGlyph;
    // For each sequence of characters that one glyph stands for, a count and that many code points.
    std::vector<uint32_t> sequences;
    // Codes from the number of glyphs on, for a glyph that stands for another text than its own where shaping has
    // reordered the glyphs of a cluster. Each text is written as in `unicodeOfGlyph`.
    struct ExtraCode {
        GlyphId glyph;
        uint32_t text;
    };
    std::vector<ExtraCode> extraCodes;
    std::map<std::pair<GlyphId, std::u32string>, GlyphId> extraCodeOf;
    // By plane and place in it; a plane is null until it is first used. A font uses a few hundred places of a plane, so
    // a plane's memory is asked for already zeroed: the system gives pages that are never touched for nothing.
    using Plane = std::unique_ptr<GlyphId[], platform::FreeWith<std::free>>;
    std::array<Plane, 17> glyphOfChar;
};

}  // namespace qd
