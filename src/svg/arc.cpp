/*
 * Turns one elliptical arc into cubic curves for a PDF path. The ends, radii and flags are first
 * solved for a centre, a start angle and a signed sweep. The sweep is cut into pieces on the unit
 * circle, and their points are then scaled, turned and moved onto the ellipse and put through the
 * caller's matrix. No move to the start is written, so the path must already stand at `arc.start`.
 */
#include "svg/arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "svg/path_text.h"

namespace qd {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFullTurn = 2 * kPi;

struct Vector {
    double x;
    double y;
};

Vector Rotate(Vector v, double angle) {
    const double cos = std::cos(angle);
    const double sin = std::sin(angle);
    return {cos * v.x - sin * v.y, sin * v.x + cos * v.y};
}

// From -pi to pi, with the sign of the cross product: (1, 0) to (0, -1) gives -pi/2. Without the
// clamp, rounding could carry the cosine past 1 and make acos return NaN.
double AngleBetween(Vector u, Vector v) {
    const double lengths = std::sqrt(u.x * u.x + u.y * u.y) * std::sqrt(v.x * v.x + v.y * v.y);
    const double angle = std::acos(std::clamp((u.x * v.x + u.y * v.y) / lengths, -1.0, 1.0));
    return u.x * v.y - u.y * v.x < 0 ? -angle : angle;
}

// The same arc by its centre. Angles are in radians.
struct CenteredArc {
    // Scaling comes before turning, since the radii lie along the ellipse's own axes.
    Point FromUnitCircle(Point p) const {
        const Vector turned = Rotate({p.x * radii.x, p.y * radii.y}, rotation);
        return {static_cast<float>(turned.x + center.x), static_cast<float>(turned.y + center.y)};
    }

