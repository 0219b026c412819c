#include "svg/length.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "support/numbers.h"
#include "support/text.h"
#include "svg/number_list.h"

namespace qd {

float ConvertLength(std::u16string_view text, float reference, const Box& viewport) {
    if (const std::optional<float> integer = ReadSmallInteger(text)) {
        return *integer;
    }
    const float value = TryParseFloat(text).value_or(0);
    if (text.empty() || IsDigit(text.back())) {
        return value;
    }
    struct Unit {
        std::u16string_view suffix;
        float size;
        float per = 1;
    };
    const std::array<Unit, 10> units = {{
        {u"%", reference, 100},
        {u"vh", viewport.height, 100},
        {u"vw", viewport.width, 100},
        {u"vmin", std::min(viewport.width, viewport.height), 100},  // Before "in", in which it ends.
        {u"vmax", std::max(viewport.width, viewport.height), 100},
        {u"cm", 37.795F},
        {u"mm", 3.7795F},
        {u"in", 96},
        {u"pc", 16},
        {u"pt", 1.3333F},
    }};
    const auto* unit = std::ranges::find_if(units, [&](const Unit& each) { return text.ends_with(each.suffix); });
    return unit != units.end() ? static_cast<float>(double{value} * unit->size / unit->per) : value;
}

float PercentReference(std::u16string_view name, const Box& viewport) {
    if (name == u"x" || name == u"cx" || name == u"width" || name == u"rx") {
        return viewport.width;
    }
    if (name == u"y" || name == u"cy" || name == u"height" || name == u"ry") {
        return viewport.height;
    }
    const double squares = double{viewport.width} * viewport.width + double{viewport.height} * viewport.height;
    return std::sqrt(static_cast<float>(squares)) / std::numbers::sqrt2_v<float>;
}

}  // namespace qd
