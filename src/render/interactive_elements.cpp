#include <algorithm>
#include <utility>

#include "export/exporter.h"
#include "support/text.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// The bits that matter in "fieldFlags" and in "exFieldFlags".
constexpr int32_t kRestrictedFlag = 0x2;
constexpr int32_t kReadOnlyFlag = 0x4;

FieldKind ReadFieldKind(const StyleRecord& style) {
    constexpr std::pair<std::u16string_view, FieldKind> kKinds[] = {{u"FT_CHECKBOX", FieldKind::CheckBox},
                                                                    {u"FT_COMBOBOX", FieldKind::ComboBox},
                                                                    {u"FT_FORMTEXT", FieldKind::Text},
                                                                    {u"FT_DATE", FieldKind::Date}};
    const std::u16string_view type = style.GetValue(u"formFieldType"sv);
    for (const auto& [name, kind] : kKinds) {
        if (type == name) {
            return kind;
        }
    }
    return FieldKind::None;
}

// A value that is no byte has no flags.
bool HasFlag(const StyleRecord& style, std::u16string_view name, int32_t flag) {
    const int32_t flags = ParseInt(style.FindValue(name).value_or(u"0"sv));
    return std::in_range<uint8_t>(flags) && (flags & flag) != 0;
}

// Any count but four gives an empty rectangle.
TwipRect RectOf(std::span<const int32_t> edges) {
    return edges.size() == 4 ? TwipRect{edges[0], edges[1], edges[2], edges[3]} : TwipRect();
}

// Reads integers for as long as there are any.
TwipRect ReadFieldBounds(std::u16string_view text) {
    std::vector<int32_t> edges;
    while (const std::optional<int32_t> edge = TryParseInt(text)) {
        edges.push_back(*edge);
        text = TrimLeft(TrimLeft(text).substr(1), u"0123456789"sv);
    }
    return RectOf(edges);
}

// Every piece between single blanks must be a number.
TwipRect ReadSignatureBounds(std::u16string_view text) {
    std::vector<int32_t> edges(std::ranges::count(text, u' ') + 1);
    for (int32_t& edge : edges) {
        edge = ParseInt(TakeUntil(text, u' '));
    }
    return RectOf(edges);
}

void AppendText(const SVGElement& element, std::u16string& text) {
    for (const SVGElementPtr& child : element.children) {
        if (child->isText) {
            text += child->GetName();
        } else {
            AppendText(*child, text);
        }
    }
}

// The text inside an element, with each stretch of white space as one blank, and none at either end.
std::u16string LinkText(const SVGElement& element) {
    std::u16string text;
    AppendText(element, text);
    std::u16string words;
    for (const char16_t unit : text) {
        const bool blank = unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
        if (!blank) {
            words += unit;
        } else if (!words.empty() && words.back() != u' ') {
            words += u' ';
        }
    }
    if (!words.empty() && words.back() == u' ') {
        words.pop_back();
    }
    return words;
}

}  // namespace

void PDFExporter::AddLink(const SVGElement& element) {
    const std::u16string_view name = element.GetAttribute(u"linkType"sv);
    const LinkType type = name == u"FT_INTERNALLINK"sv   ? LinkType::Internal
                          : name == u"FT_EXTERNALLINK"sv ? LinkType::External
                                                         : LinkType::Unknown;
    const std::u16string_view target = element.GetAttribute(u"targetName"sv);
    const std::u16string_view description = element.GetAttribute(u"description"sv);
    // Assistive technology reads a link's description, which PDF/UA asks of every link: without the host's, the text
    // that the link covers describes it, or else where it leads.
    if (!description.empty() || !IsTagged()) {
        BeginLink(type, target, description);
        return;
    }
    const std::u16string text = LinkText(element);
    BeginLink(type, target, text.empty() ? target : text);
}

void PDFExporter::AddLinkTarget(const SVGElement& element) {
    const std::u16string_view text = element.GetAttribute(u"position"sv);
    TwipPoint position;
    if (const size_t blank = text.find(u' '); blank != std::u16string_view::npos) {
        position = {ParseInt(text.substr(0, blank)), ParseInt(text.substr(blank + 1))};
    }
    AddBookmark(position, element.GetAttribute(u"name"sv));
}

void PDFExporter::AddFormField() {
    const StyleRecord& style = Style();
    if (conformance_.IsPDFA()) {
        forms_.checkBoxText = forms_.checkBoxText || ReadFieldKind(style) == FieldKind::CheckBox;
        return;
    }
    BeginFormField({
        .kind = ReadFieldKind(style),
        .restricted = HasFlag(style, u"fieldFlags"sv, kRestrictedFlag),
        .readOnly = HasFlag(style, u"exFieldFlags"sv, kReadOnlyFlag),
        .bounds = ReadFieldBounds(style.GetValue(u"bounds"sv)),
        .name = std::u16string(style.GetValue(u"name"sv)),
        .typeData = std::u16string(style.GetValue(u"typeData"sv)),
        .description = std::u16string(style.GetValue(u"description"sv)),
    });
}

void PDFExporter::AddSignatureField() {
    if (conformance_.IsPDFA()) {
        return;
    }
    const StyleRecord& style = Style();
    const std::optional<std::u16string_view> bounds = style.FindValue(u"bounds"sv);
    BeginSignatureField(bounds ? ReadSignatureBounds(*bounds) : TwipRect(), style.GetValue(u"name"sv),
                        style.GetValue(u"infoData"sv));
}

}  // namespace qd
