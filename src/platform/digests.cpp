#include "platform/digests.h"

#include <openssl/evp.h>

#include "platform/openssl_support.h"

namespace qd::platform {

bool CryptHashSha1(std::span<const uint8_t> bytes, std::span<uint8_t, 20> digest) {
    const ErrorQueueScope errors;
    unsigned int size = 0;
    return EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) == 1 &&
           size == digest.size();
}

}  // namespace qd::platform
