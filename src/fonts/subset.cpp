/*
 * Builds a smaller TrueType font by reading loca into plain offsets, spreading the marks in
 * `unicodeOfGlyph` from composite glyphs to their components, and writing a new glyf with a loca
 * to match. The marks must be complete before AddOutlines reads them, so CollectGlyphs runs first.
 * A glyph left out keeps its loca entry with a length of zero, which is why hmtx, maxp and the
 * component numbers inside outlines can be copied unchanged.
 */
#include "fonts/subset.h"

#include "fonts/sfnt.h"

namespace qd {
namespace {

constexpr TableTag kGlyf = MakeTag("glyf");
constexpr TableTag kLoca = MakeTag("loca");

// For each glyph, where its outline begins in glyf, and then where the last one ends.
using Locations = std::vector<uint32_t>;

// The short format holds halves of offsets.
std::optional<Locations> ReadLocations(const FontData& data, const FontTables& tables) {
    const size_t entrySize = tables.longLocaOffsets ? sizeof(uint32_t) : sizeof(uint16_t);
    // One entry more than there are glyphs, so that `locations[glyph + 1]` also exists for the
    // last glyph.
    Locations locations(tables.numGlyphs + 1);
    const auto bytes = data.GetFontData(kLoca, 0, locations.size() * entrySize);
    if (!bytes) {
        return std::nullopt;
    }
    const ByteReader loca(*bytes);
    for (size_t i = 0; i < locations.size(); ++i) {
        locations[i] = tables.longLocaOffsets ? loca.U32(i * entrySize) : loca.U16(i * entrySize) * 2;
    }
    return locations;
}

TableBytes LocaTable(const Locations& locations, bool longOffsets) {
    TableBytes loca;
    loca.reserve(locations.size() * (longOffsets ? sizeof(uint32_t) : sizeof(uint16_t)));
    for (const uint32_t offset : locations) {
        if (longOffsets) {
            AppendBigEndian(loca, offset);
        } else {
            // Halving loses nothing: short offsets were doubled on reading, so the outlines
            // between them have even lengths. The new offsets are no greater than the old ones and
            // still fit 16 bits.
            AppendBigEndian<uint16_t>(loca, offset / 2);
        }
    }
    return loca;
}

std::optional<TableBytes> ReadOutline(const FontData& data, const Locations& locations, size_t glyph) {
    const uint32_t begin = locations[glyph];
    // An end that lies before the beginning gives a length of zero here, where the plain unsigned
    // difference would wrap around to a huge one.
    return data.GetFontData(kGlyf, begin, std::max(begin, locations[glyph + 1]) - begin);
}

enum ComponentFlag : uint16_t {
    ArgsAreWords = 0x0001,
    HasScale = 0x0008,
    MoreComponents = 0x0020,
    HasXAndYScale = 0x0040,
    HasTwoByTwo = 0x0080,
};

size_t ComponentSize(uint16_t flags) {
    // Two bytes each for the flags and the glyph index, then two arguments of a byte or a word. A
    // transformation adds one, two or four 16-bit numbers: word arguments with a two-by-two matrix
    // make 8 + 8 = 16 bytes.
    const size_t size = (flags & ArgsAreWords) != 0 ? 8 : 6;
    if ((flags & HasScale) != 0) {
        return size + 2;
    }
    if ((flags & HasXAndYScale) != 0) {
        return size + 4;
    }
    return (flags & HasTwoByTwo) != 0 ? size + 8 : size;
}

// None for a simple glyph.
std::vector<GlyphId> ComponentsOf(const ByteReader& outline) {
    constexpr size_t kHeaderSize = 10;
    constexpr size_t kGlyphIndex = 2;

    std::vector<GlyphId> components;
    // A negative contour count marks a composite glyph. The list also ends at a component that is
    // cut off, keeping those before it.
    bool more = outline.Has(0, kHeaderSize) && outline.I16(0) < 0;
    for (size_t at = kHeaderSize; more && outline.Has(at + kGlyphIndex, sizeof(GlyphId));) {
        components.push_back(outline.U16(at + kGlyphIndex));
        more = (outline.U16(at) & MoreComponents) != 0;
        // With flags 0x0021, word arguments and more to come, the component at 10 is followed by
        // one at 18.
        at += ComponentSize(outline.U16(at));
    }
    return components;
}

// A glyph is looked at once, when it becomes used, so glyphs that refer to each other come to an end.
void CollectGlyphs(const FontData& data, const Locations& locations, std::vector<uint32_t>& unicodeOfGlyph) {
    std::vector<size_t> pending;
    for (size_t glyph = 0; glyph < unicodeOfGlyph.size(); ++glyph) {
        if (unicodeOfGlyph[glyph] != FontTables::kUnused) {
            pending.push_back(glyph);
        }
    }
    while (!pending.empty()) {
        // An outline that cannot be read has no components here. Whether that ends the subset is
        // left to AddOutlines.
        const TableBytes outline = ReadOutline(data, locations, pending.back()).value_or(TableBytes());
        pending.pop_back();
        for (const GlyphId component : ComponentsOf(ByteReader(outline))) {
            if (component < unicodeOfGlyph.size() && unicodeOfGlyph[component] == FontTables::kUnused) {
                // Marked before it is queued, so that a second reference does not queue it again.
                // A glyph that already has its character keeps it.
                unicodeOfGlyph[component] = FontTables::kUsedWithoutUnicode;
                pending.push_back(component);
            }
        }
    }
}

// Appends loca and glyf. From an offset that runs backwards on, nothing can be trusted, and all glyphs are empty.
bool AddOutlines(const FontData& data, const Locations& locations, const FontTables& font,
                 std::vector<SfntTable>& tables) {
    // The bytes before the first outline are kept, so the first offset stays as it was. This reads
    // `locations[1]` and so needs at least one glyph, which LoadMaxp demands.
    const uint32_t preamble = locations[1] >= locations[0] ? locations[0] : 0;
    std::optional<TableBytes> glyf = data.GetFontData(kGlyf, 0, preamble);
    if (!glyf) {
        return false;
    }
    Locations moved = {preamble};
    moved.reserve(locations.size());
    bool ascending = true;
    for (size_t glyph = 0; glyph < font.numGlyphs; ++glyph) {
        ascending = ascending && locations[glyph + 1] >= locations[glyph];
        if (ascending && font.unicodeOfGlyph[glyph] != FontTables::kUnused) {
            const std::optional<TableBytes> outline = ReadOutline(data, locations, glyph);
            if (!outline) {
                return false;
            }
            glyf->insert(glyf->end(), outline->begin(), outline->end());
        }
        // Added for unused glyphs too. With no preamble, a used glyph of 100 bytes, an unused one
        // and a used one of 40 give 0, 100, 100, 140.
        moved.push_back(static_cast<uint32_t>(glyf->size()));
    }
    // The offset format must stay that of the font, because head, which declares it, is copied as
    // it is.
    tables.push_back({kLoca, LocaTable(moved, font.longLocaOffsets)});
    tables.push_back({kGlyf, std::move(*glyf)});
    return true;
}

// Appends those of the tables that the font has.
bool CopyTables(const FontData& data, std::initializer_list<std::string_view> tags, std::vector<SfntTable>& tables) {
    for (const std::string_view tag : tags) {
        std::optional<TableBytes> bytes = data.GetFontData(MakeTag(tag));
        if (!bytes) {
            return false;
        }
        if (!bytes->empty()) {
            tables.push_back({MakeTag(tag), std::move(*bytes)});
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildSubset(const FontData& data, FontTables& tables) {
    constexpr uint32_t kTrueTypeVersion = 0x00010000;

    const std::optional<Locations> locations = ReadLocations(data, tables);
    if (!locations) {
        return std::nullopt;
    }
    // CollectGlyphs and AddOutlines index the marks by glyph number, so there must be an entry for
    // each glyph.
    tables.unicodeOfGlyph.resize(tables.numGlyphs);
    CollectGlyphs(data, *locations, tables.unicodeOfGlyph);
    std::vector<SfntTable> kept;
    if (!CopyTables(data, {"cvt ", "fpgm", "hhea", "hmtx", "maxp", "prep"}, kept) ||
        !AddOutlines(data, *locations, tables, kept) || !CopyTables(data, {"head"}, kept)) {
        return std::nullopt;
    }
    return BuildSfnt(kTrueTypeVersion, kept);
}

}  // namespace qd
