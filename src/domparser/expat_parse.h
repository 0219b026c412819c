#pragma once

#include <string_view>

#include "domparser/block_builder.h"

namespace qd::dom {

// Parses any page that expat takes into `builder`, and gives the result code. Reads no outside entity or DTD, and
// limits what entities may grow to.
uint16_t ParseWithExpat(std::string_view text, BlockBuilder& builder);

}  // namespace qd::dom
