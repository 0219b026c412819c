#pragma once

namespace qd {

// What a component written as a byte is divided by.
inline constexpr float kFullColorComponent = 255;

// Each component runs from 0 to 1, though nothing clamps it.
struct ColorTriple {
    bool operator==(const ColorTriple&) const = default;

    float blue = 0;
    float green = 0;
    float red = 0;
};

}  // namespace qd
