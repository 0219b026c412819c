/*
 * Checks that a timestamp reply belongs to a request and hands back the token inside it. The
 * status must be granted; then the token is unwrapped layer by layer, from the signed data to its
 * encapsulated content to the octet string with the timestamp's details, whose imprint and nonce
 * are compared with the request's. A missing or unexpected layer becomes empty bytes, which go
 * through the next decoding step instead of being reported on their own. The result is a view into
 * the reply and lives only as long as its bytes.
 */
#include "security/timestamp_reply.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/der_decoding.h"
#include "security/der.h"

namespace qd {
namespace {

using platform::DecodeInteger;
using platform::DecodeSequence;

constexpr std::string_view kSignedDataType = "1.2.840.113549.1.7.2";
constexpr std::string_view kTstInfoType = "1.2.840.113549.1.9.16.1.4";
constexpr std::string_view kSha1Algorithm = "1.3.14.3.2.26";
constexpr int32_t kStatusGranted = 0;

bool StartsWith(Bytes bytes, Bytes prefix) {
    // The size test comes first because first() needs a count within the span.
    return bytes.size() >= prefix.size() && std::ranges::equal(bytes.first(prefix.size()), prefix);
}

bool IsGranted(Bytes statusInfo) {
    const std::vector<Bytes> fields = DecodeSequence(statusInfo);
    // Status 1, granted with modifications, is refused too. A status that is no integer gives an
    // empty optional, which equals no number.
    return !fields.empty() && DecodeInteger(fields.front()) == kStatusGranted;
}

// What a ContentInfo or an EncapsulatedContentInfo (RFC 5652) of this type wraps in its [0]; empty for any other.
Bytes ContentOf(Bytes contentInfo, std::string_view type) {
    enum Field : uint8_t { ContentType, Content, FieldCount };
    const std::vector<Bytes> fields = DecodeSequence(contentInfo);
    if (fields.size() < FieldCount || !MatchObjectIdentifier(fields[ContentType], type)) {
        return {};
    }
    const std::optional<DerElement> wrapper = ReadTag(fields[Content]);
    return wrapper && wrapper->constructed ? wrapper->content : Bytes();
}

// Empty when the token holds none.
Bytes FindTstInfo(Bytes token) {
    // Optional certificates and revocation lists sit between EncapContentInfo and SignerInfos, so
    // SignerInfos serves only to count the four required fields. With certificates present, index
    // 3 holds them instead.
    enum Field : uint8_t { Version, DigestAlgorithms, EncapContentInfo, SignerInfos, LeastFieldCount };
    const std::vector<Bytes> fields = DecodeSequence(ContentOf(token, kSignedDataType));
    if (fields.size() < LeastFieldCount || !DecodeInteger(fields[Version])) {
        return {};
    }
    return ReadPrimitive(ContentOf(fields[EncapContentInfo], kTstInfoType), DerTag::OctetString).value_or(Bytes());
}

bool RepeatsImprint(Bytes messageImprint, Bytes imprint) {
    enum Field : uint8_t { HashAlgorithm, HashedMessage, FieldCount };
    const std::vector<Bytes> fields = DecodeSequence(messageImprint);
    if (fields.size() < FieldCount) {
        return false;
    }
    // The algorithm is a sequence of an identifier and optional parameters. Only the identifier is
    // compared, so a reply may leave out the NULL that the request sends.
    const std::vector<Bytes> algorithm = DecodeSequence(fields[HashAlgorithm]);
    const std::optional<Bytes> digest = ReadPrimitive(fields[HashedMessage], DerTag::OctetString);
    return !algorithm.empty() && MatchObjectIdentifier(algorithm.front(), kSha1Algorithm) && digest &&
           StartsWith(*digest, imprint);
}

// The optional fields start with accuracy, ordering and nonce, of which only the nonce is an INTEGER.
bool RepeatsNonce(std::span<const Bytes> optionalFields, Bytes nonce) {
    constexpr size_t kFieldsUpToNonce = 3;
    for (const Bytes field : optionalFields.first(std::min(optionalFields.size(), kFieldsUpToNonce))) {
        if (const std::optional<Bytes> integer = ReadPrimitive(field, DerTag::Integer)) {
            // The first INTEGER decides. Prepare keeps the nonce's first byte between 1 and 0x7F,
            // so DER needs no extra zero byte in front of it and the contents compare byte for
            // byte.
            return StartsWith(*integer, nonce);
        }
    }
    return false;
}

bool AnswersRequest(Bytes tstInfo, const TimestampRequest& request) {
    enum Field : uint8_t { Version, Policy, MessageImprint, SerialNumber, GenTime, FirstOptional };
    const std::vector<Bytes> fields = DecodeSequence(tstInfo);
    // More than five fields are required because the nonce is optional in the format, while a
    // token without one cannot be matched to the request. This test must stay first, as it guards
    // the indexing after it.
    return fields.size() > FirstOptional && DecodeInteger(fields[Version]).value_or(0) >= 1 &&
           MatchObjectIdentifier(fields[Policy]) && RepeatsImprint(fields[MessageImprint], request.Imprint()) &&
           ReadPrimitive(fields[SerialNumber], DerTag::Integer) &&
           !ReadPrimitive(fields[GenTime], DerTag::GeneralizedTime).value_or(Bytes()).empty() &&
           RepeatsNonce(std::span(fields).subspan(FirstOptional), request.Nonce());
}

}  // namespace

std::optional<Bytes> ParseTimestampReply(Bytes reply, const TimestampRequest& request) {
    enum Field : uint8_t { Status, Token, FieldCount };
    const std::vector<Bytes> fields = DecodeSequence(reply);
    if (fields.size() < FieldCount || !IsGranted(fields[Status]) ||
        !AnswersRequest(FindTstInfo(fields[Token]), request)) {
        return std::nullopt;
    }
    return fields[Token];
}

}  // namespace qd
