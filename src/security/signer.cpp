/*
 * Makes a signature for given byte ranges and keeps track of the room it needs. The constructor
 * signs a trial message, which settles the hash algorithm and the first estimate. Sign then makes
 * the real signature, adds a timestamp if there is an address, and returns it only if it fits.
 * Otherwise it raises the room, and the caller has to widen the document's slot and sign again,
 * because the ranges have changed.
 */
#include "security/signer.h"

#include <array>
#include <utility>

#include "security/timestamp_client.h"
#include "support/errors.h"

namespace qd {
namespace {

using platform::CertificateName;
using platform::SignStatus;

// The size of an EC signature varies by a few bytes.
constexpr size_t kSpareRoom = 20;
// Only an estimate: a larger token costs another round, in which Sign knows the size it measured.
constexpr size_t kExpectedTokenSize = 4200;
constexpr const char* kTimestampTokenAttribute = "1.2.840.113549.1.9.16.2.14";

template <typename T>
T OrSignatureError(std::optional<T> value) {
    if (!value) {
        ThrowError(Result::SigningFailed);
    }
    return std::move(*value);
}

std::string MessageOf(platform::SignResult result) {
    if (result.status != SignStatus::Signed) {
        ThrowError(Result::SigningFailed);
    }
    return std::move(result.message);
}

}  // namespace

Signer::Signer(PCCERT_CONTEXT certificate, std::u16string timestampAddress, const Md5Digest& nonceSeed)
    : certificate_(certificate),
      chain_(platform::CertGetCertificateChain(certificate)),
      name_(OrSignatureError(platform::CertGetNameStringW(certificate, CertificateName::SimpleDisplay))),
      location_(OrSignatureError(platform::CertGetNameStringW(certificate, CertificateName::Locality))),
      timestampAddress_(std::move(timestampAddress)),
      timestampRequest_(nonceSeed) {
    // Comes last, since the trial needs the certificate's chain and the estimate depends on the
    // timestamp address.
    room_ = RoomBeforeTimestamp(MeasureTrialSignature());
}

std::optional<std::string> Signer::Sign(std::span<const Bytes> ranges) {
    std::string signature = MessageOf(platform::CryptSignMessage(certificate_, chain_, algorithm_, ranges));
    // Tested before the timestamp, so that no server is asked about a signature that will be
    // thrown away. Without an address, a trial of 2000 bytes gives a room of 2020; a signature of
    // 2030 is then refused and raises it to 2050.
    if (signature.size() > room_) {
        room_ = RoomBeforeTimestamp(signature.size());
        return std::nullopt;
    }
    if (!timestampAddress_.empty()) {
        signature = AddTimestamp(signature);
    }
    // Only a timestamp can have made the signature outgrow the room here. The new room follows the
    // measured size instead of the estimate.
    if (signature.size() > room_) {
        room_ = signature.size() + kSpareRoom;
        return std::nullopt;
    }
    return signature;
}

// Also settles the hash algorithm: older keys cannot be used with SHA-256.
size_t Signer::MeasureTrialSignature() {
    static constexpr std::array<uint8_t, 4> kTrialMessage{};
    // A detached signature does not contain the message, so a few bytes are enough to learn its
    // size.
    const std::array<Bytes, 1> trial{kTrialMessage};
    platform::SignResult result = platform::CryptSignMessage(certificate_, chain_, algorithm_, trial);
    if (result.status == SignStatus::BadAlgorithm) {
        // Stays in force for the real signatures, so that they match the size measured here.
        algorithm_ = platform::HashAlgorithm::Sha1;
        result = platform::CryptSignMessage(certificate_, chain_, algorithm_, trial);
    }
    return MessageOf(std::move(result)).size();
}

size_t Signer::RoomBeforeTimestamp(size_t signatureSize) const {
    return signatureSize + (timestampAddress_.empty() ? kSpareRoom : kExpectedTokenSize);
}

// The token vouches for one signature value, so it goes into this very signature: an EC key never signs twice alike.
std::string Signer::AddTimestamp(const std::string& signature) {
    timestampRequest_.Prepare(AsBytes(OrSignatureError(platform::GetSignatureValue(AsBytes(signature)))));
    const std::optional<std::string> token = RequestTimestamp(timestampAddress_, timestampRequest_);
    // A missing token fails the export instead of leaving a signature without its timestamp.
    if (!token) {
        ThrowError(Result::TimestampFailed);
    }
    // Unauthenticated attributes lie outside what the signature covers, so adding one leaves it
    // valid.
    return OrSignatureError(
        platform::AddUnauthenticatedAttribute(AsBytes(signature), kTimestampTokenAttribute, AsBytes(*token)));
}

}  // namespace qd
