#pragma once

#include <string>
#include <string_view>

#include "svg/color_triple.h"

namespace qd {

// The three components and an operator that takes them.
void AppendColor(std::string& out, const ColorTriple& color, std::string_view operation);

}  // namespace qd