    Vector center;
    Point radii;
    double rotation;
    double startAngle;
    double sweepAngle;
};

// Radii that are too small for the chord grow until the ellipse just reaches both ends.
Point FitRadii(Point radii, Vector halfChord) {
    constexpr double kAlmostOne = 0.99999;
    constexpr double kMargin = 1.00001;
    // This is 1 when the ends lie just a diameter apart, and more when the radii are too small.
    // Radii of 5 with a half chord of (10, 0) give 4, so both radii double, plus the margin.
    const double reach = halfChord.x * halfChord.x / (double{radii.x} * radii.x) +
                         halfChord.y * halfChord.y / (double{radii.y} * radii.y);
    const double scale = reach > kAlmostOne ? std::sqrt(reach) * kMargin : 1;
    return {static_cast<float>(std::abs(radii.x) * scale), static_cast<float>(std::abs(radii.y) * scale)};
}

// How far the centre lies from the middle of the chord, and on which side.
double CenterFactor(const Arc& arc, Vector halfChord) {
    const double rx2 = double{arc.radii.x} * arc.radii.x;
    const double ry2 = double{arc.radii.y} * arc.radii.y;
    const double across = rx2 * halfChord.y * halfChord.y;
    const double along = ry2 * halfChord.x * halfChord.x;
    // Radii that are too small make the numerator negative. The 0 then puts the centre in the
    // middle of the chord, so the radii need no fitting here.
    const double factor = std::sqrt(std::max(0.0, (rx2 * ry2 - across - along) / (across + along)));
    return arc.largeArc == arc.sweep ? -factor : factor;
}

// SVG 1.1, F.6.5. Nothing for an arc that is a straight line, or whose numbers overflow.
std::optional<CenteredArc> FindCenter(const Arc& arc) {
    if (arc.radii.x == 0 || arc.radii.y == 0) {
        return std::nullopt;
    }
    const double rotation = std::fmod(double{arc.rotation}, 360) * (kPi / 180);
    const Vector half =
        Rotate({(double{arc.start.x} - arc.end.x) / 2, (double{arc.start.y} - arc.end.y) / 2}, -rotation);
    const Point radii = FitRadii(arc.radii, half);
    // From (10, 0) to (0, 10) with radii of 10, `largeArc` 0 and `sweep` 1, the factor is 1, the
    // offset (-5, -5), the centre (0, 0) and the sweep pi/2.
    const double factor = CenterFactor(arc, half);
    const Vector offset = {factor * radii.x * half.y / radii.y, -factor * radii.y * half.x / radii.x};

    const Vector toStart = {(half.x - offset.x) / radii.x, (half.y - offset.y) / radii.y};
    const Vector toEnd = {(-half.x - offset.x) / radii.x, (-half.y - offset.y) / radii.y};
    double sweep = AngleBetween(toStart, toEnd);
    if (sweep == 0 || std::isnan(sweep)) {
        return std::nullopt;
    }
    // AngleBetween gives the shorter way round. Where the flag asks for the other direction, a
    // full turn is added or taken off, so -pi/2 becomes 3pi/2. A flag other than 0 or 1 keeps the
    // shorter way.
    if (arc.sweep == 0 && sweep > 0) {
        sweep -= kFullTurn;
    } else if (arc.sweep == 1 && sweep < 0) {
        sweep += kFullTurn;
    }
    const Vector turned = Rotate(offset, rotation);
    const Vector center = {turned.x + (double{arc.start.x} + arc.end.x) / 2,
                           turned.y + (double{arc.start.y} + arc.end.y) / 2};
    return CenteredArc{center, radii, rotation, AngleBetween({1, 0}, toStart), std::fmod(sweep, kFullTurn)};
}

// The curves on the unit circle.
std::vector<CubicCurve> ArcSegments(double startAngle, double sweepAngle) {
    const int count = static_cast<int>(std::ceil(2 * std::abs(sweepAngle) / kPi));
    const auto alongTangent = [](double angle, double distance) {
        const Vector p = Rotate({1, distance}, angle);
        return Point{static_cast<float>(p.x), static_cast<float>(p.y)};
    };
    std::vector<CubicCurve> curves;
    for (int i = 0; i < count; ++i) {
        const double step = sweepAngle / count;
        // This equals 4/3 of the tangent of a quarter of the step, about 0.5523 for a quarter
        // turn. A negative sweep makes it negative too, so the controls still follow the direction
        // of travel.
        const double handle = 4.0 / 3 * std::sin(step / 2) / (1 + std::cos(step / 2));
        const double from = startAngle + i * step;
        curves.push_back(
            {alongTangent(from, handle), alongTangent(from + step, -handle), alongTangent(from + step, 0)});
    }
    return curves;
}

// The noise of the trigonometry would otherwise be written as "-0.000000".
float RoundToMillionths(float twips) {
    constexpr double kMillion = 1e6;
    return static_cast<float>(std::nearbyint(twips * kMillion) / kMillion);
}

}  // namespace

std::string ArcToPDFPath(const Arc& arc, const Matrix& matrix) {
    const auto place = [&](Point p) {
        const Point placed = TransformPoint(p, matrix);
        return Point{RoundToMillionths(placed.x), RoundToMillionths(placed.y)};
    };
    PathText path;
    if (arc.start == arc.end) {
        return path.Finish("\n");
    }
    const std::optional<CenteredArc> centered = FindCenter(arc);
    if (!centered) {
        path.LineTo(place(arc.end));
        return path.Finish("\n");
    }
    const std::vector<CubicCurve> curves = ArcSegments(centered->startAngle, centered->sweepAngle);
    for (const CubicCurve& curve : curves) {
        // The last curve ends on `arc.end` itself, so that rounding leaves no gap before what
        // follows. The test compares addresses, so the loop must go by reference.
        path.CurveTo({place(centered->FromUnitCircle(curve.firstControl)),
                      place(centered->FromUnitCircle(curve.secondControl)),
                      place(&curve == &curves.back() ? arc.end : centered->FromUnitCircle(curve.end))});
    }
    return path.Finish("\n");
}

}  // namespace qd
