#pragma once

#include <string>
#include <string_view>

#include "platform/time.h"

namespace qd {

// An instant in UTC, and how many of its parts mean something. What cannot be read or converted gives an empty value.
class DateTime {
public:
    enum class Precision { Empty, Year, Month, Day, Minute, Second, Millisecond };

    static DateTime Now();
    static DateTime FromSystemTime(const platform::SYSTEMTIME& time, Precision precision = Precision::Millisecond);
    static DateTime FromFileTime(FILETIME time, Precision precision = Precision::Millisecond);
    // ISO 8601, from "2024" to "2024-05-06T07:08:09.5+02:00".
    static DateTime Parse(std::u16string_view text);

    bool empty() const { return precision_ == Precision::Empty; }
    const platform::SYSTEMTIME& ToSystemTime() const { return time_; }
    // "D:20240131235959Z", whatever the precision.
    std::string ToPdfDate() const;
    // ISO 8601 with as many parts as the precision has.
    std::string ToXmpDate() const;

private:
    platform::SYSTEMTIME time_ = {.wMonth = 1, .wDay = 1};
    Precision precision_ = Precision::Empty;
};

}  // namespace qd
