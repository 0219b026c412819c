#pragma once

#include <algorithm>
#include <array>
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

    // Written whole and then appended: one append costs more than the digits of a number.
    template <size_t Size>
    void AppendPoint(Point p, const char (&following)[Size]) {
        const Point placed = TransformPoint(p, matrix_);
        std::array<char, 2 * kFloatRoom + Size> text;
        char* end = PutFloat(text.data(), placed.x / kTwipsPerPoint);
        *end++ = ' ';
        end = PutFloat(end, placed.y / kTwipsPerPoint);
        end = std::ranges::copy(std::string_view(following), end).out;
        text_.append(text.data(), end);
    }

    Matrix matrix_;
    std::string text_;
};

}  // namespace qd
