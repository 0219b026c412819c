#pragma once

#include <optional>

#include "render/pixels.h"

namespace qd {

// What decoding one picture may cost: its rows, and all that libjpeg keeps while it makes them.
inline constexpr size_t kPictureMemoryLimit = size_t{256} << 20;

// Whether libjpeg reads the frame header, and the file goes on to the start of its first scan. Readers draw such a file
// as it is, padding a scan that breaks off.
bool HasReadableJpegHeader(Bytes file);

// A four-component picture as 8-bit RGB, its inks mixed without a colour profile. A file with an Adobe marker holds its
// inks inverted. Nothing for a file that is damaged, that ends early, or whose decoding would cost more than
// kPictureMemoryLimit.
std::optional<Pixels> DecodeCmykJPEG(Bytes file, bool invertedInks);

}  // namespace qd
