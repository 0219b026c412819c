#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/byte_reader.h"

// The cmap table of a font. Each subtable loads from a reader that runs from its start to the end of the table, and
// gives nothing when it does not fit there.
namespace qd {

using GlyphId = uint16_t;

// Segments of the basic plane.
class CmapFormat4 {
public:
    static std::optional<CmapFormat4> Load(const ByteReader& available);
    GlyphId GlyphForChar(char32_t code) const;

private:
    std::vector<uint8_t> subtable_;
    // For each segment, the highest end code up to it. Ascending, whatever the order of the segments.
    std::vector<uint16_t> reach_;
};

// Groups in all planes.
class CmapFormat12 {
public:
    static std::optional<CmapFormat12> Load(const ByteReader& available);
    GlyphId GlyphForChar(char32_t code) const;
    bool MapsSupplementary() const;

private:
    struct Group {
        uint32_t startCharCode;
        uint32_t endCharCode;
        uint32_t startGlyphID;
    };

    std::vector<Group> groups_;
};

// Variation sequences. These are checked and kept; it is the shaper that picks a variant.
struct CmapFormat14 {
    // An offset is 0 where the selector has no such table, or a damaged one.
    struct Selector {
        char32_t code;
        uint32_t defaultUVSOffset;
        uint32_t nonDefaultUVSOffset;
    };

    static std::optional<CmapFormat14> Load(const ByteReader& available);

    std::vector<Selector> selectors;
};

// The first sound Unicode or symbol subtable of each format.
struct Cmap {
    static Cmap Load(const ByteReader& table);

    bool MapsCharacters() const { return format4 || format12; }
    // 0 for none.
    GlyphId GlyphForChar(char32_t code) const;

    std::optional<CmapFormat4> format4;
    std::optional<CmapFormat12> format12;
    std::optional<CmapFormat14> format14;
    bool mapsSupplementary = false;  // Characters beyond U+FFFF.
};

}  // namespace qd
