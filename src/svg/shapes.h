#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "svg/matrix.h"

// The basic shapes, given in twips, as PDF path operators.
namespace qd {

enum class FillRule { NonZero, EvenOdd };

struct Box {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// The numbers of a box bit for bit, as the sign of a zero shows in what is written.
constexpr std::array<uint32_t, 4> BitsOf(const Box& box) {
    return {std::bit_cast<uint32_t>(box.x), std::bit_cast<uint32_t>(box.y), std::bit_cast<uint32_t>(box.width),
            std::bit_cast<uint32_t>(box.height)};
}

struct ShapePolygon {
    std::vector<Point> points;
    bool closed = false;
};

// The value of a points attribute, as an open polygon. A text without any number ends the export.
ShapePolygon ParsePointsW(std::u16string_view text);
ShapePolygon RectToPolygon(const Box& box, const Matrix& matrix);
ShapePolygon TransformPoints(ShapePolygon polygon, const Matrix& matrix);

std::string PointsToPDFPath(const ShapePolygon& polygon);
std::string RectToPDFPath(const Box& box);
std::string RoundedShapeToPDFPath(const Box& box, Point radii, const Matrix& matrix);
std::string EllipseToPDFPath(Point center, Point radii, const Matrix& matrix);

}  // namespace qd
