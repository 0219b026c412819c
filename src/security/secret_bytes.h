#pragma once

#include <array>
#include <cstdint>

#include "support/bytes.h"

namespace qd {

// Bytes of a password or a key, wiped when they go out of scope.
template <size_t Size>
struct SecretBytes : std::array<uint8_t, Size> {
    ~SecretBytes() { SecureZero(this->data(), Size); }
};

}  // namespace qd
