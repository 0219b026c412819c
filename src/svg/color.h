#pragma once

#include <string_view>

#include "svg/color_triple.h"

namespace qd {

// rgb(), hsl(), hexadecimal notation or a keyword. Any other text is white, "none" included.
ColorTriple ParseColor(std::string_view text);

// "#rgb" or "#rrggbb"; other lengths are black. A component that begins with no hexadecimal digit ends the export.
ColorTriple ParseHexColor(std::string_view text);

ColorTriple HSLToRGB(std::string_view text);

}  // namespace qd
