#pragma once

#include <memory>
#include <string>

#include "platform/font_face.h"

namespace qd::platform {

struct FontMatch {
    std::shared_ptr<const FontFace> face;  // Null when no font is installed.
    std::u16string faceName;
};

// Safe on several threads. The first call reads the list of fonts, and a file stays open once it has been matched.
FontMatch MatchFont(const LOGFONTW& description);

}  // namespace qd::platform
