#include <algorithm>

#include "export/exporter.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

std::optional<float> FindNumber(const StyleRecord& style, std::u16string_view name) {
    const std::optional<std::u16string_view> text = style.FindValue(name);
    return text ? std::optional(ParseFloat(*text)) : std::nullopt;
}

// Scales the viewBox evenly, and centres it in a box of the given size.
Matrix FitViewBox(const Box& viewBox, float width, float height) {
    const float scaleX = width / viewBox.width;
    const float scaleY = height / viewBox.height;
    const float scale = std::min(scaleX, scaleY);
    Matrix fit = {scale, 0, 0, scale, -viewBox.x * scale, -viewBox.y * scale};
    if (scaleX > scaleY) {
        fit.e += (width - scale * viewBox.width) / 2;
    } else if (scaleX < scaleY) {
        fit.f += (height - scale * viewBox.height) / 2;
    }
    return fit;
}

std::string RectAtOrigin(float width, float height) {
    std::string path = "0 0 ";
    AppendFloat(path, width / kTwipsPerPoint);
    path += ' ';
    AppendFloat(path, height / kTwipsPerPoint);
    return path + " re\r\n";
}

}  // namespace

// Only the root turns the page over. A nested viewport stands upright at its x and y, and fits its viewBox, if it has
// one, into its width and height; without a size it fills the viewport around it.
void PDFExporter::BeginViewport() {
    if (walk_.InsideViewport()) {
        StyleRecord& style = Style();
        const Box& outer = walk_.open[walk_.open.size() - 2].style.viewBox;
        const float width = FindNumber(style, u"width"sv).value_or(outer.width);
        const float height = FindNumber(style, u"height"sv).value_or(outer.height);
        ApplyTransform(
            Matrix::Translation({FindNumber(style, u"x"sv).value_or(0), FindNumber(style, u"y"sv).value_or(0)}));
        if (!walk_.Top().ownViewBox) {
            style.viewBox = {0, 0, width, height};
        } else if (style.viewBox.width <= 0 || style.viewBox.height <= 0) {
            walk_.Top().drawsChildren = false;
        } else {
            ApplyTransform(FitViewBox(style.viewBox, width, height));
        }
        return;
    }
    if (walk_.AtRoot()) {
        walk_.pageWidth = pages_.current->box.Width();
        walk_.pageHeight = pages_.current->box.Height();
    }
    walk_.pageHeight = FindNumber(Style(), u"height"sv).value_or(walk_.pageHeight);
    walk_.pageWidth = FindNumber(Style(), u"width"sv).value_or(walk_.pageWidth);
    if (walk_.AtRoot()) {
        walk_.rootHeight = walk_.pageHeight;
    }
    WriteMatrix({.d = -1, .f = walk_.pageHeight});  // The host's y axis points down.
    Style().viewBox = {0, 0, walk_.pageWidth, walk_.pageHeight};
}

void PDFExporter::BeginGroup(SVGElement& group) {
    ApplyOwnTransform();
    walk_.definitions.CollectDefs(group);
    const std::u16string_view purpose = Style().GetValue(u"purpose"sv);
    if (purpose == u"SignatureField"sv) {
        AddSignatureField();
    } else if (purpose == u"FormField"sv) {
        AddFormField();
    }
    ApplyPaintStyle();
}

void PDFExporter::EndGroup() {
    const std::u16string_view purpose = Style().GetValue(u"purpose"sv);
    if (purpose == u"SignatureField"sv) {
        EndSignatureField();
    } else if (purpose == u"FormField"sv) {
        EndFormField();
    }
}

void PDFExporter::BeginSymbol() {
    walk_.insideSymbol = true;
    const Box viewBox = Style().viewBox;
    const std::optional<float> givenWidth = FindNumber(Style(), u"width"sv);
    const std::optional<float> givenHeight = FindNumber(Style(), u"height"sv);
    if (viewBox.width <= 0 || viewBox.height <= 0) {
        walk_.Top().drawsChildren = false;
        return;
    }
    const bool sized = givenWidth || givenHeight;
    const float width = sized ? givenWidth.value_or(0) : viewBox.width;
    const float height = sized ? givenHeight.value_or(0) : viewBox.height;
    WriteClip(RectAtOrigin(width, height), FillRule::NonZero);
    ApplyTransform(FitViewBox(viewBox, width, height));
}

}  // namespace qd
