/*
 * Converts SVG lengths to user units and picks what a percentage is measured against. The two
 * functions meet in `reference`: a caller can pass what PercentReference returns for the property
 * to ConvertLength.
 */
#include "svg/length.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "support/numbers.h"
#include "support/text.h"
#include "svg/number_list.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;

float ConvertLength(std::u16string_view text, float reference, const Box& viewport) {
    if (const std::optional<float> integer = ReadSmallInteger(text)) {
        return *integer;
    }
    const float value = TryParseFloat(text).value_or(0);
    // The check for empty text must come first, since back() needs a character.
    if (text.empty() || IsDigit(text.back())) {
        return value;
    }
    struct Unit {
        std::u16string_view suffix;
        float size;
        float per = 1;
    };
    const std::array<Unit, 10> units = {{
        {u"%"sv, reference, 100},
        {u"vh"sv, viewport.height, 100},
        {u"vw"sv, viewport.width, 100},
        {u"vmin"sv, std::min(viewport.width, viewport.height), 100},  // Before "in", in which it ends.
        {u"vmax"sv, std::max(viewport.width, viewport.height), 100},
        {u"cm"sv, 37.795F},
        {u"mm"sv, 3.7795F},
        {u"in"sv, 96},
        {u"pc"sv, 16},
        {u"pt"sv, 1.3333F},
    }};
    // The first matching suffix wins, with regard to case. A value of 50 with "%" and a reference
    // of 200 gives 100, and 2 with "in" gives 192. An unlisted suffix, such as "px", leaves the
    // number as it is.
    const auto* unit = std::ranges::find_if(units, [&](const Unit& each) { return text.ends_with(each.suffix); });
    return unit != units.end() ? static_cast<float>(double{value} * unit->size / unit->per) : value;
}

float PercentReference(std::u16string_view name, const Box& viewport) {
    if (name == u"x"sv || name == u"cx"sv || name == u"width"sv || name == u"rx"sv) {
        return viewport.width;
    }
    if (name == u"y"sv || name == u"cy"sv || name == u"height"sv || name == u"ry"sv) {
        return viewport.height;
    }
    // Names not listed above get the diagonal divided by the root of 2: a viewport of 300 by 400
    // gives 500 / 1.4142, about 353.6, and a square one gives its side.
    const double squares = double{viewport.width} * viewport.width + double{viewport.height} * viewport.height;
    return std::sqrt(static_cast<float>(squares)) / std::numbers::sqrt2_v<float>;
}

}  // namespace qd
