#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qd {

// The PDF names and keywords that the writers use. The enumeration indexes the table.
// clang-format off
enum class Name : uint8_t {
    A, AA, AF, AFRelationship, AP, AS, AcroForm, Annot, Annots, Ascent, Author, BBox, BM, Base, BaseFont,
    BitsPerComponent, Border, Btn, ByteRange, CIDFontType, CIDFontType0C, CIDSet, CIDSystemInfo, CIDToGIDMap, CS,
    CS1, CapHeight, Catalog, Ch, Colors, ColorSpace, Columns, ContactInfo, Contents, Count, CreationDate, Creator,
    D, DA, DCTDecode, DL, DR, DV, DW, Desc, DescendantFonts, Descent, Dest, DestOutputProfile, Dests, DeviceGray,
    DeviceRGB, DisplayDocTitle, Document, EF, EmbeddedFile, EmbeddedFiles, Encoding, Encrypt, ExtGState, F, FRM, FT,
    Ff, Fields, Filespec, Filter, First, FirstChar, Flags, FlateDecode, Font, FontBBox, FontDescriptor, FontFile,
    FontName, Form, FormType, GS, GS1, GoToR, Group, Height, I, Identity, Image, ImageB, ImageC, ImageI, Indexed,
    Info, ItalicAngle, JS, JavaScript, K, Keywords, Kids, Lang, Last, LastChar, Launch, Length, Length1, Limits,
    Link, Location, M, MK, Matrix, Matte, MediaBox, Metadata, ModDate, N, Name, Names, NeedAppearances, Next,
    Normal, Nums, OBJR, Off, On, OpenAction, OpenType, Opt, Ordering, Outlines, OutputIntent, OutputIntents, P, PDF,
    Page, PageLabels, Pages, PaintType, Params, Parent, ParentTree, ParentTreeNextKey, Pattern, PatternType, Pg,
    Predictor, Prev, ProcSet, Producer, Q, R, Reason, Rect, Registry, Resources, Root, S, SMask, Shading, Sig,
    SigFlags, Size, Standard, StemV, StructElem, StructTreeRoot, StructParent, StructParents, SubFilter, Subject,
    Subtype, T, TU, Tabs, Text, TilingType, Title, ToUnicode, Transparency, TrueType, Tx, Type, Type0, Type1,
    Type1C, UF, URI, V, W, Widget, Width, Widths, WinAnsiEncoding, XML, XObject, XStep, XYZ, YStep, EndStream,
    LowerN, Stream,
};

inline constexpr std::array<std::string_view, 199> kNameTable = {
    "A", "AA", "AF", "AFRelationship", "AP", "AS", "AcroForm", "Annot", "Annots", "Ascent", "Author", "BBox", "BM",
    "Base", "BaseFont", "BitsPerComponent", "Border", "Btn", "ByteRange", "CIDFontType", "CIDFontType0C", "CIDSet",
    "CIDSystemInfo", "CIDToGIDMap", "CS", "CS1", "CapHeight", "Catalog", "Ch", "Colors", "ColorSpace", "Columns",
    "ContactInfo", "Contents", "Count", "CreationDate", "Creator", "D", "DA", "DCTDecode", "DL", "DR", "DV", "DW",
    "Desc", "DescendantFonts", "Descent", "Dest", "DestOutputProfile", "Dests", "DeviceGray", "DeviceRGB",
    "DisplayDocTitle", "Document", "EF", "EmbeddedFile", "EmbeddedFiles", "Encoding", "Encrypt", "ExtGState", "F",
    "FRM", "FT", "Ff", "Fields", "Filespec", "Filter", "First", "FirstChar", "Flags", "FlateDecode", "Font",
    "FontBBox", "FontDescriptor", "FontFile", "FontName", "Form", "FormType", "GS", "GS1", "GoToR", "Group",
    "Height", "I", "Identity", "Image", "ImageB", "ImageC", "ImageI", "Indexed", "Info", "ItalicAngle", "JS",
    "JavaScript", "K", "Keywords", "Kids", "Lang", "Last", "LastChar", "Launch", "Length", "Length1", "Limits",
    "Link", "Location", "M", "MK", "Matrix", "Matte", "MediaBox", "Metadata", "ModDate", "N", "Name", "Names",
    "NeedAppearances", "Next", "Normal", "Nums", "OBJR", "Off", "On", "OpenAction", "OpenType", "Opt", "Ordering",
    "Outlines", "OutputIntent", "OutputIntents", "P", "PDF", "Page", "PageLabels", "Pages", "PaintType", "Params",
    "Parent", "ParentTree", "ParentTreeNextKey", "Pattern", "PatternType", "Pg", "Predictor", "Prev", "ProcSet",
    "Producer", "Q", "R", "Reason", "Rect", "Registry", "Resources", "Root", "S", "SMask", "Shading", "Sig",
    "SigFlags", "Size", "Standard", "StemV", "StructElem", "StructTreeRoot", "StructParent", "StructParents",
    "SubFilter", "Subject", "Subtype", "T", "TU", "Tabs", "Text", "TilingType", "Title", "ToUnicode",
    "Transparency", "TrueType", "Tx", "Type", "Type0", "Type1", "Type1C", "UF", "URI", "V", "W", "Widget", "Width",
    "Widths", "WinAnsiEncoding", "XML", "XObject", "XStep", "XYZ", "YStep", "endstream", "n", "stream",
};
// clang-format on

constexpr std::string_view NameText(Name name) {
    return kNameTable[static_cast<size_t>(name)];
}

static_assert(NameText(Name::Stream) == kNameTable.back());

}  // namespace qd
