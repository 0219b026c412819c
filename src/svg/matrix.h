#pragma once

#include <string_view>

namespace qd {

struct Point {
    bool operator==(const Point&) const = default;

    float x = 0;
    float y = 0;
};

// Maps (x, y) to (a x + c y + e, b x + d y + f), as the operands of "cm" do. The identity by default.
struct Matrix {
    static constexpr Matrix Translation(Point offset) { return {.e = offset.x, .f = offset.y}; }

    bool operator==(const Matrix&) const = default;

    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float e = 0;
    float f = 0;
};

// The matrix that applies `first` and then `second`.
Matrix MultiplyMatrix(const Matrix& first, const Matrix& second);

// The identity for a matrix that has no inverse: nothing drawn under such a matrix shows anyway.
Matrix InvertMatrix(const Matrix& m);

constexpr Point TransformPoint(Point p, const Matrix& m) {
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

constexpr Point ReflectPoint(Point p, Point about) {
    return {2 * about.x - p.x, 2 * about.y - p.y};
}

// The value of a transform attribute. An unknown or unclosed function is left out; one that lacks numbers ends the
// export.
Matrix ParseTransformList(std::string_view text);
Matrix ParseTransformListW(std::u16string_view text);

}  // namespace qd
