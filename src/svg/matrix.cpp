/*
 * Multiplies and inverts affine matrices and builds them from SVG transform lists. A list is cut
 * at its closing brackets, each piece is matched to a function in a table, and the results are
 * multiplied from the last piece to the first. The parsing relies on a default Matrix being the
 * identity: it starts the product, stands for unknown functions and fills the entries that a
 * function leaves unset.
 */
#include "svg/matrix.h"

#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <vector>

#include "support/errors.h"
#include "support/text.h"
#include "svg/number_list.h"

namespace qd {
namespace {

using Numbers = std::span<const float>;

double Radians(float degrees) {
    constexpr float kRadiansPerDegree = 0.017453292F;
    return degrees * kRadiansPerDegree;
}

float Tangent(float degrees) {
    return static_cast<float>(std::tan(Radians(degrees)));
}

// An angle, or an angle and a centre.
Matrix Rotation(Numbers n) {
    const auto cos = static_cast<float>(std::cos(Radians(n[0])));
    const auto sin = static_cast<float>(std::sin(Radians(n[0])));
    Matrix m = {cos, sin, -sin, cos};
    if (n.size() == 2) {
        ThrowError(Result::Failure);
    }
    if (n.size() >= 3) {
        // The shift keeps the centre in place. For 90 degrees about (10, 0) it is (10, -10), and
        // the turned centre (0, 10) lands on (10, 0) again.
        const Point center = {n[1], n[2]};
        m.e = sin * center.y - cos * center.x + center.x;
        m.f = n.size() == 3 ? -center.x * sin - cos * center.y + center.y : 0;
    }
    return m;
}

struct TransformFunction {
    std::string_view keyword;
    size_t fewestNumbers;
    Matrix (*make)(Numbers);
};

// `fewestNumbers` guards the unchecked indexes in the functions. For translate and scale the
// second number counts when there are exactly two.
constexpr std::array<TransformFunction, 6> kTransformFunctions = {{
    {"matrix", 6, [](Numbers n) { return Matrix{n[0], n[1], n[2], n[3], n[4], n[5]}; }},
    {"translate", 1, [](Numbers n) { return Matrix{.e = n[0], .f = n.size() == 2 ? n[1] : 0}; }},
    {"scale", 1, [](Numbers n) { return Matrix{.a = n[0], .d = n.size() == 2 ? n[1] : n[0]}; }},
    {"rotate", 1, Rotation},
    {"skewX", 1, [](Numbers n) { return Matrix{.c = Tangent(n[0])}; }},
    {"skewY", 1, [](Numbers n) { return Matrix{.b = Tangent(n[0])}; }},
}};

Matrix ParseTransform(std::string_view piece) {
    for (const TransformFunction& function : kTransformFunctions) {
        // The keyword may stand anywhere in the piece, because a piece also holds the blanks or
        // comma left after the previous bracket.
        if (piece.find(function.keyword) != std::string_view::npos) {
            const std::vector<float> numbers = ParseNumberList(piece);
            if (numbers.size() < function.fewestNumbers) {
                ThrowError(Result::Failure);
            }
            return function.make(numbers);
        }
    }
    return {};
}

std::vector<std::string_view> SplitTransformList(std::string_view text) {
    std::vector<std::string_view> pieces;
    // Text after the last closing bracket is dropped. The pieces are views into the caller's text.
    for (size_t close = text.find(')'); close != std::string_view::npos; close = text.find(')')) {
        pieces.push_back(text.substr(0, close + 1));
        text.remove_prefix(close + 1);
    }
    return pieces;
}

}  // namespace

// The product applies `first` and then `second`, so the order of the arguments matters.
Matrix MultiplyMatrix(const Matrix& first, const Matrix& second) {
    const Point origin = TransformPoint({first.e, first.f}, second);
    return {second.a * first.a + second.c * first.b,
            second.b * first.a + second.d * first.b,
            second.a * first.c + second.c * first.d,
            second.b * first.c + second.d * first.d,
            origin.x,
            origin.y};
}

Matrix InvertMatrix(const Matrix& m) {
    const float determinant = m.a * m.d - m.b * m.c;
    // A determinant that is zero, subnormal, infinite or NaN gives the identity, which a caller
    // can't tell from a real inverse.
    if (!std::isnormal(determinant)) {
        return {};
    }
    const float g = 1 / determinant;
    return {m.d * g, -m.b * g, -m.c * g, m.a * g, (m.c * m.f - m.d * m.e) * g, (m.b * m.e - m.a * m.f) * g};
}

Matrix ParseTransformList(std::string_view text) {
    const std::vector<std::string_view> pieces = SplitTransformList(text);
    // The last function in the list acts on a point first. For "translate(10) scale(2)", x = 1 is
    // scaled to 2 and then moved to 12.
    return std::accumulate(pieces.rbegin(), pieces.rend(), Matrix(), [](const Matrix& later, std::string_view piece) {
        return MultiplyMatrix(later, ParseTransform(piece));
    });
}

Matrix ParseTransformListW(std::u16string_view text) {
    return ParseTransformList(Narrow(text));
}

}  // namespace qd
