#pragma once

#include <string>
#include <vector>

namespace qd::test {

// A glyph where MuPDF puts it, in twips from the top left corner of the page.
struct DrawnGlyph {
    std::string text;  // In UTF-8, with XML's escapes.
    double x = 0;
    double y = 0;
};

// Those of the first page, in the order of drawing.
std::vector<DrawnGlyph> DrawnGlyphs(const std::string& pdf);
std::vector<double> GlyphXs(const std::string& pdf);

}  // namespace qd::test
