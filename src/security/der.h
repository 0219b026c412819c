#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.h"

// A reader for the few DER values (ITU-T X.690) that a timestamp reply is checked by.
namespace qd {

// The numbers of the universal tags in use.
enum class DerTag : uint32_t {
    Integer = 2,
    OctetString = 4,
    ObjectIdentifier = 6,
    GeneralizedTime = 24,
};

struct DerElement {
    uint32_t tagNumber = 0;
    bool universal = false;
    bool constructed = false;
    Bytes content;
};

// The element at the start of `der`; nothing when its header is malformed or its content reaches past the end.
std::optional<DerElement> ReadTag(Bytes der);

// The content of the element at the start of `der`, if that is a primitive value of this type.
std::optional<Bytes> ReadPrimitive(Bytes der, DerTag type);

// The dotted text of an object identifier's content; nothing when it is malformed or an arc exceeds 32 bits.
std::optional<std::string> DecodeObjectIdentifier(Bytes content);

// Whether `der` starts with a valid object identifier, and with this one if `dotted` is not empty.
bool MatchObjectIdentifier(Bytes der, std::string_view dotted = {});

}  // namespace qd
