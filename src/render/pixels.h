#pragma once

#include <cstdint>
#include <vector>

#include "support/bytes.h"

namespace qd {

inline constexpr int kGrayComponents = 1;
inline constexpr int kRgbComponents = 3;
inline constexpr int kCmykComponents = 4;

struct ImageFormat {
    // A row ends on a byte boundary.
    size_t RowSize() const { return (size_t{width} * components * bitDepth + 7) / 8; }

    uint32_t width = 0;
    uint32_t height = 0;
    int components = 0;
    int bitDepth = 0;
};

// A grey or RGB picture, laid out as PNG and PDF both have it.
struct Pixels {
    // Does nothing unless the samples have 16 bits.
    void ReduceToEightBits();
    // Fills `out`, which has three bytes for each pixel of a row.
    void ReadRgbRow(size_t y, MutableBytes out) const;

    ImageFormat format;
    std::vector<uint8_t> rows;
};

}  // namespace qd
