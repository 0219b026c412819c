#include "render/shape_outline.h"

#include <algorithm>
#include <array>

#include "support/name_index.h"
#include "svg/path_data.h"
#include "svg/shapes.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// Each handler gives its shape's path, with every point mapped by the matrix if there is one.
using Mapping = std::optional<Matrix>;

Point GetPoint(const StyleRecord& style, std::u16string_view x, std::u16string_view y) {
    return {style.GetLength(x), style.GetLength(y)};
}

std::string RenderRect(const StyleRecord& style, const Mapping& mapping) {
    const Box box = style.GetBox();
    const bool hasRx = style.HasValue(u"rx"sv);
    const bool hasRy = style.HasValue(u"ry"sv);
    if (hasRx || hasRy) {
        const Point radii = GetPoint(style, hasRx ? u"rx"sv : u"ry"sv, hasRy ? u"ry"sv : u"rx"sv);
        return RoundedShapeToPDFPath(box, radii, mapping.value_or(Matrix()));
    }
    return mapping ? PointsToPDFPath(RectToPolygon(box, *mapping)) : RectToPDFPath(box);
}

std::string RenderEllipse(const StyleRecord& style, const Mapping& mapping) {
    return EllipseToPDFPath(GetPoint(style, u"cx"sv, u"cy"sv), GetPoint(style, u"rx"sv, u"ry"sv),
                            mapping.value_or(Matrix()));
}

std::string RenderCircle(const StyleRecord& style, const Mapping& mapping) {
    return EllipseToPDFPath(GetPoint(style, u"cx"sv, u"cy"sv), GetPoint(style, u"r"sv, u"r"sv),
                            mapping.value_or(Matrix()));
}

std::string RenderPath(const StyleRecord& style, const Mapping& mapping) {
    return PathDataToPDFPathW(style.GetValue(u"d"sv), mapping.value_or(Matrix()));
}

std::string MappedPoints(const ShapePolygon& polygon, const Mapping& mapping) {
    return mapping ? PointsToPDFPath(TransformPoints(polygon, *mapping)) : PointsToPDFPath(polygon);
}

std::string RenderLine(const StyleRecord& style, const Mapping& mapping) {
    return MappedPoints({{GetPoint(style, u"x1"sv, u"y1"sv), GetPoint(style, u"x2"sv, u"y2"sv)}}, mapping);
}

std::string RenderPolyline(const StyleRecord& style, const Mapping& mapping) {
    return MappedPoints(ParsePointsW(style.GetValue(u"points"sv)), mapping);
}

std::string RenderPolygon(const StyleRecord& style, const Mapping& mapping) {
    ShapePolygon polygon = ParsePointsW(style.GetValue(u"points"sv));
    polygon.closed = true;
    return MappedPoints(polygon, mapping);
}

struct ShapeHandler {
    std::u16string_view name;
    std::string (*render)(const StyleRecord&, const Mapping&);
};

constexpr std::array<ShapeHandler, 7> kShapeHandlers = {{
    {u"rect", RenderRect},
    {u"circle", RenderCircle},
    {u"ellipse", RenderEllipse},
    {u"path", RenderPath},
    {u"line", RenderLine},
    {u"polyline", RenderPolyline},
    {u"polygon", RenderPolygon},
}};

// Every element of a page is asked for its outline, and most are no shape.
constexpr NameIndex kShapeNames([] {
    std::array<std::u16string_view, kShapeHandlers.size()> names;
    std::ranges::transform(kShapeHandlers, names.begin(), &ShapeHandler::name);
    return names;
}());

// Apart, so that the elements that are no shape, most of a page, pass by without what it sets up.
[[gnu::noinline]] std::optional<ShapeOutline> OutlineOf(const ShapeHandler& handler, const StyleRecord& style,
                                                        bool applyTransform) {
    const Matrix own = applyTransform ? style.Transform().value_or(Matrix()) : Matrix();
    if (style.GetProperty(Property::VectorEffect) != u"non-scaling-stroke"sv) {
        return ShapeOutline{own, handler.render(style, std::nullopt)};
    }
    // The stroke escapes a transform when the points are mapped instead. In the host's dialect a rectangle's stroke
    // escapes its own transform, while other shapes escape their ancestors' and lose their own.
    if (handler.render == RenderRect) {
        return ShapeOutline{std::nullopt, handler.render(style, own)};
    }
    return ShapeOutline{InvertMatrix(style.accumulated), handler.render(style, style.accumulated)};
}

}  // namespace

std::optional<ShapeOutline> BuildShapeOutline(std::u16string_view name, const StyleRecord& style, bool applyTransform) {
    const std::optional<size_t> row = kShapeNames.Find(name);
    return row ? OutlineOf(kShapeHandlers[*row], style, applyTransform) : std::nullopt;
}

}  // namespace qd
