/*
 * Fills FontTables from the raw tables of a font, running the loaders of `kLoaders` in order and
 * then looking for a CFF program. A loader that returns false ends the loading and makes the font
 * unusable, while a defect that can be tolerated just leaves its fields as they were. The wishes
 * for embedding and subsetting are only ever cleared on the way. LoadTables then drops half-read
 * results and settles whether the font can be embedded, or throws where it has to be.
 */
#include "fonts/table_loader.h"

#include <algorithm>

#include "platform/code_pages.h"
#include "support/errors.h"

namespace qd {
namespace {

// Each of these loaders returns whether the font can still be used.

bool LoadHead(const ByteReader& table, FontTables& tables) {
    enum : size_t { UnitsPerEm = 18, XMin = 36, YMin = 38, XMax = 40, YMax = 42, IndexToLocFormat = 50, Size = 54 };
    if (table.size() < Size) {
        return false;
    }
    tables.unitsPerEm = table.U16(UnitsPerEm);
    // The box goes left, top, right, bottom, hence the maximum of y before its minimum.
    tables.box = {table.I16(XMin), table.I16(YMax), table.I16(XMax), table.I16(YMin)};
    tables.longLocaOffsets = table.U16(IndexToLocFormat) == 1;
    // Formats other than 0 and 1 are refused, as they would leave the size of a loca entry
    // unknown.
    return tables.unitsPerEm != 0 && table.U16(IndexToLocFormat) <= 1;
}

bool LoadOS2(const ByteReader& table, FontTables& tables) {
    enum : size_t { WeightClass = 4, FsType = 8, FsSelection = 62, FirstCharIndex = 64, LastCharIndex = 66 };
    enum : size_t { CodePageRange = 78, CapHeight = 88 };
    enum : size_t { Version0Size = 78, Version1Size = 86, Version2Size = 96 };
    constexpr uint16_t kNoSubsetting = 0x0100;
    constexpr uint16_t kBitmapEmbeddingOnly = 0x0200;
    constexpr uint32_t kSymbolCodePage = 0x80000000;

    if (table.size() < Version0Size) {
        // An absent table ends the loading. One that is merely too short leaves the fields and
        // wishes alone, and the font stays usable.
        return table.size() != 0;
    }
    const uint16_t fsType = table.U16(FsType);
    // The restricted value is compared as a whole, not as a bit: 0x0002 forbids embedding, but
    // 0x0006, which also permits preview and print, does not.
    tables.embedded = tables.embedded && fsType != kRestrictedLicence && (fsType & kBitmapEmbeddingOnly) == 0;
    // Without embedding there is no subset either. An fsType of 0x0100 leaves the font embedded,
    // but whole.
    tables.subset = tables.subset && tables.embedded && (fsType & kNoSubsetting) == 0;
    tables.usWeightClass = table.U16(WeightClass);
    tables.fsSelection = table.U16(FsSelection);
    tables.usFirstCharIndex = table.U16(FirstCharIndex);
    tables.usLastCharIndex = table.U16(LastCharIndex);
    const uint16_t version = table.U16(0);
    // Both the version and the size are checked, since a table may claim a version whose fields it
    // is too short to hold.
    if (version >= 1 && table.size() >= Version1Size) {
        tables.symbolCodePage = (table.U32(CodePageRange) & kSymbolCodePage) != 0;
    }
    if (version >= 2 && table.size() >= Version2Size) {
        tables.sCapHeight = table.I16(CapHeight);
    }
    return true;
}

namespace name {
enum Header : size_t { Format = 0, Count = 2, StorageOffset = 4, HeaderSize = 6 };
enum Record : size_t { Encoding = 0, NameId = 6, Length = 8, Offset = 10, RecordSize = 12 };

// Where the name records end. Nothing when the table cannot hold what its header announces.
std::optional<size_t> RecordsEnd(const ByteReader& table) {
    constexpr size_t kLanguageTagSize = 4;
    if (table.size() < HeaderSize || table.U16(Format) > 1 || table.U16(StorageOffset) >= table.size()) {
        return std::nullopt;
    }
    // Format 1 puts a count and four-byte language tag records behind the name records. Two names
    // end at 6 + 2 * 12 = 30, and three language tags then take the table to 30 + 2 + 12 = 44
    // bytes.
    const size_t end = HeaderSize + table.U16(Count) * RecordSize;
    const bool fits = table.U16(Format) == 0 ? end <= table.size()
                                             : table.Has(end, sizeof(uint16_t)) &&
                                                   table.Has(end + sizeof(uint16_t), table.U16(end) * kLanguageTagSize);
    return fits ? std::optional(end) : std::nullopt;
}
}  // namespace name

bool LoadName(const ByteReader& table, FontTables& tables) {
    using namespace name;
    // The platform identifier, then the encoding identifier.
    enum : uint32_t { MacRoman = 0x1'0000, WindowsSymbol = 0x3'0000, WindowsUnicode = 0x3'0001 };
    constexpr uint16_t kPostScriptName = 6;

    // A damaged table gives 0, so the loop does not run and the font merely goes without a name.
    const size_t end = RecordsEnd(table).value_or(0);
    for (size_t at = HeaderSize; at < end; at += RecordSize) {
        const ByteReader record = table.From(at);
        const ByteReader storage = table.From(table.U16(StorageOffset));
        if (!storage.Has(record.U16(Offset), record.U16(Length))) {
            break;
        }
        const Bytes text = storage.Slice(record.U16(Offset), record.U16(Length));
        if (record.U16(NameId) != kPostScriptName || text.empty()) {
            continue;
        }
        // Reads two neighbouring 16-bit fields as one number: platform 3 with encoding 1 becomes
        // 0x30001.
        const uint32_t encoding = record.U32(Encoding);
        if (encoding == WindowsSymbol || encoding == WindowsUnicode) {
            tables.postScriptName = ByteReader(text).WideUnits();
            break;
        }
        if (encoding == MacRoman) {
            // The search goes on after a Macintosh name, so that a Windows name further on can
            // replace it.
            tables.postScriptName = platform::MultiByteToWideChar(platform::CodePage::MacRoman, AsText(text));
        }
    }
    return true;
}

bool LoadMaxp(const ByteReader& table, FontTables& tables) {
    enum : size_t { NumGlyphs = 4, Size = 6 };
    // An absent or short table counts as no glyphs, which makes the font unusable. LoadHhea and
    // LoadHmtx rely on this number.
    tables.numGlyphs = table.size() >= Size ? table.U16(NumGlyphs) : 0;
    return tables.numGlyphs != 0;
}

bool LoadCmap(const ByteReader& table, FontTables& tables) {
    tables.cmap = Cmap::Load(table);
    return tables.cmap.MapsCharacters();
}

bool LoadHhea(const ByteReader& table, FontTables& tables) {
    enum : size_t { Ascender = 4, Descender = 6, NumberOfHMetrics = 34, Size = 36 };
    if (table.size() < Size) {
        return false;
    }
    tables.ascender = table.I16(Ascender);
    tables.descender = table.I16(Descender);
    // Limited to the number of glyphs, so there is no advance without a glyph. Zero is refused,
    // which lets LoadHmtx take the first advance without a check.
    tables.numberOfHMetrics = std::min<uint32_t>(table.U16(NumberOfHMetrics), tables.numGlyphs);
    return tables.numberOfHMetrics != 0;
}

bool LoadHmtx(const ByteReader& table, FontTables& tables) {
    constexpr size_t kLongMetricSize = 4;
    // A font of one width may list it for .notdef, .null and the carriage return.
    constexpr size_t kMostFixedAdvances = 3;

    // Each long metric takes four bytes and each remaining glyph two, which adds up to two bytes
    // for every glyph and every metric: 100 glyphs with 3 metrics need 206 bytes.
    if (table.size() < sizeof(uint16_t) * (tables.numGlyphs + tables.numberOfHMetrics)) {
        return table.size() != 0;
    }
    tables.advances.resize(tables.numberOfHMetrics);
    for (size_t glyph = 0; glyph < tables.advances.size(); ++glyph) {
        // The step of four bytes passes over the left side bearing that follows each advance.
        tables.advances[glyph] = table.U16(glyph * kLongMetricSize);
    }
    if (tables.advances.size() <= kMostFixedAdvances &&
        std::ranges::count(tables.advances, tables.advances.front()) == std::ssize(tables.advances)) {
        tables.fixedWidth = tables.GlyphWidth(0);
    }
    return true;
}

constexpr size_t kPostHeaderSize = 32;

bool LoadPost(const ByteReader& table, FontTables& tables) {
    constexpr size_t kItalicAngle = 4;
    if (table.size() >= kPostHeaderSize) {
        // A signed 16.16 number, so the cast restores the sign: 0xFFF40000 is -12 degrees.
        tables.italicAngle = static_cast<int32_t>(table.U32(kItalicAngle));
    }
    return true;
}

struct TableLoader {
    TableTag tag;
    // A table that is absent comes as an empty one.
    bool (*load)(const ByteReader&, FontTables&);
    // Limits how much is read. For post the header is enough, and the glyph names behind it are
    // not fetched.
    size_t mostBytes = SIZE_MAX;
};

// Later tables build on earlier ones.
constexpr TableLoader kLoaders[] = {
    {MakeTag("head"), LoadHead}, {MakeTag("OS/2"), LoadOS2},
    {MakeTag("name"), LoadName}, {MakeTag("maxp"), LoadMaxp},
    {MakeTag("cmap"), LoadCmap}, {MakeTag("hhea"), LoadHhea},
    {MakeTag("hmtx"), LoadHmtx}, {MakeTag("post"), LoadPost, kPostHeaderSize},
};

// Must come after LoadOS2, which may clear `embedded`; the program is then not read. A program
// that is read goes in whole, so `subset` is cleared. One that cannot be read makes the font
// unusable.
bool LoadCFF(const FontData& data, FontTables& tables) {
    tables.hasCffTable = data.Size(MakeTag("CFF ")) != 0;
    if (!tables.hasCffTable || !tables.embedded) {
        return true;
    }
    std::optional<TableBytes> program = data.GetFontData(MakeTag("CFF "));
    if (program) {
        tables.cffTable = std::move(*program);
        tables.cffProgram = true;
        tables.subset = false;
    }
    return tables.cffProgram;
}

bool LoadAll(const FontData& data, bool embeddingRequired, FontTables& tables) {
    for (const TableLoader& loader : kLoaders) {
        const auto bytes = data.GetFontData(loader.tag, 0, std::min<size_t>(data.Size(loader.tag), loader.mostBytes));
        if (!bytes || !loader.load(ByteReader(*bytes), tables)) {
            return false;
        }
        // Checked after each table, so that a licence that forbids embedding is reported as such
        // before a defect in a later table can end the loading as a mere failure.
        if (embeddingRequired && !tables.embedded) {
            ThrowError(Result::FontNotEmbeddable);
        }
    }
    return LoadCFF(data, tables);
}

}  // namespace

void LoadTables(const FontData& data, bool embeddingRequired, FontTables& tables) {
    tables.usable = tables.identity && LoadAll(data, embeddingRequired, tables);
    if (!tables.usable) {
        // Loaders that ran before the failure may have filled these. They are emptied so that no
        // mapping or widths of a refused font remain.
        tables.cmap = {};
        tables.advances.clear();
        tables.fixedWidth = 0;
    }
    // An embedded font is addressed by glyph, which takes tables that can be used.
    const bool hasOutlines = tables.hasCffTable || (data.Size(MakeTag("glyf")) != 0 && data.Size(MakeTag("loca")) != 0);
    if (!tables.usable || !hasOutlines) {
        if (embeddingRequired) {
            ThrowError(Result::Failure);
        }
        tables.embedded = false;
        tables.subset = false;
    }
}

}  // namespace qd
