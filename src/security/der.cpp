#include "security/der.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "support/byte_reader.h"
#include "support/numbers.h"

namespace qd {
namespace {

constexpr uint8_t kClassBits = 0xC0;
constexpr uint8_t kConstructedBit = 0x20;
constexpr uint8_t kTagNumberBits = 0x1F;  // All set: the number follows in base 128.
constexpr uint8_t kMoreBit = 0x80;        // In a base-128 number, another byte follows; in a length, the long form.
constexpr uint8_t kValueBits = 0x7F;

// These two read at `offset` and move it on.

std::optional<uint32_t> ReadBase128(const ByteReader& reader, size_t& offset) {
    uint64_t value = 0;
    while (reader.Has(offset, 1)) {
        const uint8_t byte = reader.U8(offset++);
        value = value * kMoreBit + (byte & kValueBits);
        if (value > std::numeric_limits<uint32_t>::max()) {
            break;
        }
        if ((byte & kMoreBit) == 0) {
            return static_cast<uint32_t>(value);
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> ReadLength(const ByteReader& reader, size_t& offset) {
    if (!reader.Has(offset, 1)) {
        return std::nullopt;
    }
    const uint8_t first = reader.U8(offset++);
    if ((first & kMoreBit) == 0) {
        return first;
    }
    // A width of 0 is the indefinite length, which DER does not have.
    const size_t width = first & kValueBits;
    if (width == 0 || width > sizeof(uint32_t) || !reader.Has(offset, width)) {
        return std::nullopt;
    }
    uint32_t length = 0;
    for (const uint8_t byte : reader.Slice(offset, width)) {
        length = length << CHAR_BIT | byte;
    }
    offset += width;
    return length;
}

}  // namespace

std::optional<DerElement> ReadTag(Bytes der) {
    const ByteReader reader(der);
    size_t offset = 0;
    if (!reader.Has(offset, 1)) {
        return std::nullopt;
    }
    const uint8_t identifier = reader.U8(offset++);
    std::optional<uint32_t> number = identifier & kTagNumberBits;
    if (number == kTagNumberBits) {
        number = ReadBase128(reader, offset);
    }
    const std::optional<uint32_t> length = ReadLength(reader, offset);
    if (!number || !length || !reader.Has(offset, *length)) {
        return std::nullopt;
    }
    return DerElement{.tagNumber = *number,
                      .universal = (identifier & kClassBits) == 0,
                      .constructed = (identifier & kConstructedBit) != 0,
                      .content = reader.Slice(offset, *length)};
}

std::optional<Bytes> ReadPrimitive(Bytes der, DerTag type) {
    const std::optional<DerElement> element = ReadTag(der);
    if (!element || !element->universal || element->constructed || element->tagNumber != static_cast<uint32_t>(type)) {
        return std::nullopt;
    }
    return element->content;
}

std::optional<std::string> DecodeObjectIdentifier(Bytes content) {
    // The first number holds two arcs, of which the first is 0, 1 or 2.
    constexpr uint32_t kArcsPerRoot = 40;
    constexpr uint32_t kLastRoot = 2;
    const ByteReader reader(content);
    size_t offset = 0;
    const std::optional<uint32_t> first = ReadBase128(reader, offset);
    if (!first) {
        return std::nullopt;
    }
    const uint32_t root = std::min(*first / kArcsPerRoot, kLastRoot);
    std::string dotted = IntToText(root) + '.' + IntToText(*first - root * kArcsPerRoot);
    while (reader.Has(offset, 1)) {
        const std::optional<uint32_t> arc = ReadBase128(reader, offset);
        if (!arc) {
            return std::nullopt;
        }
        dotted += '.' + IntToText(*arc);
    }
    return dotted;
}

bool MatchObjectIdentifier(Bytes der, std::string_view dotted) {
    const Bytes content = ReadPrimitive(der, DerTag::ObjectIdentifier).value_or(Bytes());
    // Validity does not ask for decoding: an identifier made from a UUID has an arc of 128 bits.
    const bool valid = !content.empty() && (content.back() & kMoreBit) == 0;
    return valid && (dotted.empty() || DecodeObjectIdentifier(content) == dotted);
}

}  // namespace qd
