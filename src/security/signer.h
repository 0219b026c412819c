#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/signed_message.h"
#include "security/timestamp_request.h"
#include "support/bytes.h"

namespace qd {

// Makes the detached PKCS #7 signatures of one certificate, with a timestamp when there is a server's address, and
// knows how much room they need. Failures throw Result::SigningFailed or Result::TimestampFailed.
class Signer {
public:
    // The certificate stays the host's.
    Signer(PCCERT_CONTEXT certificate, std::u16string timestampAddress, const Md5Digest& nonceSeed);

    // From the certificate's subject; either may be empty.
    const std::u16string& SubjectName() const { return name_; }
    const std::u16string& Location() const { return location_; }

    // The bytes to set aside for a signature.
    size_t Room() const { return room_; }

    // Nothing when the signature exceeds the room; Room() has then grown to what it needs.
    std::optional<std::string> Sign(std::span<const Bytes> ranges);

private:
    size_t MeasureTrialSignature();
    size_t RoomBeforeTimestamp(size_t signatureSize) const;
    std::string AddTimestamp(const std::string& signature);

    PCCERT_CONTEXT certificate_;
    platform::CertificateChain chain_;
    platform::HashAlgorithm algorithm_ = platform::HashAlgorithm::Sha256;
    std::u16string name_;
    std::u16string location_;
    std::u16string timestampAddress_;
    TimestampRequest timestampRequest_;
    size_t room_ = 0;
};

}  // namespace qd
