#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qd::platform {

// The elements, each with its tag and length, of the DER SEQUENCE at the start of `der`. They point into `der`.
// Empty when there is no such SEQUENCE, or an element reaches past its end.
std::vector<std::span<const uint8_t>> DecodeSequence(std::span<const uint8_t> der);

// The DER INTEGER at the start of `der`, if it fits 32 bits.
std::optional<int32_t> DecodeInteger(std::span<const uint8_t> der);

}  // namespace qd::platform
