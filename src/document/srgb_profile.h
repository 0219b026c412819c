#pragma once

#include "support/bytes.h"

namespace qd {

// The ICC version 2 display profile of sRGB, as the data of a FlateDecode stream.
Bytes CompressedSrgbProfile();

}  // namespace qd
