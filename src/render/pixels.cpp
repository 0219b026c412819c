/*
 * Samples of 1 to 16 bits are read as bytes, either to shrink 16-bit rows in place or to fill one
 * RGB row.
 */
#include "render/pixels.h"

namespace qd {
namespace {

constexpr int kByteDepth = 8;
constexpr int kWordDepth = 16;

// Sample `index` of a row, scaled to a byte.
uint8_t SampleAt(Bytes row, size_t index, int bitDepth) {
    const size_t bit = index * bitDepth;
    const uint8_t byte = row[bit / kByteDepth];
    if (bitDepth >= kByteDepth) {
        // Of 16 bits, the high byte comes first and is kept.
        return byte;
    }
    const unsigned largest = (1U << bitDepth) - 1;
    // At 2 bits, sample 1 is shifted down by 8 - 2 - 2 = 4; a value of 2 gives 2 * 255 / 3 = 170.
    return (byte >> (kByteDepth - bitDepth - bit % kByteDepth) & largest) * UINT8_MAX / largest;
}

}  // namespace

void Pixels::ReduceToEightBits() {
    if (format.bitDepth != kWordDepth) {
        return;
    }
    const size_t samples = rows.size() / 2;
    for (size_t i = 0; i < samples; ++i) {
        // Reads at 2 * i, never behind the write, so no unread sample is lost.
        rows[i] = SampleAt(rows, i, kWordDepth);
    }
    rows.resize(samples);
    format.bitDepth = kByteDepth;
}

void Pixels::ReadRgbRow(size_t y, MutableBytes out) const {
    const Bytes row = Bytes(rows).subspan(y * format.RowSize(), format.RowSize());
    const bool gray = format.components == kGrayComponents;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = SampleAt(row, gray ? i / kRgbComponents : i, format.bitDepth);
    }
}

}  // namespace qd
