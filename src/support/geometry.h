#pragma once

#include <cstdint>

#include "support/numbers.h"

namespace qd {

struct TwipPoint {
    bool operator==(const TwipPoint&) const = default;

    int32_t x = 0;
    int32_t y = 0;
};

struct TwipRect {
    int32_t Width() const { return ClampToInt(int64_t{right} - left); }
    // For the host's orientation, in which y grows downwards.
    int32_t Height() const { return ClampToInt(int64_t{bottom} - top); }

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

}  // namespace qd
