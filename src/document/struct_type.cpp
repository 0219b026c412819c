/*
 * Turns a structure type into its name by using the enum value as an index, so the table must
 * follow the order of the enum; the static_assert compares only the sizes.
 */
#include "document/struct_type.h"

#include <array>
#include <stdexcept>

namespace qd {
namespace {

// clang-format off
constexpr auto kNames = std::to_array<std::string_view>({
    "Document", "Part", "Art", "Sect", "Div", "BlockQuote", "Caption", "TOC", "TOCI", "Index", "NonStruct", "Private",
    "P", "H", "H1", "H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9", "H10",
    "L", "Lbl", "LI", "LBody",
    "Table", "TR", "TH", "TD", "THead", "TBody", "TFoot",
    "Span", "Quote", "Note", "Reference", "BibEntry", "Code",
    "Link", "Annot", "Ruby", "Warichu", "Figure", "Formula", "Form",
});
// clang-format on
static_assert(kNames.size() == static_cast<size_t>(PDFStructType::Form) + 1);

}  // namespace

std::string_view ToString(PDFStructType type) {
    // A negative value becomes a huge index in this cast, so the single comparison below rejects
    // both ends.
    const auto index = static_cast<size_t>(type);
    if (index >= kNames.size()) {
        throw std::invalid_argument("Unimplemented ToString for PDFStructType");
    }
    return kNames[index];
}

}  // namespace qd
