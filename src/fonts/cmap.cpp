/*
 * Picks the usable subtables out of a font's cmap table and looks up glyphs in them. Cmap::Load
 * walks the encoding records and gives each format's loader a reader that starts at its subtable.
 * The loaders check lengths and counts against that reader first, so that lookups work on bounded
 * copies. Lookups go to format 12 when it loaded and to format 4 otherwise, while format 14 is
 * only validated and stored.
 */
#include "fonts/cmap.h"

#include <algorithm>

#include "fonts/font_range_checker.h"

namespace qd {
namespace {

constexpr char32_t kLastBasicCharacter = 0xFFFF;

namespace format4 {
constexpr size_t kLength = 2;
constexpr size_t kSegCountX2 = 6;
constexpr size_t kEndCodes = 14;
// The three arrays after the end codes and a reserved word.
enum Array { StartCode = 1, IdDelta, IdRangeOffset };

// The 1 is the reserved word between the end codes and the start codes. With three segments the
// end codes take bytes 14 to 19 and the word 20 and 21, so the first start code is at 14 + 2 * (1
// + 3) = 22.
constexpr size_t EntryOffset(Array array, size_t segCount, size_t segment) {
    return kEndCodes + sizeof(uint16_t) * (1 + array * segCount + segment);
}
}  // namespace format4

// The two kinds of table that a variation selector points to: a count, then entries that begin with a code point.
struct UvsLayout {
    FontRangeChecker::Kind countKind;
    FontRangeChecker::Kind entriesKind;
    size_t entrySize;
    bool hasRanges;
};

// Entries are a three-byte code point, then a one-byte count of further characters here, or a
// two-byte glyph in the other kind.
constexpr UvsLayout kDefaultUvs = {2, 3, 4, true};
constexpr UvsLayout kNonDefaultUvs = {4, 5, 5, false};

// Claims the count before reading it, and the entries before walking them, so a table is read only
// where the range checker granted it.
bool IsSoundUvsTable(const ByteReader& subtable, uint32_t offset, const UvsLayout& layout, FontRangeChecker& ranges) {
    constexpr size_t kCountSize = 4;
    constexpr size_t kAdditionalCount = 3;
    constexpr uint32_t kLargestValue = 0xFFFFFF;
    constexpr auto kGranted = FontRangeChecker::Claim::Granted;

    if (offset == 0 || ranges.Insert(0, kCountSize, offset, layout.countKind) != kGranted) {
        return false;
    }
    // Computed in 64 bits, as a damaged count times the entry size can exceed 32. Three default
    // ranges end at 4 + 3 * 4 = 16, counted from the table's start.
    const uint64_t end = kCountSize + uint64_t{subtable.U32(offset)} * layout.entrySize;
    if (ranges.Insert(kCountSize, end, offset, layout.entriesKind) != kGranted) {
        return false;
    }
    for (size_t entry = offset + kCountSize; entry < offset + end; entry += layout.entrySize) {
        const uint32_t first = subtable.U24(entry);
        // A range must also end within 24 bits, the width of a code point in this table.
        if (first == 0 || (layout.hasRanges && first + subtable.U8(entry + kAdditionalCount) > kLargestValue)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<CmapFormat4> CmapFormat4::Load(const ByteReader& available) {
    using namespace format4;
    if (available.size() < kEndCodes || available.U16(kLength) > available.size()) {
        return std::nullopt;
    }
    const size_t length = available.U16(kLength);
    const size_t segCount = available.U16(kSegCountX2) / 2;
    // Asks for the entry one past the last of the last array, which is where the arrays end: 16 +
    // 8 * segCount.
    if (EntryOffset(IdRangeOffset, segCount, segCount) > length) {
        return std::nullopt;
    }
    CmapFormat4 cmap;
    const Bytes subtable = available.Slice(0, length);
    cmap.subtable_.assign(subtable.begin(), subtable.end());
    uint16_t reach = 0;
    for (size_t segment = 0; segment < segCount; ++segment) {
        // The running maximum keeps the list sorted for the binary search. End codes of 50, 40 and
        // 90 become 50, 50 and 90; the search takes the first match, so the second segment is
        // never chosen.
        reach = std::max(reach, available.U16(kEndCodes + sizeof(uint16_t) * segment));
        cmap.reach_.push_back(reach);
    }
    return cmap;
}

GlyphId CmapFormat4::GlyphForChar(char32_t code) const {
    using namespace format4;
    // The first segment that reaches the code. Codes beyond 0xFFFF exceed every reach and end up
    // without a glyph.
    const size_t segment = std::ranges::lower_bound(reach_, code, std::less()) - reach_.begin();
    if (segment == reach_.size()) {
        return 0;
    }
    const ByteReader subtable(subtable_);
    const auto entry = [&](Array array) { return EntryOffset(array, reach_.size(), segment); };
    const char32_t start = subtable.U16(entry(StartCode));
    // A code before the segment's start falls in a gap. A segment that starts at 0xFFFF is the
    // customary closing one and maps nothing.
    if (start > code || start == kLastBasicCharacter) {
        return 0;
    }
    const uint16_t delta = subtable.U16(entry(IdDelta));
    const size_t rangeOffset = subtable.U16(entry(IdRangeOffset));
    if (rangeOffset == 0) {
        // The sum is meant to wrap at 65,536: code 0x41 with delta 0xFFE3 gives 0x10024, hence
        // glyph 0x24.
        return static_cast<GlyphId>(code + delta);
    }
    // The range offset is in bytes and counts from its own place in the table, so the glyph is
    // found relative to that entry.
    const size_t place = entry(IdRangeOffset) + sizeof(GlyphId) * (rangeOffset / 2 + (code - start));
    const GlyphId glyph = subtable.Has(place, sizeof(GlyphId)) ? subtable.U16(place) : 0;
    // Glyph 0 means missing, and must not be turned into a real glyph by adding the delta.
    return glyph != 0 ? static_cast<GlyphId>(glyph + delta) : 0;
}

std::optional<CmapFormat12> CmapFormat12::Load(const ByteReader& available) {
    enum Header : size_t { Length = 4, NumGroups = 12, HeaderSize = 16 };
    enum Entry : size_t { Start = 0, End = 4, Glyph = 8, EntrySize = 12 };

    if (available.size() < HeaderSize || available.U32(Length) > available.size()) {
        return std::nullopt;
    }
    // In 64 bits, so that a huge group count cannot wrap around to a small end and pass the check
    // below.
    const uint64_t end = HeaderSize + uint64_t{available.U32(NumGroups)} * EntrySize;
    if (end > available.U32(Length)) {
        return std::nullopt;
    }
    CmapFormat12 cmap;
    for (size_t entry = HeaderSize; entry < end; entry += EntrySize) {
        cmap.groups_.push_back(
            {available.U32(entry + Start), available.U32(entry + End), available.U32(entry + Glyph)});
    }
    return cmap;
}

GlyphId CmapFormat12::GlyphForChar(char32_t code) const {
    // Not std::lower_bound, which must not be given the unsorted groups of a damaged font.
    std::span<const Group> rest = groups_;
    // Each round drops at least the middle group, so the search ends whatever the order of the
    // groups.
    while (!rest.empty()) {
        const size_t middle = (rest.size() - 1) / 2;
        const Group& group = rest[middle];
        if (code >= group.startCharCode && code <= group.endCharCode) {
            return static_cast<GlyphId>(group.startGlyphID + (code - group.startCharCode));
        }
        rest = code < group.startCharCode ? rest.first(middle) : rest.subspan(middle + 1);
    }
    return 0;
}

bool CmapFormat12::MapsSupplementary() const {
    // Skips closing groups that map a single character to glyph 0, which would otherwise make the
    // font seem to reach their plane. Groups are taken to ascend, so the last real one tells.
    const auto last = std::find_if(groups_.rbegin(), groups_.rend(), [](const Group& group) {
        return group.startGlyphID != 0 || group.endCharCode > group.startCharCode;
    });
    return last != groups_.rend() && last->endCharCode > kLastBasicCharacter;
}

std::optional<CmapFormat14> CmapFormat14::Load(const ByteReader& available) {
    enum Header : size_t { Length = 2, NumRecords = 6, HeaderSize = 10 };
    enum Record : size_t { Code = 0, DefaultOffset = 3, NonDefaultOffset = 7, RecordSize = 11 };

    if (available.size() < HeaderSize || available.U32(Length) > available.size()) {
        return std::nullopt;
    }
    FontRangeChecker ranges(0, available.U32(Length), false);
    const uint64_t end = HeaderSize + uint64_t{available.U32(NumRecords)} * RecordSize;
    // The header and records are claimed first, as an exclusive range, before any table they point
    // to.
    if (ranges.Insert(0, end, 0, FontRangeChecker::kExclusive) != FontRangeChecker::Claim::Granted) {
        return std::nullopt;
    }
    // A damaged table costs only its own offset, which becomes 0; the selector and the rest of the
    // subtable remain.
    const auto checkedOffset = [&](size_t field, const UvsLayout& layout) {
        return IsSoundUvsTable(available, available.U32(field), layout, ranges) ? available.U32(field) : 0;
    };
    CmapFormat14 cmap;
    bool hasTables = false;
    for (size_t record = HeaderSize; record < end; record += RecordSize) {
        const Selector selector = {available.U24(record + Code), checkedOffset(record + DefaultOffset, kDefaultUvs),
                                   checkedOffset(record + NonDefaultOffset, kNonDefaultUvs)};
        // Selectors must strictly ascend from above 0, so a duplicate or a zero code rejects the
        // whole subtable.
        if (selector.code <= (cmap.selectors.empty() ? 0 : cmap.selectors.back().code)) {
            return std::nullopt;
        }
        hasTables = hasTables || selector.defaultUVSOffset != 0 || selector.nonDefaultUVSOffset != 0;
        cmap.selectors.push_back(selector);
    }
    return hasTables ? std::optional(std::move(cmap)) : std::nullopt;
}

Cmap Cmap::Load(const ByteReader& table) {
    enum Header : size_t { NumTables = 2, HeaderSize = 4 };
    enum Record : size_t { Encoding = 0, Offset = 4, RecordSize = 8 };
    // The platform identifier, then the encoding identifier.
    enum : uint32_t { Symbol = 0x3'0000, BasicPlane = 0x3'0001, AllPlanes = 0x3'000A, Variations = 0x0'0005 };
    constexpr size_t kShortestSubtable = 6;

    Cmap cmap;
    // A table too short for its header leaves the end at 4, which is beyond its size, so the next
    // check turns it away too.
    const size_t end = HeaderSize + (table.Has(0, HeaderSize) ? table.U16(NumTables) * RecordSize : 0);
    if (end > table.size()) {
        return cmap;
    }
    for (size_t record = HeaderSize; record < end; record += RecordSize) {
        // Platform and encoding are read as one number: 3 and 1 give 0x30001.
        const uint32_t encoding = table.U32(record + Encoding);
        const uint32_t offset = table.U32(record + Offset);
        // A subtable may not begin inside the header or the records.
        if (offset < end || !table.Has(offset, kShortestSubtable)) {
            continue;
        }
        const uint16_t format = table.U16(offset);
        // A subtable that fails to load leaves the member empty, so a later record of the same
        // format still gets its turn.
        if (format == 4 && (encoding == Symbol || encoding == BasicPlane) && !cmap.format4) {
            cmap.format4 = CmapFormat4::Load(table.From(offset));
        } else if (format == 12 && encoding == AllPlanes && !cmap.format12) {
            cmap.format12 = CmapFormat12::Load(table.From(offset));
        } else if (format == 14 && encoding == Variations && !cmap.format14) {
            cmap.format14 = CmapFormat14::Load(table.From(offset));
        }
    }
    cmap.mapsSupplementary = cmap.format12 && cmap.format12->MapsSupplementary();
    return cmap;
}

GlyphId Cmap::GlyphForChar(char32_t code) const {
    // Format 12 answers alone: a character it lacks is not sought in format 4.
    if (format12) {
        return format12->GlyphForChar(code);
    }
    return format4 ? format4->GlyphForChar(code) : 0;
}

}  // namespace qd
