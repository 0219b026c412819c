#pragma once

#include <string>

#include "fonts/font_tables.h"

namespace qd {

// The CMap that leads from the used glyphs back to their text (ISO 32000-1, 9.10.3). Empty when none has any.
std::string BuildToUnicodeCMap(const FontTables& tables);

}  // namespace qd
