#pragma once

#include <optional>

#include "render/pixels.h"

namespace qd {

// A palette becomes 8-bit RGB, and transparency is flattened onto the file's own background colour or onto white.
// Nothing for a file that is damaged.
std::optional<Pixels> DecodePNG(Bytes file);

}  // namespace qd
