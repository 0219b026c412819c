#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "support/numbers.h"
#include "svg/matrix.h"

namespace qd {

struct CubicCurve {
    Point firstControl;
    Point secondControl;
    Point end;
};

// Collects PDF path operators. Points are given in twips, and written in points after they have gone through the
// matrix.
class PathText {
public:
    explicit PathText(const Matrix& matrix = {}) : matrix_(matrix) { text_.reserve(kUsualSize); }

    void MoveTo(Point p) { AppendPoint(p, " m "); }
    void LineTo(Point p) { AppendPoint(p, " l "); }
    void CurveTo(const CubicCurve& curve) {
        AppendPoint(curve.firstControl, " ");
        AppendPoint(curve.secondControl, " ");
        AppendPoint(curve.end, " c ");
    }
    void Append(std::string_view operators) { text_ += operators; }

    std::string Finish(std::string_view ending = {}) {
        Append(ending);
        return std::move(text_);
    }

private:
    static constexpr size_t kUsualSize = 400;

    void AppendPoint(Point p, std::string_view following) {
        const Point placed = TransformPoint(p, matrix_);
        AppendFloat(text_, placed.x / kTwipsPerPoint);
        text_ += ' ';
        AppendFloat(text_, placed.y / kTwipsPerPoint);
        text_ += following;
    }

    Matrix matrix_;
    std::string text_;
};

}  // namespace qd
