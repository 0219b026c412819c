#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace qd::platform {

// 0x00BBGGRR.
using COLORREF = uint32_t;

enum class SystemColor { Window, WindowText };

constexpr COLORREF GetSysColor(SystemColor color) {
    return color == SystemColor::Window ? 0xFFFFFF : 0x000000;
}

enum class LocaleInfo { ShortDate };

// A setting of the locale that the environment names, whichever one the host has made current. ShortDate is a picture
// such as "dd.MM.yyyy".
std::u16string GetLocaleInfoW(LocaleInfo item);

// number * numerator / denominator, to the nearest integer with halves away from zero. -1 when the denominator is 0 or
// the result does not fit.
constexpr int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) {
        return -1;
    }
    const int64_t product = int64_t{number} * numerator;
    const int64_t half = denominator / 2;
    const int64_t result = ((product < 0) == (denominator < 0) ? product + half : product - half) / denominator;
    const bool fits = result > std::numeric_limits<int32_t>::min() && result <= std::numeric_limits<int32_t>::max();
    return fits ? static_cast<int32_t>(result) : -1;
}

}  // namespace qd::platform
