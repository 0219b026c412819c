/*
 * Picks metrics straight out of the raw tables of an sfnt font. The constructor keeps the file's
 * blob, makes the HarfBuzz face from it and lists the tables by tag; after that nothing changes.
 * The metric functions look up a table's bytes and read them through Fields, so a missing or short
 * table yields zeros, not an error. The table spans point into the blob and last only as long as
 * it does.
 */
#include "platform/font_face.h"

#include <algorithm>
#include <new>

#include "platform/system.h"

namespace qd::platform {
namespace {

// Big-endian fields. What lies beyond the end reads as zero, so that a damaged font still has metrics.
struct Fields {
    // The wider readers all end here, so this is their one bounds check. A field cut by the end
    // keeps the bytes that are there: in a span of 5 bytes, U16(4) is the last byte times 256.
    uint8_t U8(size_t offset) const { return offset < bytes.size() ? bytes[offset] : 0; }
    uint16_t U16(size_t offset) const { return U8(offset) << 8 | U8(offset + 1); }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const { return uint32_t{U16(offset)} << 16 | U16(offset + 2); }

    std::span<const uint8_t> bytes;
};

namespace os2 {
enum : size_t {
    kAvgCharWidth = 2,
    kFsType = 8,
    kPanoseKind = 32,
    kPanoseSerifStyle = 33,
    kFsSelection = 62,
    kWinAscent = 74,
    kWinDescent = 76,
    kCodePageRange = 78,
};
}
namespace hhea {
enum : size_t { kAscender = 4, kDescender = 6, kAdvanceWidthMax = 10 };
}
namespace head {
enum : size_t { kXMin = 36, kYMin = 38, kXMax = 40, kYMax = 42 };
}
namespace post {
enum : size_t { kItalicAngle = 4, kIsFixedPitch = 12 };
}

// Many Chinese and Korean fonts claim the Japanese code page as well, and seldom the other way round.
CharSet CharSetOf(uint32_t codePages) {
    // The order of the rows decides, not that of the bits: 0x60000 has bits 17 and 18 set, and
    // gives GB2312 because ShiftJis comes last.
    constexpr std::pair<int, CharSet> kBits[] = {
        {31, CharSet::Symbol}, {18, CharSet::GB2312},      {19, CharSet::Hangul},
        {21, CharSet::Hangul}, {20, CharSet::ChineseBig5}, {17, CharSet::ShiftJis},
    };
    const auto* found = std::ranges::find_if(kBits, [&](const auto& row) { return (codePages >> row.first & 1) != 0; });
    return found != std::end(kBits) ? found->second : CharSet::Ansi;
}

FontFamily FamilyOf(const Fields& table, bool fixedPitch) {
    enum PanoseKind { Text = 2, HandWritten = 3, Decorative = 4 };
    constexpr uint8_t kFirstSerifStyle = 2;
    constexpr uint8_t kFirstSansStyle = 11;

    if (fixedPitch) {
        return FontFamily::Modern;
    }
    const uint8_t serifStyle = table.U8(os2::kPanoseSerifStyle);
    switch (table.U8(os2::kPanoseKind)) {
        case Text:
            if (serifStyle < kFirstSerifStyle) {
                return FontFamily::DontCare;
            }
            return serifStyle < kFirstSansStyle ? FontFamily::Roman : FontFamily::Swiss;
        case HandWritten:
            return FontFamily::Script;
        case Decorative:
            return FontFamily::Decorative;
        default:
            return FontFamily::DontCare;
    }
}

}  // namespace

FontFace::FontFace(Blob file, uint32_t collectionIndex)
    : file_(std::move(file)), face_(hb_face_create(file_.get(), collectionIndex)) {
    // HarfBuzz reports a failed allocation with its shared empty face, not with null.
    if (face_.get() == hb_face_get_empty()) {
        throw std::bad_alloc();
    }
    hb_face_make_immutable(face_.get());
    unsigned size = 0;
    const char* data = hb_blob_get_data(file_.get(), &size);
    ReadDirectory({reinterpret_cast<const uint8_t*>(data), size}, collectionIndex);
}

void FontFace::ReadDirectory(std::span<const uint8_t> file, uint32_t collectionIndex) {
    constexpr size_t kHeaderSize = 12;
    constexpr size_t kNumTables = 4;
    enum Entry : size_t { Tag = 0, Offset = 8, Length = 12, EntrySize = 16 };

    const Fields fields{file};
    const Table whole{static_cast<uint32_t>(file.size()), file};
    tables_[kWholeFile] = whole;
    size_t header = 0;
    if (fields.U32(0) == kCollectionFile) {
        tables_[kCollectionFile] = whole;
        // The offsets of the fonts follow the collection's header as 32-bit fields, so index 2 is
        // read at 12 + 4 * 2 = 20. For a plain file the index has no effect here.
        header = fields.U32(kHeaderSize + sizeof(uint32_t) * collectionIndex);
    }
    size_t entry = header + kHeaderSize;
    // The count comes from the file, so the end of the file must stop the loop too.
    for (int left = fields.U16(header + kNumTables); left > 0 && entry < file.size(); --left, entry += EntrySize) {
        // Offsets count from the start of the file, in a collection too. Both cuts keep the span
        // inside it: in a file of 1000 bytes, a table at 900 that declares 300 gets 100 bytes and
        // a declaredSize of 300.
        const auto rest = file.subspan(std::min<size_t>(fields.U32(entry + Offset), file.size()));
        const uint32_t length = fields.U32(entry + Length);
        // This tag must stay absent for a file that is no collection, whatever its directory says.
        if (fields.U32(entry + Tag) != kCollectionFile) {
            // The first entry of a tag wins, and one with tag 0 cannot replace the whole file.
            tables_.try_emplace(fields.U32(entry + Tag),
                                Table{length, rest.first(std::min<size_t>(length, rest.size()))});
        }
    }
}

const FontFace::Table* FontFace::Find(TableTag tag) const {
    const auto found = tables_.find(tag);
    return found != tables_.end() ? &found->second : nullptr;
}

std::span<const uint8_t> FontFace::BytesOf(std::string_view tag) const {
    const Table* table = Find(MakeTag(tag));
    return table != nullptr ? table->bytes : std::span<const uint8_t>();
}

TEXTMETRICW FontFace::TextMetrics() const {
    const Fields style{BytesOf("OS/2")};
    const Fields horizontal{BytesOf("hhea")};
    TEXTMETRICW metrics;
    metrics.tmAscent = style.U16(os2::kWinAscent);
    metrics.tmDescent = style.U16(os2::kWinDescent);
    // Also taken when there is no OS/2 table. hhea counts the descender upwards, so -200 there
    // becomes 200.
    if (metrics.tmAscent + metrics.tmDescent == 0) {
        metrics.tmAscent = horizontal.I16(hhea::kAscender);
        metrics.tmDescent = -horizontal.I16(hhea::kDescender);
    }
    metrics.tmInternalLeading = metrics.tmAscent + metrics.tmDescent - UnitsPerEm();
    metrics.tmAveCharWidth = style.I16(os2::kAvgCharWidth) > 0 ? style.I16(os2::kAvgCharWidth) : UnitsPerEm() / 2;
    metrics.tmMaxCharWidth = horizontal.U16(hhea::kAdvanceWidthMax);
    metrics.tmItalic = (style.U16(os2::kFsSelection) & 1) != 0;
    // The code pages came with version 1 of the table, whose first field is the version.
    const bool hasCodePages = style.U16(0) >= 1;
    metrics.tmCharSet = hasCodePages ? CharSetOf(style.U32(os2::kCodePageRange)) : CharSet::Ansi;
    metrics.tmFixedPitch = Fields{BytesOf("post")}.U32(post::kIsFixedPitch) != 0;
    metrics.tmFamily = FamilyOf(style, metrics.tmFixedPitch);
    metrics.tmTrueType = Find(MakeTag("glyf")) != nullptr || Find(MakeTag("loca")) != nullptr;
    return metrics;
}

OUTLINETEXTMETRICW FontFace::OutlineMetrics() const {
    const Fields header{BytesOf("head")};
    // A signed 16.16 number of degrees: -12.5 is stored as -819200, and times 10 / 65536 that
    // gives -125.
    const auto angle = static_cast<int32_t>(Fields{BytesOf("post")}.U32(post::kItalicAngle));
    return {
        .otmfsType = Fields{BytesOf("OS/2")}.U16(os2::kFsType),
        .otmItalicAngle = MulDiv(angle, 10, 0x10000),
        .otmrcFontBox = {header.I16(head::kXMin), header.I16(head::kYMax), header.I16(head::kXMax),
                         header.I16(head::kYMin)},
    };
}

}  // namespace qd::platform
