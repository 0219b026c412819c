/*
 * Turns basic shapes into polygons and PDF path text. Points and rectangles can become a
 * ShapePolygon, which TransformPoints maps and PointsToPDFPath writes without a matrix, so any
 * matrix must be applied before writing. Rounded rectangles and ellipses take their matrix along
 * and are mapped point by point as PathText writes them. Lengths are in twips until they are
 * written, in points.
 */
#include "svg/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "support/errors.h"
#include "svg/number_list.h"
#include "svg/path_text.h"

namespace qd {
namespace {

// The lengths of the Bezier handles of a quarter ellipse.
Point Handles(Point radii) {
    // A cubic curve with handles of this length stays close to the quarter ellipse: a radius of
    // 100 gives about 55.2.
    constexpr float kCircleConstant = 0.5522848F;
    return {radii.x * kCircleConstant, radii.y * kCircleConstant};
}

}  // namespace

ShapePolygon ParsePointsW(std::u16string_view text) {
    const std::vector<float> numbers = ParseNumberListW(text);
    if (numbers.empty()) {
        ThrowError(Result::Failure);
    }
    ShapePolygon polygon;
    polygon.points.reserve(numbers.size() / 2);
    // An odd number at the end has no partner and is dropped: "1 2 3" gives the one point (1, 2).
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        polygon.points.push_back({numbers[i], numbers[i + 1]});
    }
    return polygon;
}

ShapePolygon RectToPolygon(const Box& box, const Matrix& matrix) {
    const float right = box.x + box.width;
    const float bottom = box.y + box.height;
    // The corners go round the box, since PointsToPDFPath joins them in this order. As points they
    // also survive a matrix that turns or skews the box.
    return TransformPoints({{{box.x, box.y}, {box.x, bottom}, {right, bottom}, {right, box.y}}, true}, matrix);
}

ShapePolygon TransformPoints(ShapePolygon polygon, const Matrix& matrix) {
    for (Point& point : polygon.points) {
        point = TransformPoint(point, matrix);
    }
    return polygon;
}

std::string PointsToPDFPath(const ShapePolygon& polygon) {
    PathText path;
    for (size_t i = 0; i < polygon.points.size(); ++i) {
        if (i == 0) {
            path.MoveTo(polygon.points[i]);
        } else {
            path.LineTo(polygon.points[i]);
        }
    }
    // Without points nothing was begun that "h" could close, so the text stays empty.
    return path.Finish(polygon.closed && !polygon.points.empty() ? "h\n" : "");
}

std::string RectToPDFPath(const Box& box) {
    constexpr std::string_view kOperator = "re\n";  // Before the text is made, which would grow for it.
    // Room for four numbers, each with its space, and the operator. The writes below are not
    // checked against it, so it must grow with anything added to them.
    std::array<char, 4 * (kFloatRoom + 1) + kOperator.size()> text;
    char* end = text.data();
    for (const float twips : {box.x, box.y, box.width, box.height}) {
        end = PutFloat(end, twips / kTwipsPerPoint);
        *end++ = ' ';
    }
    end = std::ranges::copy(kOperator, end).out;
    return {text.data(), end};
}

std::string RoundedShapeToPDFPath(const Box& box, Point radii, const Matrix& matrix) {
    // A radius reaches half a side at most, or opposite corners would overlap: 80 on a width of
    // 100 becomes 50, and the straight part shrinks to nothing. The size of a negative side
    // counts.
    const Point corner = {std::min(radii.x, std::abs(box.width) / 2), std::min(radii.y, std::abs(box.height) / 2)};
    const Point handle = Handles(corner);
    const float left = box.x;
    const float top = box.y;
    const float right = box.x + box.width;
    const float bottom = box.y + box.height;
    // Where the straight sides meet the corners.
    const float innerLeft = left + corner.x;
    const float innerTop = top + corner.y;
    const float innerRight = right - corner.x;
    const float innerBottom = bottom - corner.y;

    PathText path(matrix);
    path.MoveTo({innerLeft, top});
    path.LineTo({innerRight, top});
    // With right 100, top 0 and a radius of 10, this goes from (90, 0) by about (95.5, 0) and
    // (100, 4.5) to (100, 10). The other corners mirror it.
    path.CurveTo({{innerRight + handle.x, top}, {right, innerTop - handle.y}, {right, innerTop}});
    path.LineTo({right, innerBottom});
    path.CurveTo({{right, innerBottom + handle.y}, {innerRight + handle.x, bottom}, {innerRight, bottom}});
    path.LineTo({innerLeft, bottom});
    path.CurveTo({{innerLeft - handle.x, bottom}, {left, innerBottom + handle.y}, {left, innerBottom}});
    path.LineTo({left, innerTop});
    // Ends on the point of the first move, so the outline meets itself without "h".
    path.CurveTo({{left, innerTop - handle.y}, {innerLeft - handle.x, top}, {innerLeft, top}});
    return path.Finish("\n");
}

std::string EllipseToPDFPath(Point center, Point radii, const Matrix& matrix) {
    const Point handle = Handles(radii);
    const auto [x, y] = center;
    const float left = x - radii.x;
    const float top = y - radii.y;
    const float right = x + radii.x;
    const float bottom = y + radii.y;

    PathText path(matrix);
    path.MoveTo({left, y});
    // Four quarters, from the leftmost point by the bottom, the right and the top back to the
    // start. Each handle runs along the box's side, which keeps the joins smooth.
    path.CurveTo({{left, y + handle.y}, {x - handle.x, bottom}, {x, bottom}});
    path.CurveTo({{x + handle.x, bottom}, {right, y + handle.y}, {right, y}});
    path.CurveTo({{right, y - handle.y}, {x + handle.x, top}, {x, top}});
    path.CurveTo({{x - handle.x, top}, {left, y - handle.y}, {left, y}});
    return path.Finish("\r\n");
}

}  // namespace qd
