/*
 * Encrypts and decrypts with RC4: SetKey shuffles the permutation by the key and rewinds both
 * indices, and Encrypt carries on from there over as many calls as the message takes.
 */
#include "security/rc4.h"

#include <numeric>
#include <utility>

namespace qd {

RC4State::~RC4State() {
    SecureZero(this, sizeof *this);
}

void RC4State::SetKey(Bytes key) {
    i_ = 0;
    j_ = 0;
    std::iota(permutation_.begin(), permutation_.end(), uint8_t{0});
    // Leaves before the loop, whose remainder would otherwise divide by zero.
    if (key.empty()) {
        return;
    }
    uint8_t j = 0;
    for (size_t k = 0; k < permutation_.size(); ++k) {
        j = static_cast<uint8_t>(j + permutation_[k] + key[k % key.size()]);
        std::swap(permutation_[k], permutation_[j]);
    }
}

void RC4State::Encrypt(MutableBytes data) {
    // Copies stay in registers; the members would be reloaded after every byte stored.
    uint8_t i = i_;
    uint8_t j = j_;
    for (uint8_t& byte : data) {
        // The index is a byte, so it wraps from 255 to 0 and stays inside the table.
        const uint8_t first = permutation_[++i];
        j = static_cast<uint8_t>(j + first);
        const uint8_t second = permutation_[j];
        permutation_[i] = second;
        permutation_[j] = first;
        byte ^= permutation_[static_cast<uint8_t>(first + second)];
    }
    // Stored back so that the next call continues the key stream instead of repeating it.
    i_ = i;
    j_ = j;
}

}  // namespace qd
