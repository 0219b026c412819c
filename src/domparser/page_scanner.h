#pragma once

#include <string_view>

#include "domparser/block_builder.h"

namespace qd::dom {

// Reads the plain pages that hosts send straight into `builder`, and declines anything else: a page that it takes,
// expat takes too and turns into the same block. After a refusal the builder holds a part of a block, to be
// cleared. Throws std::bad_alloc.
bool ScanPage(std::string_view text, BlockBuilder& builder);

}  // namespace qd::dom
