/*
 * Reads a colour from SVG text into fractions of full intensity. The beginning of the text,
 * compared with regard to case, picks one of four readers. Those for rgb, hexadecimal digits and
 * keywords work on the scale of a byte and share one division by 255, while the one for hsl
 * computes the fractions directly.
 */
#include "svg/color.h"

#include <algorithm>
#include <cmath>

#include "support/errors.h"
#include "support/text.h"
#include "svg/color_keywords.h"
#include "svg/number_list.h"

namespace qd {
namespace {

// The binary search in LookUpKeyword relies on this order; a keyword added out of place would stop
// the build.
static_assert(std::ranges::is_sorted(svgColorKeywords, {}, &ColorKeyword::name));

constexpr size_t kComponents = 3;

ColorTriple FromBytes(float red, float green, float blue) {
    return {.blue = blue / kFullColorComponent, .green = green / kFullColorComponent, .red = red / kFullColorComponent};
}

ColorTriple ParseRgbFunction(std::string_view text) {
    std::vector<float> numbers = ParseNumberListPercent(text);
    // Missing numbers become 0 and surplus ones, such as a fourth for alpha, are dropped.
    numbers.resize(kComponents);
    return FromBytes(numbers[0], numbers[1], numbers[2]);
}

ColorTriple LookUpKeyword(std::string_view name) {
    constexpr uint32_t kWhite = 0xFFFFFF;
    const auto* found = std::ranges::lower_bound(svgColorKeywords, name, {}, &ColorKeyword::name);
    const uint32_t rgb = found != svgColorKeywords.end() && found->name == name ? found->rgb : kWhite;
    return FromBytes(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
}

// Joins two digits into a byte. When the second is no digit, the first alone is the value: "4g"
// gives 4.
int HexComponent(char first, char second) {
    const int high = HexDigitValue(first);
    const int low = HexDigitValue(second);
    if (high < 0) {
        ThrowError(Result::Failure);
    }
    return low < 0 ? high : high << 4 | low;
}

// From 0 up to, but not including, 360.
float ReduceHue(float degrees) {
    constexpr float kFullTurn = 360;
    const float remainder = std::fmod(degrees, kFullTurn);
    // The second fmod matters for a tiny negative remainder, which the addition can round up to
    // 360 itself. -30 becomes 330.
    return remainder < 0 ? std::fmod(remainder + kFullTurn, kFullTurn) : remainder;
}

}  // namespace

ColorTriple ParseColor(std::string_view text) {
    if (text.starts_with("rgb")) {
        return ParseRgbFunction(text);
    }
    if (text.starts_with('#')) {
        return ParseHexColor(text);
    }
    return text.starts_with("hsl") ? HSLToRGB(text) : LookUpKeyword(text);
}

// The first character is skipped unchecked, so the text must not be empty.
ColorTriple ParseHexColor(std::string_view text) {
    const std::string_view digits = text.substr(1);
    if (digits.size() != kComponents && digits.size() != 2 * kComponents) {
        return {};
    }
    const size_t width = digits.size() / kComponents;
    // With one digit per component both indexes meet, which doubles the digit: "#f80" gives 255,
    // 136 and 0.
    const auto component = [&](size_t i) { return HexComponent(digits[i * width], digits[i * width + width - 1]); };
    return FromBytes(component(0), component(1), component(2));
}

ColorTriple HSLToRGB(std::string_view text) {
    constexpr float kDegreesPerSector = 60;
    std::vector<float> numbers = ParseNumberList(text, NumberTail::Percent);
    numbers.resize(kComponents);
    const float sector = ReduceHue(numbers[0]) / kDegreesPerSector;
    const float saturation = numbers[1] / 100;
    const float lightness = numbers[2] / 100;

    const float chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    const float low = lightness - chroma / 2;
    // The middle component rises and falls between `low` and `high` as the hue crosses the
    // sectors. A hue of 90 at full saturation and half lightness is sector 1.5, so red is 0.5,
    // green 1 and blue 0.
    const float middle = static_cast<float>(chroma * (1 - std::abs(std::fmod(double{sector}, 2) - 1))) + low;
    const float high = chroma + low;
    const std::array<ColorTriple, 6> bySector = {{
        {.blue = low, .green = middle, .red = high},
        {.blue = low, .green = high, .red = middle},
        {.blue = middle, .green = high, .red = low},
        {.blue = high, .green = middle, .red = low},
        {.blue = high, .green = low, .red = middle},
        {.blue = middle, .green = low, .red = high},
    }};
    return bySector[std::min(static_cast<size_t>(sector), bySector.size() - 1)];
}

}  // namespace qd
