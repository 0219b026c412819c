#pragma once

#include <optional>
#include <vector>

#include "fonts/font_data.h"
#include "fonts/font_tables.h"

namespace qd {

// A TrueType font with the outlines of the used glyphs alone, after marking as used what those are composed of. Every
// glyph keeps its number. Nothing when the font is too damaged for that.
std::optional<std::vector<uint8_t>> BuildSubset(const FontData& data, FontTables& tables);

}  // namespace qd
