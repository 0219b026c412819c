#pragma once

#include <array>
#include <cstdint>

#include "support/bytes.h"

namespace qd {

// The RC4 stream cipher. The state gives away the key, so it is wiped on destruction.
class RC4State {
public:
    RC4State() { Reset(); }
    ~RC4State();

    RC4State(const RC4State&) = delete;
    RC4State& operator=(const RC4State&) = delete;

    // Runs the key schedule. An empty key leaves the identity permutation.
    void SetKey(Bytes key);
    void Reset() { SetKey({}); }

    // Encrypts, or decrypts, the next bytes of the message in place.
    void Encrypt(MutableBytes data);

private:
    uint8_t i_ = 0;
    uint8_t j_ = 0;
    std::array<uint8_t, 256> permutation_{};
};

}  // namespace qd
