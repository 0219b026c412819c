#pragma once

#include <cstdint>
#include <string_view>

namespace qd {

// The structure types of ISO 32000-1, 14.8.4, and four further heading levels. The order matters: the headings are
// consecutive, and the types from Link on stand for things that hold no running text.
enum class PDFStructType : int32_t {
    // clang-format off
    Document, Part, Art, Sect, Div, BlockQuote, Caption, TOC, TOCI, Index, NonStruct, Private,
    P, H, H1, H2, H3, H4, H5, H6, H7, H8, H9, H10,
    L, Lbl, LI, LBody,
    Table, TR, TH, TD, THead, TBody, TFoot,
    Span, Quote, Note, Reference, BibEntry, Code,
    Link, Annot, Ruby, Warichu, Figure, Formula, Form,
    // clang-format on
};

constexpr bool IsNumberedHeading(PDFStructType type) {
    return type >= PDFStructType::H1 && type <= PDFStructType::H10;
}

// The type's name in the file.
std::string_view ToString(PDFStructType type);

}  // namespace qd
