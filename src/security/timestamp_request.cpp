#include "security/timestamp_request.h"

#include <algorithm>

namespace qd {
namespace {

constexpr size_t kImprintOffset = 20;
constexpr size_t kImprintSize = 20;
constexpr size_t kNonceOffset = 42;
constexpr size_t kNonceSize = 8;

// clang-format off
constexpr auto kTemplate = std::to_array<uint8_t>({
    0x30, 0x33,                                                        // TimeStampReq
    0x02, 0x01, 0x01,                                                  //   version 1
    0x30, 0x21,                                                        //   messageImprint
    0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00,  //     SHA-1, NULL parameters
    0x04, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //     hashedMessage
    0x02, 0x08, 0, 0, 0, 0, 0, 0, 0, 0,                                //   nonce
    0x01, 0x01, 0xFF,                                                  //   certReq TRUE
});
// clang-format on

}  // namespace

TimestampRequest::TimestampRequest(const Md5Digest& nonceSeed) : der_(kTemplate) {
    SetNonce(nonceSeed);
}

void TimestampRequest::Prepare(Bytes signatureValue) {
    std::ranges::copy(Sha1(signatureValue), der_.begin() + kImprintOffset);
    SetNonce(Md5(der_));
    // A positive DER integer has its top bit clear and no leading zero byte; servers reject any other nonce.
    constexpr uint8_t kWithoutSignBit = 0x7F;
    uint8_t& first = der_[kNonceOffset];
    first = std::max<uint8_t>(first & kWithoutSignBit, 1);
}

Bytes TimestampRequest::Imprint() const {
    return Encoded().subspan(kImprintOffset, kImprintSize);
}

Bytes TimestampRequest::Nonce() const {
    return Encoded().subspan(kNonceOffset, kNonceSize);
}

void TimestampRequest::SetNonce(const Md5Digest& seed) {
    std::copy_n(seed.begin(), kNonceSize, der_.begin() + kNonceOffset);
}

}  // namespace qd
