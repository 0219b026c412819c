#pragma once

#include <span>
#include <string_view>

#include "fonts/pdf_font.h"

namespace qd {

// Marks the glyphs of a cluster as used and shares out its text among them, for readers that search or copy. A glyph
// stands for one text in the whole document: the first that it is given.
void RegisterGlyphText(PDFFont& font, std::span<const GlyphId> glyphs, std::u16string_view text, bool rightToLeft);

}  // namespace qd
