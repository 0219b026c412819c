/*
 * Signs data into detached PKCS #7 messages, and reads or extends messages already encoded.
 * Signing opens an unfinished message, gives it a signer and certificates, runs the data through a
 * digest and only then encodes it as DER. The other two entry points decode DER and work on its
 * first signer.
 */
#include "platform/signed_message.h"

#include <openssl/pkcs7.h>

#include <algorithm>

#include "platform/certificate_context.h"

namespace qd::platform {
namespace {

using Message = Owned<PKCS7, PKCS7_free>;

// PKCS7_PARTIAL leaves the message open, so that the signer, the certificates and the data can
// follow. PKCS7_NOCERTS stops OpenSSL from adding the signer's certificate itself, so the chain
// alone decides what is embedded.
constexpr int kSigningFlags = PKCS7_DETACHED | PKCS7_BINARY | PKCS7_NOATTR | PKCS7_NOCERTS | PKCS7_PARTIAL;

// The message takes its own reference to each certificate, so the local one can be let go. An
// empty chain succeeds and adds nothing.
bool AddCertificates(PKCS7* message, const CertificateChain& chain) {
    for (const std::string& der : chain) {
        const Owned<X509, X509_free> certificate(
            FromDer({reinterpret_cast<const uint8_t*>(der.data()), der.size()}, d2i_X509));
        if (!certificate || PKCS7_add_certificate(message, certificate.get()) != 1) {
            return false;
        }
    }
    return true;
}

bool DigestAndSign(PKCS7* message, std::span<const std::span<const uint8_t>> pieces) {
    // BIO lengths are ints, and a document may be longer.
    constexpr size_t kMaxWrite = size_t{1} << 30;
    // The signer must be in the message by now: PKCS7_dataInit sets up digests for the algorithms
    // that the message already lists.
    const Owned<BIO, BIO_free_all> digest(PKCS7_dataInit(message, nullptr));
    if (!digest) {
        return false;
    }
    for (std::span<const uint8_t> rest : pieces) {
        while (!rest.empty()) {
            // A piece of 2.5 GiB goes in as 1, 1 and 0.5 GiB. The loop moves on by what was taken,
            // which may be less than was offered.
            const int written =
                BIO_write(digest.get(), rest.data(), static_cast<int>(std::min(rest.size(), kMaxWrite)));
            if (written <= 0) {
                return false;
            }
            rest = rest.subspan(static_cast<size_t>(written));
        }
    }
    return PKCS7_dataFinal(message, digest.get()) == 1;
}

// The signer belongs to the message and must not outlive it. Without signers the result is null.
PKCS7_SIGNER_INFO* FirstSigner(const Message& message) {
    return sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(message.get()), 0);
}

}  // namespace

SignResult CryptSignMessage(PCCERT_CONTEXT signer, const CertificateChain& chain, HashAlgorithm algorithm,
                            std::span<const std::span<const uint8_t>> pieces) {
    const ErrorQueueScope errors;
    const auto context = FindCertificateContext(signer);
    if (!context) {
        return {};
    }
    if (context->sha1Only && algorithm != HashAlgorithm::Sha1) {
        return {SignStatus::BadAlgorithm, {}};
    }
    const EVP_MD* const hash = algorithm == HashAlgorithm::Sha1 ? EVP_sha1() : EVP_sha256();
    const Message message(PKCS7_sign(nullptr, nullptr, nullptr, nullptr, kSigningFlags));
    if (!message ||
        PKCS7_sign_add_signer(message.get(), context->certificate.get(), context->key.get(), hash, kSigningFlags) ==
            nullptr ||
        !AddCertificates(message.get(), chain) || !DigestAndSign(message.get(), pieces)) {
        return {};
    }
    return {SignStatus::Signed, ToDer(*message, i2d_PKCS7)};
}

std::optional<std::string> GetSignatureValue(std::span<const uint8_t> message) {
    const ErrorQueueScope errors;
    const Message decoded(FromDer(message, d2i_PKCS7));
    const PKCS7_SIGNER_INFO* const signer = FirstSigner(decoded);
    if (signer == nullptr || ASN1_STRING_length(signer->enc_digest) <= 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(signer->enc_digest)),
                       static_cast<size_t>(ASN1_STRING_length(signer->enc_digest)));
}

std::optional<std::string> AddUnauthenticatedAttribute(std::span<const uint8_t> message, const char* type,
                                                       std::span<const uint8_t> value) {
    const ErrorQueueScope errors;
    const Message decoded(FromDer(message, d2i_PKCS7));
    PKCS7_SIGNER_INFO* const signer = FirstSigner(decoded);
    // Unauthenticated attributes lie outside what the signature covers, so it stays valid. The
    // value is copied into the message.
    if (signer == nullptr || X509at_add1_attr_by_txt(&signer->unauth_attr, type, V_ASN1_SEQUENCE, value.data(),
                                                     static_cast<int>(value.size())) == nullptr) {
        return std::nullopt;
    }
    return ToDer(*decoded, i2d_PKCS7);
}

}  // namespace qd::platform
