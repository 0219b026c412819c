#pragma once

#include <cstdint>
#include <span>

namespace qd::platform {

// The SHA-1 digest of the bytes, from the system's cryptographic library. False when it has no memory to spare.
[[nodiscard]] bool CryptHashSha1(std::span<const uint8_t> bytes, std::span<uint8_t, 20> digest);

}  // namespace qd::platform
