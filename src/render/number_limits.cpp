/*
 * Shrinks a rectangle whose numbers are too large, working in the rectangle's own coordinates. The
 * region to keep is laid out around the page and carried back through the inverse of the
 * placement, and the edges are clamped to its bounds. A path without such a number, or one that
 * does not begin with a rectangle, comes back as it was.
 */
#include <algorithm>
#include <array>
#include <limits>

#include "export/exporter.h"
#include "render/shape_outline.h"
#include "support/content_tokens.h"
#include "svg/shapes.h"

namespace qd {

// PDF/A-1 holds real numbers within ±32,767 (ISO 19005-1, 6.1.12). A rectangle that reaches that far off the page is
// cut to what lies within a page's breadth around it, which draws the same. What stays beyond the limit ends the export
// when the page does.
std::string PDFExporter::PathWithinLimits(const ShapeOutline& outline) const {
    constexpr double kLargestReal = 32'767;
    std::string_view operation;
    std::string_view operands;
    ContentTokens tokens(outline.path);
    if (!ContentTokens::HasRealBeyond(outline.path, kLargestReal) || !tokens.Next(operation, operands) ||
        operation != "re") {
        return outline.path;
    }
    std::array<float, 4> numbers{};
    for (float& number : numbers) {
        // The min keeps remove_prefix in range when nothing is left. An operand that yields no
        // number counts as 0.
        operands.remove_prefix(std::min(operands.find_first_not_of(' '), operands.size()));
        number = TryParseFloat(operands).value_or(0) * kTwipsPerPoint;
        operands.remove_prefix(std::min(operands.find(' '), operands.size()));
    }
    const auto [x, y, width, height] = numbers;
    const Matrix toUser =
        InvertMatrix(MultiplyMatrix(outline.matrix.value_or(Matrix()), WrittenPlacement(walk_.open.back())));
    const auto pageWidth = static_cast<float>(pages_.current->box.Width());
    const auto pageHeight = static_cast<float>(pages_.current->box.Height());
    float left = std::numeric_limits<float>::max();
    float top = left;
    float right = std::numeric_limits<float>::lowest();
    float bottom = right;
    // All four corners are needed, as a rotation can make any of them the outermost.
    for (const Point corner : {Point{-pageWidth, -pageHeight}, Point{2 * pageWidth, -pageHeight},
                               Point{-pageWidth, 2 * pageHeight}, Point{2 * pageWidth, 2 * pageHeight}}) {
        const Point user = TransformPoint(corner, toUser);
        left = std::min(left, user.x);
        right = std::max(right, user.x);
        top = std::min(top, user.y);
        bottom = std::max(bottom, user.y);
    }
    // A negative width is turned round: x 100 and width -300 give the edges -200 and 100. With
    // bounds of -600 and 1200, edges at -40,000 and 50,000 become -600 and 1200, and a rectangle
    // wholly beyond one bound shrinks to no width.
    const float cutLeft = std::clamp(std::min(x, x + width), left, right);
    const float cutRight = std::clamp(std::max(x, x + width), left, right);
    const float cutTop = std::clamp(std::min(y, y + height), top, bottom);
    const float cutBottom = std::clamp(std::max(y, y + height), top, bottom);
    return RectToPDFPath({cutLeft, cutTop, cutRight - cutLeft, cutBottom - cutTop});
}

}  // namespace qd
