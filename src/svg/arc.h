#pragma once

#include <string>

#include "svg/matrix.h"

namespace qd {

// An elliptical arc as path data gives it.
struct Arc {
    Point start;
    Point radii;
    float rotation = 0;  // Of the x axis, in degrees.
    // The flags are meant to be 0 or 1, but any number is taken.
    int largeArc = 0;
    int sweep = 0;
    Point end;
};

// Curves of at most a quarter turn each, or a line for a degenerate arc, or nothing when its ends meet; then a line
// end.
std::string ArcToPDFPath(const Arc& arc, const Matrix& matrix);

}  // namespace qd
