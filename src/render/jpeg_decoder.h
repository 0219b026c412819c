#pragma once

#include <optional>

#include "render/pixels.h"

namespace qd {

// A four-component picture as 8-bit RGB, its inks mixed without a colour profile. A file with an Adobe marker holds its
// inks inverted. Nothing for a file that is damaged, that ends early, or whose rows would take more than such a file
// can hold.
std::optional<Pixels> DecodeCmykJPEG(Bytes file, bool invertedInks);

}  // namespace qd
