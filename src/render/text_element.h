#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fonts/text_run_buffer.h"

namespace qd {

// The font that a text element's request was given.
struct ChosenFont {
    std::u16string families;  // As the request gave them.
    bool bold = false;
    bool italic = false;
    int32_t characterScaling = 0;
    std::u16string face;
    std::optional<size_t> record;  // Nothing until a request has been given a font.
};

// What one text element is worked on in. The next one uses the same memory.
struct TextBuffers {
    ChosenFont lastFont;
    std::string xList;
    std::vector<float> xs;
    std::vector<int32_t> advances;
    TextRunBuffer run;
};

}  // namespace qd
