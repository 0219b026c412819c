// The PDF objects of the fonts that a document has used (ISO 32000-1, 9.6 to 9.9).
#include <cstdlib>

#include "export/exporter.h"
#include "export/line_breaker.h"
#include "fonts/cff_copies.h"
#include "fonts/subset.h"
#include "fonts/subset_tag.h"
#include "fonts/to_unicode.h"
#include "support/errors.h"

namespace qd {
namespace {

// Each is 0 where there is none.
struct FontProgram {
    ObjectNumber file;
    ObjectNumber cidSet;
};

struct CharacterCollection {
    std::string_view ordering;
    int supplement;
    std::string_view cmap;
};

// WriteCIDFont takes the ordering and supplement from here and WriteType0Font the CMap, both for
// the same kind, so the two dictionaries of a font agree. With Identity-H a two-byte code is
// itself the CID.
constexpr CharacterCollection CollectionOf(FontKind kind) {
    switch (kind) {
        case FontKind::Japan1:
            return {"Japan1", 4, "UniJIS-UCS2-H"};
        case FontKind::GB1:
            return {"GB1", 4, "UniGB-UCS2-H"};
        case FontKind::Korea1:
            return {"Korea1", 1, "UniKS-UCS2-H"};
        case FontKind::CNS1:
            return {"CNS1", 3, "UniCNS-UCS2-H"};
        default:
            return {"Identity", 0, "Identity-H"};
    }
}

void WriteNameValue(PDFExporter& pdf, Name key, std::string_view escapedName) {
    pdf.WriteNameKey(key);
    pdf.WriteNameLine(escapedName);
}

// What a font file holds: outlines that need no subtype, the bare CFF outlines, or a whole font file around them.
enum class ProgramForm { TrueType, Cff, OpenType };

ObjectNumber WriteFontFile(PDFExporter& pdf, Bytes program, ProgramForm form) {
    const ObjectNumber object = pdf.BeginObject();
    pdf.WriteDictBegin(false);
    if (form == ProgramForm::Cff) {
        pdf.WriteSubtype(Name::CIDFontType0C);
    } else if (form == ProgramForm::OpenType) {
        pdf.WriteSubtype(Name::OpenType);
    }
    // Compression comes before the lengths, since Length counts the bytes as stored and Length1
    // the program before compression.
    const Bytes stored = pdf.WriteFlateFilter(program);
    pdf.WriteIntEntry(Name::Length, std::ssize(stored));
    pdf.WriteIntEntry(Name::Length1, std::ssize(program));
    pdf.EndStreamObject(stored);
    return object;
}

// PDF/A-1 wants the CIDs that are used, PDF/A-3 all that the program has, and a subset keeps every glyph's slot.
ObjectNumber WriteCIDSet(PDFExporter& pdf, const FontTables& tables, PDFALevel level) {
    std::vector<uint8_t> bits;
    // Extra codes follow the glyphs' own: with 100 glyphs and two extra codes, the CIDs run from 0
    // to 101.
    const size_t codes = tables.numGlyphs + tables.extraCodes.size();
    for (size_t cid = 0; cid < codes; ++cid) {
        // CID 0 is marked whether used or not, as are the extra codes. The test against
        // `numGlyphs` must stay before the lookup, because `unicodeOfGlyph` has no entries for
        // extra codes.
        if (cid == 0 || level == PDFALevel::A3 || cid >= tables.numGlyphs ||
            tables.unicodeOfGlyph[cid] != FontTables::kUnused) {
            // CIDs rise, so the last byte is the one that holds the current bit, and bytes skipped
            // on the way are filled with zeros. CID 10 sets 0x20 in byte 1, the highest bit of a
            // byte being its lowest CID.
            bits.resize(cid / 8 + 1);
            bits.back() |= 0x80 >> cid % 8;
        }
    }
    // This trial only decides the form. A set that does not shrink, or that cannot be compressed,
    // is stored as plain bytes without a filter.
    const std::optional<Bytes> deflated = pdf.CompressToBuffer(bits);
    if (deflated && deflated->size() < bits.size()) {
        return pdf.WriteCompressedStreamObject(bits);
    }
    const ObjectNumber object = pdf.BeginObject();
    pdf.WriteDictBegin(false);
    pdf.WriteIntEntry(Name::Length, std::ssize(bits));
    pdf.EndStreamObject(bits);
    return object;
}

std::vector<uint8_t> WholeFont(const FontData& data, const std::optional<FontIdentity>& identity) {
    // A font file stream holds a single font, so a collection cannot be embedded as it is and its
    // member is taken out first.
    if (identity && identity->inCollection) {
        return ExtractCollectionFont(data, *identity);
    }
    std::optional<TableBytes> file = data.GetFontData(platform::kWholeFile);
    if (!file || file->empty()) {
        ThrowError(Result::Failure);
    }
    return std::move(*file);
}

// The glyphs of extra codes go as copies into the program, under the CIDs of the codes.
std::vector<uint8_t> CffProgram(const FontTables& tables) {
    // Without extra codes, or when the program cannot take copies, the table goes out byte for
    // byte.
    if (tables.extraCodes.empty() || !tables.cffTakesCopies) {
        return tables.cffTable;
    }
    std::vector<GlyphId> copied;
    for (const FontTables::ExtraCode& extra : tables.extraCodes) {
        // The order must stay that of `extraCodes`, whose positions give the codes: in a font of
        // 500 glyphs the first copy belongs to CID 500.
        copied.push_back(extra.glyph);
    }
    const std::optional<CffCopies> copies = CffCopies::Read(tables.cffTable);
    std::optional<std::vector<uint8_t>> program = copies ? copies->Write(copied) : std::nullopt;
    if (!program) {
        ThrowError(Result::Failure);
    }
    return std::move(*program);
}

// Writes nothing for a font that is not embedded, and otherwise a bare CFF program, a subset or
// the whole font. It changes the font's subset prefix, so names that include the prefix must be
// asked for afterwards.
FontProgram WriteFontProgram(PDFExporter& pdf, PDFFont& font, PDFALevel level) {
    FontTables& tables = font.tables;
    if (!tables.embedded) {
        return {};
    }
    if (tables.cffProgram) {
        return {WriteFontFile(pdf, CffProgram(tables), ProgramForm::Cff)};
    }
    const FontData data = font.OpenData();
    const auto subset = tables.subset ? BuildSubset(data, tables) : std::nullopt;
    // A subset that was not wanted and one that could not be built end alike: the whole font is
    // embedded, with neither a tag from here nor a CIDSet.
    if (!subset) {
        return {WriteFontFile(pdf, WholeFont(data, tables.identity), ProgramForm::TrueType)};
    }
    font.subsetPrefix = NextSubsetTag();
    return {WriteFontFile(pdf, *subset, ProgramForm::TrueType),
            level != PDFALevel::None ? WriteCIDSet(pdf, tables, level) : ObjectNumber()};
}

// Every glyph, since whoever fills in the field may type any character. Outlines other than TrueType's travel in their
// font file, which a simple font can take as it stands.
ObjectNumber WriteFieldFontProgram(PDFExporter& pdf, const PDFFont& font) {
    const std::vector<uint8_t> program = WholeFont(font.OpenData(), font.tables.identity);
    return WriteFontFile(pdf, program, font.hasTrueTypeOutlines ? ProgramForm::TrueType : ProgramForm::OpenType);
}

// A field's font has WinAnsi codes, unless it is a symbol font, whatever the embedded font that shows the page's text
// needs.
uint32_t FieldFontFlags(const PDFFont& font) {
    constexpr uint32_t kSymbolic = 4;
    constexpr uint32_t kNonsymbolic = 32;
    // Both bits are cleared before one is set, because the two flags exclude each other. Flags of
    // 6 become 34 for a font that is no symbol font, and stay 6 for one that is.
    const uint32_t flags = font.descriptor.flags & ~(kSymbolic | kNonsymbolic);
    return flags | (font.isSymbol ? kSymbolic : kNonsymbolic);
}

// Gives -125 as "-12.5", 120 as "12" and -5 as "-0.5". The sign is written apart from the digits,
// since -5 / 10 is 0 and would lose it, and the 64-bit size leaves room for the absolute value of
// the lowest int32_t.
std::string FormatTenths(int32_t tenths) {
    const int64_t size = std::abs(int64_t{tenths});
    return (tenths < 0 ? "-" : "") + IntToText(size / 10) + (size % 10 != 0 ? '.' + IntToText(size % 10) : "");
}

ObjectNumber WriteFontDescriptor(PDFExporter& pdf, const PDFFont& font, std::string_view name, FontProgram program,
                                 uint32_t flags) {
    const FontDescriptor& values = font.descriptor;
    const ObjectNumber object = pdf.BeginDictObject();
    pdf.WriteType(Name::FontDescriptor);
    WriteNameValue(pdf, Name::FontName, name);
    pdf.WriteIntEntryLn(Name::Flags, flags);
    pdf.WriteRect(Name::FontBBox, values.box.left, values.box.bottom, values.box.right, values.box.top);
    pdf.WriteTextEntry(Name::ItalicAngle, FormatTenths(values.italicAngle));
    pdf.WriteIntEntryLn(Name::Ascent, values.ascent);
    pdf.WriteIntEntryLn(Name::Descent, values.descent);
    pdf.WriteIntEntryLn(Name::CapHeight, values.capHeight);
    pdf.WriteIntEntryLn(Name::StemV, values.stemV);
    // A font that is not embedded has object number 0 here, and its descriptor names no file.
    if (program.file) {
        // FontFile2 holds TrueType outlines, FontFile3 compact ones.
        pdf.WriteNameKey(Name::FontFile);
        // The digit completes the key that was just begun, so nothing may be written between the
        // two.
        pdf.PutChar(font.hasTrueTypeOutlines ? '2' : '3');
        pdf.WriteRef(program.file);
        pdf.WriteNewline();
    }
    if (program.cidSet) {
        pdf.WriteRefEntry(Name::CIDSet, program.cidSet);
    }
    pdf.EndDictObject();
    return object;
}

// Both ends of the character range are included. The name is only a view, so the string behind it
// has to live until the dictionary is written.
struct SimpleFont {
    ObjectNumber object;
    std::string_view name;
    uint16_t firstChar;
    uint16_t lastChar;
    ObjectNumber descriptor;
};

void WriteSimpleFontDictionary(PDFExporter& pdf, const PDFFont& font, const SimpleFont& simple) {
    pdf.BeginDictObject(simple.object);
    pdf.WriteType(Name::Font);
    pdf.WriteSubtype(font.hasTrueTypeOutlines ? Name::TrueType : Name::Type1);
    WriteNameValue(pdf, Name::BaseFont, simple.name);
    pdf.WriteIntEntryLn(Name::FirstChar, simple.firstChar);
    pdf.WriteIntEntryLn(Name::LastChar, simple.lastChar);
    LineBreaker lines(pdf);
    pdf.WriteArrayBegin(Name::Widths);
    // Widths must hold one entry for each code from FirstChar to LastChar, unused codes too: 32 to
    // 255 makes 224 entries. A code outside the width table throws instead of reading past it.
    for (size_t code = simple.firstChar; code <= simple.lastChar; ++code) {
        lines.BeforeItem();
        pdf.WriteFormat(" %d", font.winAnsiWidths.at(code));
    }
    pdf.WriteArrayEnd();
    // A symbol font goes without the entry, which leaves its built-in encoding in force.
    if (!font.isSymbol) {
        pdf.WriteNameEntry(Name::Encoding, Name::WinAnsiEncoding);
    }
    pdf.WriteRefEntry(Name::FontDescriptor, simple.descriptor);
    pdf.EndDictObject();
}

// Single CIDs that follow each other share one list: "3 [500 600]". A range stands alone: "10 20 700".
void WriteCIDWidths(PDFExporter& pdf, const std::vector<WidthRange>& ranges, int32_t defaultWidth) {
    LineBreaker lines(pdf);
    pdf.WriteArrayBegin(Name::W);
    // The CID that would continue the open list. Having a value also means that a list is open and
    // still needs its closing bracket.
    std::optional<int32_t> nextInList;
    for (const auto& [first, last, width] : ranges) {
        // The default width needs no entry, and skipping it leaves an open list as it is. If 3 is
        // in the list and 4 has the default width, 5 is not the awaited 4, so it closes that list
        // and starts its own.
        if (width == defaultWidth) {
            continue;
        }
        if (first == last && first == nextInList) {
            lines.BeforeItem();
            pdf.WriteFormat(" %d", width);
        } else if (first == last) {
            nextInList ? pdf.WriteArrayEnd() : lines.BeforeItem();
            pdf.WriteString(IntToText(first) + ' ');
            pdf.WriteArrayOpen();
            pdf.WriteString(IntToText(width));
        } else {
            // A range is three bare numbers in the outer array, so an open list has to be closed
            // before it.
            if (nextInList) {
                pdf.WriteArrayEnd();
            }
            pdf.WriteFormat("%d %d %d\n", first, last, width);
        }
        nextInList = first == last ? std::optional(first + 1) : std::nullopt;
    }
    // A list left open by the last CID is closed before the outer array.
    if (nextInList) {
        pdf.WriteArrayEnd(false);
    }
    pdf.WriteArrayEnd();
}

void WriteCIDSystemInfo(PDFExporter& pdf, const CharacterCollection& collection) {
    pdf.WriteDictEntryBegin(Name::CIDSystemInfo);
    pdf.WriteNameKey(Name::Registry);
    pdf.WriteLiteralString("Adobe");
    pdf.WriteNameKey(Name::Ordering);
    pdf.WriteLiteralString(collection.ordering);
    pdf.WriteKey("Supplement");
    pdf.WriteString(IntToText(collection.supplement));
    pdf.WriteDictEnd();
}

// The identity, and then the glyph of each extra code. Nothing where there are none.
ObjectNumber WriteCIDToGIDMap(PDFExporter& pdf, const FontTables& tables) {
    if (tables.extraCodes.empty()) {
        return {};
    }
    std::vector<uint8_t> map;
    // Each CID takes two bytes, the high one first: glyph 0x0123 is stored as 01 23.
    const auto append = [&](size_t glyph) {
        map.push_back(static_cast<uint8_t>(glyph >> 8));
        map.push_back(static_cast<uint8_t>(glyph));
    };
    for (size_t glyph = 0; glyph < tables.unicodeOfGlyph.size(); ++glyph) {
        append(glyph);
    }
    // The place in the map is the CID, so these entries must come right after those of all glyphs.
    // With 300 glyphs the first extra code is CID 300, at byte 600.
    for (const FontTables::ExtraCode& extra : tables.extraCodes) {
        append(extra.glyph);
    }
    return pdf.WriteCompressedStreamObject(map);
}

ObjectNumber WriteCIDFont(PDFExporter& pdf, const PDFFont& font, FontKind kind, ObjectNumber descriptor) {
    // The map is an object of its own and is finished before the font's dictionary is begun. Only
    // TrueType outlines use one; a CFF program carries copies of the glyphs instead.
    const ObjectNumber glyphMap = font.hasTrueTypeOutlines ? WriteCIDToGIDMap(pdf, font.tables) : ObjectNumber();
    const ObjectNumber object = pdf.BeginDictObject();
    pdf.WriteType(Name::Font);
    WriteNameValue(pdf, Name::Subtype, font.hasTrueTypeOutlines ? "CIDFontType2" : "CIDFontType0");
    WriteNameValue(pdf, Name::BaseFont, font.BaseFontName());
    pdf.WriteRefEntry(Name::FontDescriptor, descriptor);
    WriteCIDSystemInfo(pdf, CollectionOf(kind));
    if (kind == FontKind::Glyphs && glyphMap) {
        pdf.WriteRefEntry(Name::CIDToGIDMap, glyphMap);
    } else if (kind == FontKind::Glyphs && font.hasTrueTypeOutlines) {
        pdf.WriteNameEntry(Name::CIDToGIDMap, Name::Identity);
    }
    // When all glyphs are equally wide, the default width says everything and no W array is
    // needed.
    if (font.tables.fixedWidth != 0) {
        pdf.WriteIntEntryLn(Name::DW, font.tables.fixedWidth);
    } else {
        // A default width of 0 stands for none and is replaced by a full em. The same value goes
        // to WriteCIDWidths, which leaves out what DW already states.
        const int32_t defaultWidth = font.defaultWidth != 0 ? font.defaultWidth : kGlyphSpaceEm;
        pdf.WriteIntEntryLn(Name::DW, defaultWidth);
        if (const std::vector<WidthRange> ranges = font.usedWidths.Ranges(); !ranges.empty()) {
            WriteCIDWidths(pdf, ranges, defaultWidth);
        }
    }
    pdf.EndDictObject();
    return object;
}

ObjectNumber WriteToUnicode(PDFExporter& pdf, const PDFFont& font) {
    // Only glyph numbers need a map back to text. The codes of the other kinds are UCS-2 values
    // already, as their CMaps tell.
    const std::string cmap = font.kind == FontKind::Glyphs ? BuildToUnicodeCMap(font.tables) : "";
    return cmap.empty() ? ObjectNumber() : pdf.WriteCompressedStreamObject(AsBytes(cmap));
}

void WriteType0Font(PDFExporter& pdf, const PDFFont& font, FontKind kind, ObjectNumber descriptor) {
    const ObjectNumber toUnicode = WriteToUnicode(pdf, font);
    const ObjectNumber descendant = WriteCIDFont(pdf, font, kind, descriptor);
    // The font's own object number was reserved when a page first used it. The objects it refers
    // to are written first, as their numbers are known only then.
    pdf.BeginDictObject(font.type0Resource.object);
    pdf.WriteType(Name::Font);
    pdf.WriteSubtype(Name::Type0);
    WriteNameValue(pdf, Name::BaseFont, font.BaseFontName());
    WriteNameValue(pdf, Name::Encoding, CollectionOf(kind).cmap);
    WriteRefArray(pdf, Name::DescendantFonts, {&descendant, 1});
    if (toUnicode) {
        pdf.WriteRefEntry(Name::ToUnicode, toUnicode);
    }
    pdf.EndDictObject();
}

}  // namespace

void PDFExporter::WriteFonts() {
    for (PDFFont& font : fonts_.records) {
        // The field font must come first: WriteSimpleFont may set the subset prefix that
        // WriteCompositeFont then puts into the embedded font's name.
        if (font.fieldResource.IsUsed()) {
            WriteSimpleFont(font);
        }
        if (font.simpleResource.IsUsed() || font.type0Resource.IsUsed()) {
            WriteCompositeFont(font);
        }
    }
}

void PDFExporter::WriteCompositeFont(PDFFont& font) {
    const FontProgram program = WriteFontProgram(*this, font, conformance_.level);
    // Asked for only after WriteFontProgram, which may have set a new subset prefix. The local
    // copy also keeps the text alive for the views that the dictionaries take.
    const std::string name = font.BaseFontName();
    const ObjectNumber descriptor = WriteFontDescriptor(*this, font, name, program, font.descriptor.flags);
    // The simple and the Type 0 font show the same program and share one descriptor. The simple
    // one lists widths only between the lowest and the highest byte in use.
    if (font.simpleResource.IsUsed()) {
        const UsedCodes& codes = font.usedCodes;
        WriteSimpleFontDictionary(*this, font,
                                  {font.simpleResource.object, name, codes.lowest, codes.highestByte, descriptor});
    }
    if (font.kind) {
        WriteType0Font(*this, font, *font.kind, descriptor);
    }
}

// Whoever fills in a field may type any character, so the field names the installed font and not the embedded subset.
// A tagged document is read by those who may lack that font, and carries all of it.
void PDFExporter::WriteSimpleFont(PDFFont& font) {
    const FontProgram program = {IsTagged() ? WriteFieldFontProgram(*this, font) : ObjectNumber()};
    const ObjectNumber descriptor = WriteFontDescriptor(*this, font, font.escapedName, program, FieldFontFlags(font));
    // The range covers each WinAnsi code from the space on, and not just those found in the text,
    // because the field's later content is unknown.
    WriteSimpleFontDictionary(*this, font, {font.fieldResource.object, font.escapedName, ' ', UINT8_MAX, descriptor});
    // The two fonts need different names even where the embedded one is whole.
    if (!font.tables.subset) {
        // A font to be subset is left out here, since it gets its tag in WriteFontProgram.
        font.subsetPrefix = NextSubsetTag();
    }
}

}  // namespace qd
