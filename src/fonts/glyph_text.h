#pragma once

#include <span>
#include <string_view>

#include "fonts/pdf_font.h"

namespace qd {

// Marks the glyphs of a cluster as used and gives those whose text the cluster makes plain that text, for readers that
// search or copy. A glyph stands for one text in the whole document: the first that it is given, until its own
// character stands alone for it.
void RegisterGlyphText(PDFFont& font, std::span<const GlyphId> glyphs, std::u16string_view text, bool rightToLeft);

// Whether the glyph stands for this one unit of text already, as most glyphs do once they are used: registering it
// again changes nothing. `unicodeOfGlyph` is the font tables' list.
inline bool StandsForUnit(std::span<const uint32_t> unicodeOfGlyph, GlyphId glyph, std::u16string_view text) {
    return text.size() == 1 && text.front() != FontTables::kUnused && glyph != 0 && glyph < unicodeOfGlyph.size() &&
           unicodeOfGlyph[glyph] == text.front();
}

struct RunGlyph;

// Gives the glyphs of a cluster codes that stand, in the glyphs' order, for the cluster's text, where the glyphs' own
// codes stand for other texts or none. Codes beyond the glyphs show the glyphs through the font's CID-to-glyph map.
void SpreadClusterText(PDFFont& font, std::span<RunGlyph> glyphs, std::u16string_view text);

// Gives the glyphs of a right-to-left cluster codes that stand, in the order in which they are shown, for the cluster's
// text: the first for the first character, and so on, the last for the rest. Glyphs beyond the characters stand for
// nothing.
void GiveReadingTexts(PDFFont& font, std::span<RunGlyph> glyphs, std::span<const size_t> shownOrder,
                      std::u16string_view text);

// Whether readers that take the glyphs' texts in reading order get this text from them.
bool ReadsBackAs(const FontTables& tables, std::span<const GlyphId> glyphs, std::u16string_view text, bool rightToLeft);

// Whether readers that take these codes in this order, extra codes among them, get this text from them. Codes that
// stand for nothing beyond a cluster's characters count for nothing.
bool ShownCodesReadBackAs(const FontTables& tables, std::span<const GlyphId> codes, std::u16string_view text);

// A damaged font may give glyphs beyond those that it counts: they are no glyphs of its subset and can have no text,
// so they show nothing, as glyph 0 does for a character that the font lacks.
inline GlyphId ShownGlyph(std::span<const uint32_t> unicodeOfGlyph, GlyphId glyph) {
    return glyph < unicodeOfGlyph.size() ? glyph : 0;
}

// Marks a glyph as used for the character that the font maps to it. Of two such characters it keeps the first, or the
// one from ASCII: otherwise a single soft hyphen would turn every later hyphen into one.
void RegisterOwnCharacter(PDFFont& font, GlyphId glyph, char32_t character);

}  // namespace qd
