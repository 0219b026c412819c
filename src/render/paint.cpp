#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "export/exporter.h"
#include "export/syntax.h"
#include "render/color_operators.h"
#include "support/text.h"
#include "svg/color.h"
#include "svg/length.h"
#include "svg/number_list.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

constexpr uint8_t kOpaque = 255;

// The alpha value that an opacity property calls for. Full opacity calls for none, unless an ancestor wrote another
// value of the property. `factor` keeps track of that.
std::optional<uint8_t> TakeAlpha(const StyleRecord& style, Property property, float& factor) {
    const std::u16string_view name = DefinitionOf(property).name;
    const std::u16string_view text = style.FindProperty(property).value_or(u""sv);
    if (text.empty()) {
        return std::nullopt;
    }
    const float opacity = std::max(style.GetLength(name, text), 0.0F);
    if (opacity < 1) {
        factor *= opacity;
        return static_cast<uint8_t>(opacity * kOpaque);
    }
    return std::exchange(factor, 1) < 1 ? std::optional(kOpaque) : std::nullopt;
}

void SetFillAlpha(PDFExporter& pdf, uint8_t alpha) {
    pdf.ContentWrite("/" + FormatResourceName(kFillAlphaPrefix, pdf.AllocFillAlpha(alpha)) + " gs\n");
}

void SetStrokeAlpha(PDFExporter& pdf, uint8_t alpha) {
    pdf.ContentWrite("/" + FormatResourceName(kStrokeAlphaPrefix, pdf.AllocStrokeAlpha(alpha)) + " gs\n");
}

// A later state replaces an earlier one; they do not multiply. False when it writes none.
bool ApplyOpacities(PDFExporter& pdf, StyleRecord& style) {
    const std::optional<uint8_t> stroke = TakeAlpha(style, Property::StrokeOpacity, style.strokeOpacity);
    const std::optional<uint8_t> fill = TakeAlpha(style, Property::FillOpacity, style.fillOpacity);
    const std::optional<uint8_t> both = TakeAlpha(style, Property::Opacity, style.opacity);
    if (stroke) {
        SetStrokeAlpha(pdf, *stroke);
    }
    if (fill) {
        SetFillAlpha(pdf, *fill);
    }
    // Undoing an ancestor's opacity leaves what has just been set.
    if (both && !(fill && both == kOpaque)) {
        SetFillAlpha(pdf, *both);
    }
    if (both && !(stroke && both == kOpaque)) {
        SetStrokeAlpha(pdf, *both);
    }
    return stroke || fill || both;
}

// Most paints, such as "#rrggbb" and keywords, are short enough to be narrowed on the stack.
ColorTriple ParsePaintColor(std::u16string_view text) {
    constexpr size_t kShort = 24;
    if (text.size() > kShort) {
        return ParseColor(Narrow(text));
    }
    std::array<char, kShort> narrow;
    std::ranges::transform(text, narrow.begin(), [](char16_t unit) { return static_cast<char>(unit); });
    return ParseColor({narrow.data(), text.size()});
}

// In points. Signs count as separators.
std::vector<float> ParseDashes(std::u16string_view text, const Box& viewport) {
    std::vector<float> dashes;
    for (std::u16string_view entry = TakeNumber(text); !entry.empty(); entry = TakeNumber(text)) {
        dashes.push_back(ConvertLength(TrimLeft(entry, u"+-"sv), 0, viewport) / kTwipsPerPoint);
    }
    return dashes;
}

float LengthInPoints(const StyleRecord& style, Property property) {
    return style.GetLength(DefinitionOf(property).name, style.GetProperty(property)) / kTwipsPerPoint;
}

void ApplyDashes(PDFExporter& pdf, StyleRecord& style) {
    const std::u16string_view dashes = style.GetProperty(Property::StrokeDasharray);
    if (dashes.empty()) {
        return;
    }
    const std::vector<float> pattern = dashes == u"none"sv ? std::vector<float>() : ParseDashes(dashes, style.viewBox);
    // SVG draws a line whose dashes have no length solid; ISO 32000-1, 8.4.3.6, forbids such a pattern.
    const bool solid =
        dashes == u"none"sv || (!pattern.empty() && std::ranges::all_of(pattern, [](float dash) { return dash == 0; }));
    if (!solid) {
        pdf.WriteDashPattern(pattern, LengthInPoints(style, Property::StrokeDashoffset));
        style.dashed = true;
    } else if (std::exchange(style.dashed, false)) {
        pdf.WriteDashPattern({}, 0);
    }
}

// All that painting looks up but the fill, which shapes side by side mostly differ in.
constexpr PropertySet kPaintButFill = SetOf({Property::StrokeOpacity, Property::FillOpacity, Property::Opacity,
                                             Property::Stroke, Property::StrokeDasharray, Property::StrokeDashoffset,
                                             Property::StrokeLinecap, Property::StrokeLinejoin, Property::StrokeWidth});
