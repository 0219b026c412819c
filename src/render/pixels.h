#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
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

// Leaves the bytes that `resize` adds as they are: the decoders write every byte of a row, so zeroing megabytes of
// rows first would be work thrown away.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
    template <typename U>
    void construct(U* at) noexcept {  // NOLINT(readability-identifier-naming): the name that containers call.
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments) {  // NOLINT(readability-identifier-naming)
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

using UnfilledBytes = std::vector<uint8_t, UnfilledAllocator<uint8_t>>;

// A grey or RGB picture, laid out as PNG and PDF both have it.
struct Pixels {
    // Does nothing unless the samples have 16 bits.
    void ReduceToEightBits();
    // Fills `out`, which has three bytes for each pixel of a row.
    void ReadRgbRow(size_t y, MutableBytes out) const;

    ImageFormat format;
    UnfilledBytes rows;
};

}  // namespace qd
