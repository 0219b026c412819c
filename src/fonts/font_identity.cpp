/*
 * Fingerprints a font file by its size, the digest of its start and the digests of three tables,
 * and finds the same font again inside a collection. The fingerprint's tables are read by tag from
 * the open font, while those of a collection's members are read at the offsets in their
 * directories, so equal digests tie the open font to a member. Extraction looks up that member
 * first and then builds a font file from the tables that its directory lists.
 */
#include "fonts/font_identity.h"

#include <algorithm>

#include "support/errors.h"

namespace qd {
namespace {

bool HasTable(const FontData& data, const SfntDirectory& member, TableTag tag, const FontIdentity::Table& wanted) {
    const auto entry = std::ranges::find(member.entries, tag, &SfntDirectory::Entry::tag);
    if (entry == member.entries.end() || entry->length != wanted.size) {
        return wanted.size == 0;
    }
    // Offsets in a member's directory count from the start of the collection, so the read must
    // address the collection file and not the open font.
    const auto bytes = data.GetFontData(platform::kCollectionFile, entry->offset, entry->length);
    return bytes && Sha1(*bytes) == wanted.digest;
}

bool HasIdentity(const FontData& data, const SfntDirectory& member, const FontIdentity& identity) {
    return std::ranges::equal(FontIdentity::kDigestedTables, identity.tables,
                              [&](TableTag tag, const auto& wanted) { return HasTable(data, member, tag, wanted); });
}

}  // namespace

std::optional<FontIdentity> IdentifyFontFile(const FontData& data) {
    constexpr uint32_t kSmallestFile = 28;
    constexpr uint32_t kDigestedStart = 16000;

    FontIdentity identity;
    identity.fileSize = data.Size(platform::kWholeFile);
    identity.inCollection = data.Size(platform::kCollectionFile) != 0;
    // A file shorter than the limit is digested whole: one of 9000 bytes gives a digest of 9000
    // bytes.
    const auto start = data.GetFontData(platform::kWholeFile, 0, std::min(identity.fileSize, kDigestedStart));
    const bool hasHeader =
        identity.inCollection ? !ReadCollectionOffsets(data).empty() : ReadDirectory(data, 0).has_value();
    if (identity.fileSize < kSmallestFile || !start || !hasHeader) {
        return std::nullopt;
    }
    identity.fileStart = Sha1(*start);
    for (size_t i = 0; i < identity.tables.size(); ++i) {
        const auto bytes = data.GetFontData(FontIdentity::kDigestedTables[i]);
        if (!bytes) {
            return std::nullopt;
        }
        identity.tables[i] = {static_cast<uint32_t>(bytes->size()), Sha1(*bytes)};
    }
    return identity;
}

SfntDirectory FindCollectionIndex(const FontData& data, const FontIdentity& identity) {
    for (const uint32_t offset : ReadCollectionOffsets(data)) {
        std::optional<SfntDirectory> member = ReadDirectory(data, offset);
        if (member && HasIdentity(data, *member, identity)) {
            return std::move(*member);
        }
    }
    ThrowError(Result::Failure);
}

std::vector<uint8_t> ExtractCollectionFont(const FontData& data, const FontIdentity& identity) {
    const SfntDirectory member = FindCollectionIndex(data, identity);
    // Two tables may share their bytes, but a directory that lists the same bytes over and over is damaged.
    const uint64_t largestFont = uint64_t{identity.fileSize} * 2;
    // Summed in 64 bits, as 32-bit lengths from a damaged directory could wrap around and slip
    // under the limit.
    uint64_t size = 0;
    std::vector<SfntTable> tables;
    for (const SfntDirectory::Entry& entry : member.entries) {
        size += entry.length;
        // The directory supplies only tag and length here. The bytes come from the font that
        // `data` has open, which the identity has matched to this member.
        std::optional<TableBytes> bytes = data.GetFontData(entry.tag, 0, entry.length);
        if (!bytes || size > largestFont) {
            ThrowError(Result::Failure);
        }
        tables.push_back({entry.tag, std::move(*bytes)});
    }
    return BuildSfnt(member.version, tables);
}

}  // namespace qd
