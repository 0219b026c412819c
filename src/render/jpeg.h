#pragma once

#include <optional>
#include <vector>

#include "render/pixels.h"

namespace qd {

struct JpegInfo {
    ImageFormat format;
    bool hasAdobeMarker = false;
};

// What the file's header says. Nothing when it has no frame header, or an empty frame.
std::optional<JpegInfo> GetJPEGInfo(Bytes file);

// A baseline RGB JPEG at a quality from 1 to 100. Nothing when the encoder fails, as it does for very large pictures.
std::optional<std::vector<uint8_t>> EncodeJPEG(const Pixels& pixels, int quality);

}  // namespace qd
