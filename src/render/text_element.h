#pragma once

#include <string>
#include <vector>

#include "fonts/text_run_buffer.h"

namespace qd {

// What one text element is worked on in. The next one uses the same memory.
struct TextBuffers {
    std::string xList;
    std::vector<float> xs;
    std::vector<int32_t> advances;
    TextRunBuffer run;
};

}  // namespace qd
