#pragma once

#include <optional>
#include <string>

#include "svg/style_record.h"

namespace qd {

// A shape element as PDF operators: a matrix to write first, if any, and the path.
struct ShapeOutline {
    // A path without a single operator leaves nothing to paint or to clip to.
    bool IsEmpty() const { return path.find_first_not_of(" \r\n") == std::string::npos; }

    std::optional<Matrix> matrix;
    std::string path;
};

// Nothing when elements of that name are no shapes. Without `applyTransform` the element's own transform is left out.
std::optional<ShapeOutline> BuildShapeOutline(std::u16string_view name, const StyleRecord& style, bool applyTransform);

// SVG draws square caps around a subpath without length, which PDF paints only with round ones (ISO 32000-1, 8.5.3.2).
// Under square caps such a subpath becomes a short segment along x, which its caps square off. Nothing when the path
// needs no change.
std::optional<std::string> SquareCappedPath(const StyleRecord& style, std::string_view path);

}  // namespace qd
