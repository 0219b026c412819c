/*
 * Converts between calendar fields and ticks of 100 ns counted from the start of 1601, and reads
 * the clock unless a test has fixed it.
 */
#include "platform/time.h"

#include <chrono>

#include "platform/testing.h"

namespace qd::platform {
namespace {

using namespace std::chrono;
using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;

constexpr year kFirstYear{1601};
constexpr year kLastYear{30827};
constexpr sys_days kEpoch = kFirstYear / January / 1;
// The first tick of the year after the last, so the range excludes it.
constexpr Ticks kEndOfTime = sys_days((kLastYear + years(1)) / January / 1) - kEpoch;

SYSTEMTIME Split(sys_time<milliseconds> instant) {
    // Rounding down, not towards zero, keeps instants before 1970 on their own day.
    const sys_days midnight = floor<days>(instant);
    const year_month_day date(midnight);
    const hh_mm_ss clock(instant - midnight);
    return {static_cast<uint16_t>(int{date.year()}),
            static_cast<uint16_t>(unsigned{date.month()}),
            static_cast<uint16_t>(weekday(midnight).c_encoding()),
            static_cast<uint16_t>(unsigned{date.day()}),
            static_cast<uint16_t>(clock.hours().count()),
            static_cast<uint16_t>(clock.minutes().count()),
            static_cast<uint16_t>(clock.seconds().count()),
            static_cast<uint16_t>(clock.subseconds().count())};
}

}  // namespace

SYSTEMTIME GetSystemTime() {
    return testing::Hooks().fixedClock.value_or(Split(floor<milliseconds>(system_clock::now())));
}

std::optional<FILETIME> SystemTimeToFileTime(const SYSTEMTIME& time) {
    // Checked before the chrono types are built, since month and day need not keep values above
    // 255. Zeros and dates such as 30 February are left to ok(). The day of the week is not looked
    // at.
    if (time.wYear < int{kFirstYear} || time.wYear > int{kLastYear} || time.wMonth > 12 || time.wDay > 31 ||
        time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999) {
        return std::nullopt;
    }
    const year_month_day date = year(time.wYear) / month(time.wMonth) / day(time.wDay);
    if (!date.ok()) {
        return std::nullopt;
    }
    const Ticks ticks = sys_days(date) - kEpoch + hours(time.wHour) + minutes(time.wMinute) + seconds(time.wSecond) +
                        milliseconds(time.wMilliseconds);
    return FromTicks(ticks.count());
}

std::optional<SYSTEMTIME> FileTimeToSystemTime(FILETIME time) {
    // Compared unsigned, so a count too large for the signed Ticks is refused before it could turn
    // negative.
    if (ToTicks(time) >= static_cast<uint64_t>(kEndOfTime.count())) {
        return std::nullopt;
    }
    // Drops what is below a millisecond: 19,999 ticks give 1 ms.
    return Split(kEpoch + floor<milliseconds>(Ticks(ToTicks(time))));
}

}  // namespace qd::platform
