#include "support/drawn_glyphs.h"

#include <array>
#include <sstream>

#include "support/numbers.h"
#include "support/tools.h"

namespace qd::test {
namespace {

std::string Attribute(const std::string& tag, const std::string& name) {
    const size_t begin = tag.find(' ' + name + "=\"") + name.size() + 3;
    return tag.substr(begin, tag.find('"', begin) - begin);
}

}  // namespace

std::vector<DrawnGlyph> DrawnGlyphs(const std::string& pdf) {
    std::istringstream trace(RunOn(pdf, {"mutool", "draw", "-q", "-F", "trace", "@", "1"}));
    std::vector<DrawnGlyph> glyphs;
    std::array<double, 6> matrix{};
    for (std::string line; std::getline(trace, line);) {
        if (line.find("<fill_text ") != std::string::npos) {
            std::istringstream numbers(Attribute(line, "transform"));
            for (double& number : matrix) {
                numbers >> number;
            }
        } else if (line.find("<g ") != std::string::npos && line.find(" glyph=") != std::string::npos) {
            const auto [a, b, c, d, e, f] = matrix;
            const double x = std::stod(Attribute(line, "x"));
            const double y = std::stod(Attribute(line, "y"));
            glyphs.push_back({Attribute(line, "unicode"), (a * x + c * y + e) * kTwipsPerPoint,
                              (b * x + d * y + f) * kTwipsPerPoint});
        }
    }
    return glyphs;
}

std::vector<double> GlyphXs(const std::string& pdf) {
    std::vector<double> xs;
    for (const DrawnGlyph& glyph : DrawnGlyphs(pdf)) {
        xs.push_back(glyph.x);
    }
    return xs;
}

}  // namespace qd::test
