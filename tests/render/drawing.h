#pragma once

#include <string>

#include "support/export.h"
#include "support/tools.h"

namespace qd::test {

// The operators that an A4 page holds for this body, without what every page begins and ends with.
std::string Operators(std::string_view body, const Request& request = {});

// The result code for an A4 page with this body.
int ResultFor(std::string_view body);

// Draws a page of 4000 by 4000 twips with this body with poppler, a pixel to 20 twips.
Bitmap DrawSquare(const std::string& body);

// Draws a page of 4000 by 4000 twips with poppler from our export, and with rsvg-convert from `svgBody` or the same
// body, and compares the two.
void ExpectDrawnAsSvg(const std::string& body, const std::string& svgBody = "");

}  // namespace qd::test