constexpr PropertySet kFill = SetOf({Property::Fill});

PaintState PaintStateOf(const DrawingState& state) {
    return {.viewBox = BitsOf(state.viewBox),
            .opacity = std::bit_cast<uint32_t>(state.opacity),
            .strokeOpacity = std::bit_cast<uint32_t>(state.strokeOpacity),
            .fillOpacity = std::bit_cast<uint32_t>(state.fillOpacity),
            .dashed = state.dashed};
}

// What painting writes: the opacities and the dashes.
void TakePaintState(DrawingState& state, const PaintState& painted) {
    state.opacity = std::bit_cast<float>(painted.opacity);
    state.strokeOpacity = std::bit_cast<float>(painted.strokeOpacity);
    state.fillOpacity = std::bit_cast<float>(painted.fillOpacity);
    state.dashed = painted.dashed;
}

}  // namespace

void PDFExporter::ApplyPaintStyle() {
    StyleRecord& style = Style();
    std::string& out = content_.Current();
    // Lines of text and shapes side by side mostly leave their paint to their parent, but for the fill at times.
    SharedPaint* shared = style.SharesWithSiblings(kPaintButFill) ? &walk_.Parent().childPaint : nullptr;
    const bool sharesFill = shared != nullptr && style.SharesWithSiblings(kFill);
    if (shared != nullptr && shared->kept && (shared->fillKept || !sharesFill) &&
        shared->before == PaintStateOf(style)) {
        if (sharesFill) {
            out += shared->operators;
        } else {
            walk_.fillPaints.Append(out, style.GetProperty(Property::Fill));
            out.append(shared->operators, shared->fillEnd);
        }
        TakePaintState(style, shared->after);
        return;
    }
    const PaintState before = PaintStateOf(style);
    // The graphics states of opacities belong to the page as well, and are not shared.
    const bool alphaWritten = conformance_.AllowsTransparency() && ApplyOpacities(*this, style);
    const size_t fillStart = out.size();
    walk_.fillPaints.Append(out, style.GetProperty(Property::Fill));
    const size_t restStart = out.size();
    walk_.strokePaints.Append(out, style.GetProperty(Property::Stroke));
    ApplyDashes(*this, style);
    if (const std::u16string_view cap = style.GetProperty(Property::StrokeLinecap); !cap.empty()) {
        WriteLineCap(cap);
    }
    if (const std::u16string_view join = style.GetProperty(Property::StrokeLinejoin); !join.empty()) {
        WriteLineJoin(join);
    }
    if (!style.GetProperty(Property::StrokeWidth).empty()) {
        WriteLineWidth(LengthInPoints(style, Property::StrokeWidth));
    }
    if (shared != nullptr && !alphaWritten) {
        shared->kept = false;  // Until all is in.
        shared->before = before;
        shared->after = PaintStateOf(style);
        shared->operators.assign(out, fillStart);
        shared->fillEnd = restStart - fillStart;
        shared->kept = true;
        shared->fillKept = sharesFill;
    }
}

void PDFExporter::WritePaintOperator(bool fillable) {
    const StyleRecord& style = Style();
    if (fillable && style.HasFill()) {
        ContentPutChar(style.HasStroke() ? 'B' : 'f');
        ContentWrite(style.IsFillRuleEvenOdd() ? "*\r\n" : "\r\n");
    } else if (style.HasStroke()) {
        WriteStroke();
    } else {
        ContentWrite("n\r\n");  // A path left open would be painted with the next one.
    }
}

void AppendColor(std::string& out, const ColorTriple& color, std::string_view operation) {
    std::array<char, 3 * (kFloatRoom + 1)> text;
    char* end = text.data();
    for (const float component : {color.red, color.green, color.blue}) {
        end = PutFloat(end, component);
        *end++ = ' ';
    }
    out.append(text.data(), end);
    out += operation;
}

void PaintOperators::Append(std::string& out, std::u16string_view paint) {
    // Mostly one of the texts is the paint, which comparing the units as a block settles sooner than one by one.
    auto* found = std::ranges::find_if(recent_, [&](const Written& written) {
        return written.lastUse != 0 && std::ranges::equal(written.paint, paint);
    });
    if (found == recent_.end()) {
        const ColorTriple color = ParsePaintColor(paint);  // Before a slot changes, as a paint may be unreadable.
        found = std::ranges::min_element(recent_, {}, &Written::lastUse);
        found->lastUse = 0;  // Holds nothing until both texts are in.
        found->paint = paint;
        found->operators.clear();
        AppendColor(found->operators, color, operation_);
    }
    found->lastUse = ++uses_;
    out += found->operators;
}

}  // namespace qd
