#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "svg/color_triple.h"

namespace qd {

// The three components and an operator that takes them.
void AppendColor(std::string& out, const ColorTriple& color, std::string_view operation);

// The colour operators of paints, such as "#ff0000", kept for the texts written last: neighbouring shapes mostly share
// their paints. What they give depends on the text alone.
class PaintOperators {
public:
    explicit PaintOperators(std::string_view operation) : operation_(operation) {}

    // What AppendColor appends for the colour that the paint names.
    void Append(std::string& out, std::u16string_view paint);

private:
    struct Written {
        std::u16string paint;
        std::string operators;
        uint64_t lastUse = 0;  // 0 while the slot holds nothing.
    };

    std::string_view operation_;
    // Six: shapes that alternate between a colour and "none" would push the previous colour out of two, and a page's
    // few colours, or a chart's, come back again and again. The slots stay where they are, and the one used longest
    // ago is written over.
    std::array<Written, 6> recent_;
    uint64_t uses_ = 0;
};

}  // namespace qd
