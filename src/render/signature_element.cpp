#include <algorithm>

#include "export/exporter.h"
#include "export/support/text.h"

namespace qd {
namespace {

// Every piece between single blanks must be a number. Any count but four gives an empty rectangle.
TwipRect ParseBounds(std::u16string_view text) {
    std::vector<int32_t> edges(std::ranges::count(text, u' ') + 1);
    for (int32_t& edge : edges) {
        edge = ParseInt(TakeUntil(text, u' '));
    }
    return edges.size() == 4 ? TwipRect{edges[0], edges[1], edges[2], edges[3]} : TwipRect();
}

}  // namespace

void PDFExporter::AddSignatureField() {
    if (conformance_.IsPDFA()) {
        return;
    }
    const StyleRecord& style = Style();
    const std::optional<std::u16string_view> bounds = style.FindValue(u"bounds");
    BeginSignatureField(bounds ? ParseBounds(*bounds) : TwipRect(), style.GetValue(u"name"),
                        style.GetValue(u"infoData"));
}

}  // namespace qd
