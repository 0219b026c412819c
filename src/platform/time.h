#pragma once

#include <cstdint>
#include <optional>

#include "qd/platform.h"

namespace qd::platform {

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;  // 0 is Sunday.
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

inline constexpr uint64_t ToTicks(FILETIME time) {
    return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

inline constexpr FILETIME FromTicks(uint64_t ticks) {
    return {static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

// Now, in UTC.
SYSTEMTIME GetSystemTime();

// Both fail outside the years 1601 to 30827, and the first for a date or time that does not exist.
std::optional<FILETIME> SystemTimeToFileTime(const SYSTEMTIME& time);
std::optional<SYSTEMTIME> FileTimeToSystemTime(FILETIME time);

}  // namespace qd::platform
