#pragma once

#include "fonts/font_data.h"
#include "fonts/font_tables.h"

namespace qd {

// The value of OS/2 fsType that allows no embedding.
inline constexpr uint16_t kRestrictedLicence = 0x0002;

// Reads and checks the tables of an identified font. `tables.embedded` and `tables.subset` come in as wishes and are
// cleared where the licence or the state of the font is against them. A font that must be embedded then ends the
// export: with FontNotEmbeddable for its licence, with Failure for its state.
void LoadTables(const FontData& data, bool embeddingRequired, FontTables& tables);

}  // namespace qd
