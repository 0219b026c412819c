/*
 * Turns one list of PDF names into an enumeration and a table of spellings, so that writers can
 * pass a one-byte Name and NameText() finds its text by index. The list is expanded twice with
 * different macros for X and Y: first into enumerators, then into strings. Both expansions keep
 * the list's order, which is what ties an enumerator to its spelling. The macros are undefined
 * after use and do not reach the files that include this one.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qd {

// The PDF names and keywords that the writers use, in the order of the name table: X for a name that is spelt as its
// enumerator, Y for one that is not. The enumeration and the table are both made from this one list.
// clang-format off
#define QD_PDF_NAMES(X, Y) \
    X(A) X(AA) X(AF) X(AFRelationship) X(AP) X(AS) X(AcroForm) X(Annot) X(Annots) X(Ascent) X(Author) X(BBox) X(BM) \
    X(Base) X(BaseFont) X(BitsPerComponent) X(Border) X(Btn) X(ByteRange) X(CIDFontType) X(CIDFontType0C) X(CIDSet) \
    X(CIDSystemInfo) X(CIDToGIDMap) X(CS) X(CS1) X(CapHeight) X(Catalog) X(Ch) X(Colors) X(ColorSpace) X(Columns) \
    X(ContactInfo) X(Contents) X(Count) X(CreationDate) X(Creator) X(D) X(DA) X(DCTDecode) X(DL) X(DR) X(DV) X(DW) \
    X(Desc) X(DescendantFonts) X(Descent) X(Dest) X(DestOutputProfile) X(Dests) X(DeviceGray) X(DeviceRGB) \
    X(DisplayDocTitle) X(Document) X(EF) X(EmbeddedFile) X(EmbeddedFiles) X(Encoding) X(Encrypt) X(ExtGState) X(F) \
    X(FRM) X(FT) X(Ff) X(Fields) X(Filespec) X(Filter) X(First) X(FirstChar) X(Flags) X(FlateDecode) X(Font) \
    X(FontBBox) X(FontDescriptor) X(FontFile) X(FontName) X(Form) X(FormType) X(GS) X(GS1) X(GoToR) X(Group) \
    X(Height) X(I) X(Identity) X(Image) X(ImageB) X(ImageC) X(ImageI) X(Indexed) X(Info) X(ItalicAngle) X(JS) \
    X(JavaScript) X(K) X(Keywords) X(Kids) X(Lang) X(Last) X(LastChar) X(Launch) X(Length) X(Length1) X(Limits) \
    X(Link) X(Location) X(M) X(MK) X(Matrix) X(Matte) X(MediaBox) X(Metadata) X(ModDate) X(N) X(Name) X(Names) \
    X(NeedAppearances) X(Next) X(Normal) X(Nums) X(OBJR) X(Off) X(On) X(OpenAction) X(OpenType) X(Opt) X(Ordering) X(Outlines) \
    X(OutputIntent) X(OutputIntents) X(P) X(PDF) X(Page) X(PageLabels) X(Pages) X(PaintType) X(Params) X(Parent) \
    X(ParentTree) X(ParentTreeNextKey) X(Pattern) X(PatternType) X(Pg) X(Predictor) X(Prev) X(ProcSet) X(Producer) \
    X(Q) X(R) X(Reason) X(Rect) X(Registry) X(Resources) X(Root) X(S) X(SMask) X(Shading) X(Sig) X(SigFlags) X(Size) \
    X(Standard) X(StemV) X(StructElem) X(StructTreeRoot) X(StructParent) X(StructParents) X(SubFilter) X(Subject) \
    X(Subtype) X(T) X(TU) X(Tabs) X(Text) X(TilingType) X(Title) X(ToUnicode) X(Transparency) X(TrueType) X(Tx) \
    X(Type) X(Type0) X(Type1) X(Type1C) X(UF) X(URI) X(V) X(W) X(Widget) X(Width) X(Widths) X(WinAnsiEncoding) \
    X(XML) X(XObject) X(XStep) X(XYZ) X(YStep) Y(EndStream, "endstream") Y(LowerN, "n") Y(Stream, "stream")
// clang-format on

#define QD_NAME_ENUMERATOR(name, ...) name,
// One macro serves both X and Y, as its variadic part swallows the spelling that Y adds. The
// underlying byte has room for 256 names.
enum class Name : uint8_t { QD_PDF_NAMES(QD_NAME_ENUMERATOR, QD_NAME_ENUMERATOR) };
#undef QD_NAME_ENUMERATOR

// The string is made from the enumerator itself: X(Annots) gives "Annots", while Y(LowerN, "n")
// takes the other macro and gives "n".
#define QD_NAME_AS_SPELT(name) #name,
#define QD_NAME_SPELT(name, text) text,
inline constexpr auto kNameTable = std::to_array<std::string_view>({QD_PDF_NAMES(QD_NAME_AS_SPELT, QD_NAME_SPELT)});
#undef QD_NAME_AS_SPELT
#undef QD_NAME_SPELT
#undef QD_PDF_NAMES

// Has to change with each name that is added or removed. With 199 names the last one, Stream, has
// the value 198 and finds "stream".
static_assert(kNameTable.size() == 199);

constexpr std::string_view NameText(Name name) {
    return kNameTable[static_cast<size_t>(name)];
}

}  // namespace qd
