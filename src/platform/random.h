#pragma once

#include <cstdint>
#include <span>

namespace qd::platform {

// Fills the bytes from a cryptographic source. False when the system has none to give.
[[nodiscard]] bool CryptGenRandom(std::span<uint8_t> bytes);

}  // namespace qd::platform
