/*
 * Reads the table directory of a font and the font offsets of a collection, and builds a font file
 * from separate tables. Reading goes through FontData, and a range it can't supply ends in an
 * empty result. Building lays the tables out first, then has DirectoryBytes sum them and write the
 * directory, and last sets the checksum field in the head table, which depends on both.
 */
#include "fonts/sfnt.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "support/byte_reader.h"

namespace qd {
namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 16;
constexpr size_t kWordSize = 4;

// Adds the tables' checksums to `tablesSum`.
std::vector<uint8_t> DirectoryBytes(SfntDirectory directory, Bytes file, uint32_t& tablesSum) {
    const size_t count = directory.entries.size();
    const size_t searched = std::bit_floor(count);
    std::vector<uint8_t> out;
    AppendBigEndian(out, directory.version);
    AppendBigEndian<uint16_t>(out, count);
    // These three fields set up a binary search over the entries. Ten tables give 8 * 16 = 128,
    // then 3 as the log of 8, then 2 * 16 = 32 for the rest.
    AppendBigEndian<uint16_t>(out, searched * kEntrySize);
    AppendBigEndian<uint16_t>(out, std::countr_zero(searched));
    AppendBigEndian<uint16_t>(out, (count - searched) * kEntrySize);
    // The search needs ascending tags. Only the entries move; each offset still points to where
    // its table was laid down.
    std::ranges::sort(directory.entries, {}, &SfntDirectory::Entry::tag);
    for (const auto& [tag, offset, length] : directory.entries) {
        const uint32_t checksum = TableChecksum(file.subspan(offset, length));
        tablesSum += checksum;
        AppendBigEndian(out, tag);
        AppendBigEndian(out, checksum);
        AppendBigEndian(out, offset);
        AppendBigEndian(out, length);
    }
    return out;
}

}  // namespace

std::optional<SfntDirectory> ReadDirectory(const FontData& data, size_t offset) {
    constexpr size_t kNumTables = 4;
    enum Field : size_t { Tag = 0, Offset = 8, Length = 12 };

    const auto header = data.GetFontData(platform::kWholeFile, offset, kHeaderSize);
    // A missing header gives a count of 0, so the next request is for no bytes and the check below
    // rejects both cases.
    const size_t count = header ? ByteReader(*header).U16(kNumTables) : 0;
    const auto entries = data.GetFontData(platform::kWholeFile, offset + kHeaderSize, count * kEntrySize);
    if (!header || count == 0 || !entries) {
        return std::nullopt;
    }
    SfntDirectory directory = {.version = ByteReader(*header).U32(0)};
    for (size_t i = 0; i < count; ++i) {
        const ByteReader entry = ByteReader(*entries).From(i * kEntrySize);
        // The checksum at byte 4 of the entry is skipped.
        directory.entries.push_back({entry.U32(Tag), entry.U32(Offset), entry.U32(Length)});
    }
    return directory;
}

// Returns an empty list if the header or the complete offset list can't be had, never a partial
// one.
std::vector<uint32_t> ReadCollectionOffsets(const FontData& data) {
    constexpr size_t kNumFonts = 8;

    const auto header = data.GetFontData(platform::kCollectionFile, 0, kHeaderSize);
    const size_t count = header ? ByteReader(*header).U32(kNumFonts) : 0;
    std::vector<uint32_t> offsets;
    if (const auto list = data.GetFontData(platform::kCollectionFile, kHeaderSize, count * kWordSize)) {
        for (size_t i = 0; i < count; ++i) {
            offsets.push_back(ByteReader(*list).U32(i * kWordSize));
        }
    }
    return offsets;
}

uint32_t TableChecksum(Bytes table) {
    uint32_t sum = 0;
    size_t i = 0;
    // The sum of the big-endian words, a word at a time; a last word that is cut short counts as padded with zeros.
    for (; i + kWordSize <= table.size(); i += kWordSize) {
        uint32_t word;
        // Copied because the table's bytes may not be aligned for a uint32_t.
        std::memcpy(&word, &table[i], sizeof word);
        sum += std::endian::native == std::endian::big ? word : __builtin_bswap32(word);
    }
    for (; i < table.size(); ++i) {
        // With two bytes left over, the shifts are 24 and 16.
        sum += uint32_t{table[i]} << 8 * (kWordSize - 1 - i % kWordSize);
    }
    return sum;
}

std::vector<uint8_t> BuildSfnt(uint32_t version, const std::vector<SfntTable>& tables) {
    constexpr size_t kCheckSumAdjustment = 8;  // In the head table.
    constexpr uint32_t kFontChecksum = 0xB1B0AFBA;

    // Room for the header and directory is taken up front, so table offsets are final at once:
    // with three tables the first starts at 12 + 3 * 16 = 60.
    std::vector<uint8_t> file(kHeaderSize + tables.size() * kEntrySize);
    SfntDirectory directory = {.version = version};
    std::optional<size_t> adjustmentAt;
    for (const auto& [tag, bytes] : tables) {
        const auto offset = static_cast<uint32_t>(file.size());
        directory.entries.push_back({tag, offset, static_cast<uint32_t>(bytes.size())});
        file.insert(file.end(), bytes.begin(), bytes.end());
        // Pads to the next word, from 114 to 116 for instance, while the entry keeps the unpadded
        // length.
        file.resize((file.size() + kWordSize - 1) / kWordSize * kWordSize);
        if (tag == MakeTag("head") && bytes.size() >= kCheckSumAdjustment + kWordSize) {
            adjustmentAt = offset + kCheckSumAdjustment;
            // Must be zero before DirectoryBytes runs, since the head table's checksum is taken
            // with this field cleared.
            std::fill_n(&file[*adjustmentAt], kWordSize, 0);
        }
    }
    uint32_t tablesSum = 0;
    const std::vector<uint8_t> directoryBytes = DirectoryBytes(std::move(directory), file, tablesSum);
    std::ranges::copy(directoryBytes, file.begin());
    if (adjustmentAt) {
        // Each table starts on a word and is padded with zeros, so the file sums to its directory and its tables.
        std::vector<uint8_t> adjustment;
        // The unsigned subtraction may wrap, which is fine as the sums are modulo 2^32 too. The
        // entry for head keeps the checksum taken before this write.
        AppendBigEndian(adjustment, kFontChecksum - TableChecksum(directoryBytes) - tablesSum);
        std::ranges::copy(adjustment, &file[*adjustmentAt]);
    }
    return file;
}

}  // namespace qd
