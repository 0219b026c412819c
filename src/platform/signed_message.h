#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/certificates.h"

// Detached PKCS #7 signatures with one signer, as DER.
namespace qd::platform {

enum class HashAlgorithm { Sha256, Sha1 };

enum class SignStatus {
    Signed,
    BadAlgorithm,  // The key cannot be used with this hash algorithm.
    Failed,
};

struct SignResult {
    SignStatus status = SignStatus::Failed;
    std::string message;
};

// Signs the concatenation of `pieces` with the context's key, without authenticated attributes, and includes the
// chain's certificates. With an EC key, two signatures of the same data differ in value and by a few bytes in size.
SignResult CryptSignMessage(PCCERT_CONTEXT signer, const CertificateChain& chain, HashAlgorithm algorithm,
                            std::span<const std::span<const uint8_t>> pieces);

// The signer's signature value (encryptedDigest).
std::optional<std::string> GetSignatureValue(std::span<const uint8_t> message);

// The same message, and the same signature value, with one more unauthenticated attribute of the signer.
// `type` is a dotted object identifier and `value` a DER SEQUENCE.
std::optional<std::string> AddUnauthenticatedAttribute(std::span<const uint8_t> message, const char* type,
                                                       std::span<const uint8_t> value);

}  // namespace qd::platform
