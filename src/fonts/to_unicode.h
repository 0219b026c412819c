#pragma once

#include <span>
#include <string>

#include "fonts/font_tables.h"

namespace qd {

// The text that the code of a glyph stands for. Empty where it has none.
std::span<const uint32_t> TextOfGlyph(const FontTables& tables, size_t glyph);

// The CMap that leads from the used glyphs back to their text (ISO 32000-1, 9.10.3). Empty when none has any.
std::string BuildToUnicodeCMap(const FontTables& tables);

}  // namespace qd
