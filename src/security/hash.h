#pragma once

#include <array>

#include "support/bytes.h"

namespace qd {

using Md5Digest = std::array<uint8_t, 16>;
using Sha1Digest = std::array<uint8_t, 20>;

// MD5 (RFC 1321) or SHA-1 (FIPS 180-4) of a message that arrives in pieces. Wipes its state when it ends.
class HashContext {
public:
    enum class Kind { Md5, Sha1 };

    explicit HashContext(Kind kind = Kind::Md5) : kind_(kind) { Reset(); }
    ~HashContext() { Wipe(); }
    HashContext(const HashContext&) = delete;
    HashContext& operator=(const HashContext&) = delete;

    void Reset();
    void Update(Bytes bytes);
    // Fills `digest`, which has the kind's size, and starts a new message.
    void Final(MutableBytes digest);
    void Hash(MutableBytes digest, Bytes message);

    using ChainingValues = std::array<uint32_t, 5>;
    static constexpr size_t kBlockSize = 64;

private:
    void Wipe();

    Kind kind_;
    std::array<uint8_t, kBlockSize> block_{};
    ChainingValues chain_{};
    uint64_t length_ = 0;
};

Md5Digest Md5(Bytes message);
Sha1Digest Sha1(Bytes message);

}  // namespace qd
