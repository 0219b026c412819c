#include "render/shape_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "support/name_index.h"
#include "support/numbers.h"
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

// Of the stroke's width, which is in the units of the path.
constexpr float kSquaredSegment = 0.01F;

bool IsPathSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r';
}

// Takes the path's operators one by one, with what each subpath spans.
class PathOperators {
public:
    explicit PathOperators(std::string_view path) : path_(path) {}

    // False at the end. Operands gathers the numbers before the operator.
    bool Next(std::string_view& name, std::vector<std::string_view>& operands) {
        operands.clear();
        for (std::string_view token = Token(); !token.empty(); token = Token()) {
            if (IsOperand(token)) {
                operands.push_back(token);
            } else {
                name = token;
                return true;
            }
        }
        return false;
    }

    // Where the operands of the operator just taken began.
    size_t OperandsStart(const std::vector<std::string_view>& operands, std::string_view name) const {
        return (operands.empty() ? name.data() : operands.front().data()) - path_.data();
    }

private:
    static bool IsOperand(std::string_view token) {
        return token[0] == '-' || token[0] == '.' || (token[0] >= '0' && token[0] <= '9');
    }

    std::string_view Token() {
        while (at_ < path_.size() && IsPathSpace(path_[at_])) {
            ++at_;
        }
        const size_t start = at_;
        while (at_ < path_.size() && !IsPathSpace(path_[at_])) {
            ++at_;
        }
        return path_.substr(start, at_ - start);
    }

    std::string_view path_;
    size_t at_ = 0;
};

// One subpath as it is read: from its move on, whether every point so far is the move's.
struct Subpath {
    size_t start = 0;
    std::string_view x;
    std::string_view y;
    bool drawn = false;
    bool pointOnly = true;
};

}  // namespace

std::optional<std::string> SquareCappedPath(const StyleRecord& style, std::string_view path) {
    if (!style.HasStroke() || style.GetProperty(Property::StrokeLinecap) != u"square"sv) {
        return std::nullopt;
    }
    const float width = style.GetLength(u"stroke-width"sv, style.GetProperty(Property::StrokeWidth)) / kTwipsPerPoint;
    std::string capped;
    bool changed = false;
    std::optional<Subpath> subpath;
    // Copies the subpath up to `end`, or puts a segment in its place.
    const auto finish = [&](size_t end) {
        if (!subpath) {
            capped.append(path.substr(0, end));
            return;
        }
        const std::string_view text = path.substr(subpath->start, end - subpath->start);
        const std::optional<float> x = TryParseFloat(subpath->x);
        if (!subpath->drawn || !subpath->pointOnly || !x) {
            capped += text;
            return;
        }
        const float moved = *x + width * kSquaredSegment;
        capped += subpath->x;
        capped += ' ';
        capped += subpath->y;
        capped += " m ";
        AppendFloat(capped, moved == *x ? std::nextafter(*x, moved + 1) : moved);
        capped += ' ';
        capped += subpath->y;
        capped += " l";
        capped += text.substr(text.find_last_not_of(" \r\n") + 1);
        changed = true;
    };
    PathOperators operators(path);
    std::string_view name;
    std::vector<std::string_view> operands;
    while (operators.Next(name, operands)) {
        const auto isStart = [&](size_t first) {
            return subpath && operands[first] == subpath->x && operands[first + 1] == subpath->y;
        };
        if (name == "m" && operands.size() == 2) {
            const size_t start = operators.OperandsStart(operands, name);
            finish(start);
            subpath = Subpath{.start = start, .x = operands[0], .y = operands[1]};
        } else if (subpath && name == "h") {
            subpath->drawn = true;
        } else if (subpath && (name == "l" || name == "c") && operands.size() % 2 == 0 && !operands.empty()) {
            subpath->drawn = true;
            for (size_t first = 0; first < operands.size(); first += 2) {
                subpath->pointOnly = subpath->pointOnly && isStart(first);
            }
        } else if (subpath) {
            subpath->pointOnly = false;
        }
    }
    finish(path.size());
    return changed ? std::optional(std::move(capped)) : std::nullopt;
}

std::optional<ShapeOutline> BuildShapeOutline(std::u16string_view name, const StyleRecord& style, bool applyTransform) {
    const std::optional<size_t> row = kShapeNames.Find(name);
    return row ? OutlineOf(kShapeHandlers[*row], style, applyTransform) : std::nullopt;
}

}  // namespace qd
