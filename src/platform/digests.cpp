#include "platform/digests.h"

// SHA-1's own functions need none of the library's configuration and providers. Its general digest interface loads
// them on first use, at several times the cost of hashing the tables of the fonts of a document.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "platform/openssl_support.h"

namespace qd::platform {

bool CryptHashSha1(std::span<const uint8_t> bytes, std::span<uint8_t, 20> digest) {
    static_assert(digest.size() == SHA_DIGEST_LENGTH);
#ifndef OPENSSL_NO_DEPRECATED_3_0
    SHA_CTX context;
    return SHA1_Init(&context) == 1 && SHA1_Update(&context, bytes.data(), bytes.size()) == 1 &&
           SHA1_Final(digest.data(), &context) == 1;
#else
    const ErrorQueueScope errors;
    unsigned int size = 0;
    return EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) == 1 &&
           size == digest.size();
#endif
}

}  // namespace qd::platform
