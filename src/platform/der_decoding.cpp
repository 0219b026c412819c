/*
 * Splits DER data into its elements and reads small integers, with OpenSSL parsing the headers. A
 * SEQUENCE is opened once, and its content is then walked element by element without copying.
 */
#include "platform/der_decoding.h"

#include <openssl/asn1.h>

#include <utility>

#include "platform/openssl_support.h"

namespace qd::platform {
namespace {

struct Element {
    std::span<const uint8_t> whole;
    std::span<const uint8_t> content;
    bool isSequence;
};

std::optional<Element> FirstElement(std::span<const uint8_t> der) {
    // The bits of ASN1_get_object's result, which OpenSSL does not name.
    constexpr int kMalformed = 0x80;
    constexpr int kIndefiniteLength = 0x01;
    if (der.empty()) {
        return std::nullopt;
    }
    const unsigned char* content = der.data();
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    const int form = ASN1_get_object(&content, &length, &tag, &tagClass, static_cast<long>(der.size()));
    // The malformed bit is also set when the content would reach past the end of the data, so the
    // spans cut below stay inside it.
    if ((form & (kMalformed | kIndefiniteLength)) != 0) {
        return std::nullopt;
    }
    const auto headerSize = static_cast<size_t>(content - der.data());
    // For 30 03 02 01 05 the header takes 2 bytes and the length is 3, so the whole is 5 bytes and
    // the content is 02 01 05.
    const auto whole = der.first(headerSize + static_cast<size_t>(length));
    return Element{whole, whole.subspan(headerSize),
                   form == V_ASN1_CONSTRUCTED && tagClass == V_ASN1_UNIVERSAL && tag == V_ASN1_SEQUENCE};
}

}  // namespace

std::vector<std::span<const uint8_t>> DecodeSequence(std::span<const uint8_t> der) {
    const ErrorQueueScope errors;
    const std::optional<Element> sequence = FirstElement(der);
    if (!sequence || !sequence->isSequence) {
        return {};
    }
    std::vector<std::span<const uint8_t>> elements;
    // Each step skips a header of at least two bytes, so the loop ends.
    for (auto rest = sequence->content; !rest.empty(); rest = rest.subspan(elements.back().size())) {
        const std::optional<Element> element = FirstElement(rest);
        if (!element) {
            // One bad element discards those already found. An empty SEQUENCE gives the same empty
            // result.
            return {};
        }
        elements.push_back(element->whole);
    }
    return elements;
}

std::optional<int32_t> DecodeInteger(std::span<const uint8_t> der) {
    const ErrorQueueScope errors;
    const Owned<ASN1_INTEGER, ASN1_INTEGER_free> integer(FromDer(der, d2i_ASN1_INTEGER));
    int64_t value = 0;
    // Read as 64 bits first, so that 2147483648 is refused here and not cut down to a negative
    // number.
    if (!integer || ASN1_INTEGER_get_int64(&value, integer.get()) != 1 || !std::in_range<int32_t>(value)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace qd::platform
