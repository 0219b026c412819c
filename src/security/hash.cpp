/*
 * Computes MD5 and SHA-1 digests over input that may come in pieces. Update gathers bytes into
 * 64-byte blocks and runs the transform of the chosen kind on each full one, which folds the block
 * into the chaining values. Final pads through Update as well, then writes out the chaining values
 * and resets the context for another message. The free functions hash a whole message in one call.
 */
#include "security/hash.h"

#include <algorithm>
#include <bit>

#include "platform/digests.h"
#include "security/md5_sines.h"
#include "support/byte_reader.h"

namespace qd {
namespace {

using ChainingValues = HashContext::ChainingValues;

void Md5Transform(ChainingValues& chain, Bytes block) {
    constexpr std::array kRotations = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
    const ByteReader words(block, std::endian::little);
    uint32_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
#pragma GCC unroll 64
    for (size_t step = 0; step < kMd5Sines.size(); ++step) {
        const size_t round = step / 16;
        const std::array mix = {(b & c) | (~b & d), (d & b) | (~d & c), b ^ c ^ d, c ^ (b | ~d)};
        // Reducing by 16 below makes the running step number serve in all rounds: step 17 reads
        // word (5 * 17 + 1) % 16 = 6, at byte 24.
        const std::array word = {step, 5 * step + 1, 3 * step + 5, 7 * step};
        const uint32_t sum = a + mix[round] + kMd5Sines[step] + words.U32(word[round] % 16 * 4);
        a = d;
        d = c;
        c = b;
        // Here b still holds its old value, already copied to c, and sum was taken before a
        // changed.
        b += std::rotl(sum, kRotations[round * 4 + step % 4]);
    }
    chain = {chain[0] + a, chain[1] + b, chain[2] + c, chain[3] + d};
}

void Sha1Transform(ChainingValues& chain, Bytes block) {
    constexpr std::array<uint32_t, 4> kRoundConstants = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    const ByteReader words(block, std::endian::big);
    std::array<uint32_t, 80> w;
    auto [a, b, c, d, e] = chain;
#pragma GCC unroll 80
    for (size_t t = 0; t < w.size(); ++t) {
        w[t] = t < 16 ? words.U32(t * 4) : std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        const std::array mix = {(b & c) | (~b & d), b ^ c ^ d, (b & c) | (b & d) | (c & d), b ^ c ^ d};
        const uint32_t sum = std::rotl(a, 5) + mix[t / 20] + e + kRoundConstants[t / 20] + w[t];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = sum;
    }
    chain = {chain[0] + a, chain[1] + b, chain[2] + c, chain[3] + d, chain[4] + e};
}

// MD5 stores its numbers with the low byte first, SHA-1 with the high byte first.
void Store(uint64_t value, MutableBytes out, HashContext::Kind kind) {
    for (size_t i = 0; i < out.size(); ++i) {
        out[kind == HashContext::Kind::Md5 ? i : out.size() - 1 - i] = static_cast<uint8_t>(value >> 8 * i);
    }
}

}  // namespace

void HashContext::Reset() {
    Wipe();
    // Both kinds start from these values; MD5 uses just the first four.
    chain_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    length_ = 0;
}

void HashContext::Update(Bytes bytes) {
    while (!bytes.empty()) {
        // The length also gives the fill, since a full block is transformed at once: with 60 bytes
        // held, 10 more split into 4 and 6.
        const size_t fill = length_ % kBlockSize;
        const size_t taken = std::min(bytes.size(), kBlockSize - fill);
        std::copy_n(bytes.begin(), taken, block_.begin() + fill);
        bytes = bytes.subspan(taken);
        length_ += taken;
        if (fill + taken == kBlockSize) {
            (kind_ == Kind::Md5 ? Md5Transform : Sha1Transform)(chain_, block_);
        }
    }
}

void HashContext::Final(MutableBytes digest) {
    static constexpr std::array<uint8_t, kBlockSize> kPadding = {0x80};
    std::array<uint8_t, sizeof(uint64_t)> bitCount{};
    // Taken before the padding goes through Update, which raises length_.
    Store(length_ * 8, bitCount, kind_);
    // Pads by 1 to 64 bytes, so that the 8-byte count ends a block: 3 bytes of message get 53,
    // while 56 get 64 and spill into a second block.
    Update(Bytes(kPadding).first(kBlockSize - (length_ + bitCount.size()) % kBlockSize));
    Update(bitCount);
    for (size_t word = 0; word < digest.size() / sizeof(uint32_t); ++word) {
        Store(chain_[word], digest.subspan(word * sizeof(uint32_t), sizeof(uint32_t)), kind_);
    }
    Reset();
}

void HashContext::Hash(MutableBytes digest, Bytes message) {
    Reset();
    Update(message);
    Final(digest);
}

void HashContext::Wipe() {
    SecureZero(block_.data(), sizeof block_);
    SecureZero(chain_.data(), sizeof chain_);
}

Md5Digest Md5(Bytes message) {
    Md5Digest digest;
    HashContext(HashContext::Kind::Md5).Hash(digest, message);
    return digest;
}

Sha1Digest Sha1(Bytes message) {
    // The system's library hashes several times as fast as our own code, which serves where it cannot.
    Sha1Digest digest;
    if (!platform::CryptHashSha1(message, digest)) {
        HashContext(HashContext::Kind::Sha1).Hash(digest, message);
    }
    return digest;
}

}  // namespace qd
