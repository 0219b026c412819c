#pragma once

#include <cstdint>
#include <string_view>

#include "qd/platform.h"

// The contract between the filter and its sibling module: DOM_Parse, and the block that it returns. The block is a
// header and three tables, little-endian and unaligned; offsets count bytes.
namespace qd::dom {

#pragma pack(push, 1)

struct Parameters {
    uint16_t version = 2;
    uint32_t options = 1;
};

struct Table {
    uint32_t count;
    uint32_t offset;
};

struct Header {
    uint16_t unused;
    Table nodes;       // NodeRecords, each with its data and lists.
    Table attributes;  // AttributeRecords.
    Table strings;     // UTF-16, each ended by a NUL.
};

enum class NodeType : uint16_t { Element = 1, Text = 2 };

struct NodeRecord {
    uint32_t length;
    NodeType type;
    uint32_t rootMark;
    uint32_t dataOffset;  // From the start of the record.
    Table children;       // Node indices, from the start of the record.
};

struct ElementData {
    uint8_t unused1[8];
    uint32_t name;
    uint8_t unused2[8];
    Table attributes;  // Attribute indices, from the start of this data.
};

struct TextData {
    uint8_t unused[4];
    uint32_t text;
};

struct AttributeRecord {
    uint32_t length;
    uint8_t unused1[4];
    uint32_t name;
    uint8_t unused2[8];
    uint32_t value;  // Or kNoValue.
};

#pragma pack(pop)

inline constexpr uint32_t kNoValue = 0xFFFFFFFF;
// Levels of elements, the root included.
inline constexpr size_t kMaxDepth = 512;

inline constexpr std::string_view kModuleName = "qddomprs";
inline constexpr uint16_t kParsed = 0;
inline constexpr uint16_t kMalformed = 1;
inline constexpr uint16_t kOutOfMemory = 3;

}  // namespace qd::dom

// Parses the SVG text in the first `size` bytes of `page`. On success the caller owns the block in `*result`.
extern "C" QD_API uint16_t DOM_Parse(HGLOBAL page, uint32_t size, HGLOBAL* result,
                                     const qd::dom::Parameters* parameters);
