#pragma once

#include <array>
#include <cstdint>

#include "security/hash.h"
#include "support/bytes.h"

namespace qd {

// A TimeStampReq (RFC 3161, 2.4.1) in DER, with a SHA-1 imprint and a nonce, that asks for the authority's certificate.
class TimestampRequest {
public:
    // The first eight bytes of the seed start the series of nonces.
    explicit TimestampRequest(const Md5Digest& nonceSeed);

    // Makes this the request for a signature value, with the next nonce.
    void Prepare(Bytes signatureValue);

    Bytes Encoded() const { return der_; }
    Bytes Imprint() const;
    Bytes Nonce() const;

private:
    void SetNonce(const Md5Digest& seed);

    std::array<uint8_t, 53> der_;
};

}  // namespace qd
