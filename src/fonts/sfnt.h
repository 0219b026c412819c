#pragma once

#include <array>
#include <optional>
#include <vector>

#include "fonts/font_data.h"
#include "support/bytes.h"

// The container of TrueType and OpenType fonts: an offset table, a directory, and the tables.
namespace qd {

struct SfntDirectory {
    struct Entry {
        TableTag tag;
        uint32_t offset;
        uint32_t length;
    };

    uint32_t version = 0;
    std::vector<Entry> entries;
};

// The directory that begins at `offset` of the font's file. Nothing when it is empty or does not fit.
std::optional<SfntDirectory> ReadDirectory(const FontData& data, size_t offset);
// Where the directory of each member of a collection begins. Empty when the list does not fit.
std::vector<uint32_t> ReadCollectionOffsets(const FontData& data);

// The sum of the big-endian words, the last one padded with zeros.
uint32_t TableChecksum(Bytes table);

struct SfntTable {
    TableTag tag;
    TableBytes bytes;
};

// A font file with the tables in this order, a sorted directory, and all checksums in place.
std::vector<uint8_t> BuildSfnt(uint32_t version, const std::vector<SfntTable>& tables);

template <typename Unsigned>
void AppendBigEndian(std::vector<uint8_t>& out, Unsigned value) {
    // Appended at once: a loca table has an entry for each of tens of thousands of glyphs.
    std::array<uint8_t, sizeof value> bytes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(value >> 8 * (bytes.size() - 1 - i));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace qd
