/*
 * Converts between ISO 8601 text, system times and file times, and writes the date forms of PDF
 * and XMP. Values are built through FromFileTime, which leaves an empty one when the conversion
 * fails. Parse lets IsoScanner fill in local fields, subtracts the zone offset in ticks, and then
 * restores the precision that the text had. ToXmpDate stops where that precision ends, while
 * ToPdfDate only asks whether the value is empty.
 */
#include "support/date_time.h"

#include "support/numbers.h"
#include "support/text.h"

namespace qd {
namespace {

using platform::SYSTEMTIME;
using Precision = DateTime::Precision;

constexpr uint16_t kLastFourDigitYear = 9999;

// Reads from left to right, dropping from `rest_` what it has used. A failure sets a flag that
// stays set while reading goes on, so the caller asks Succeeded() once, at the end. That also
// demands that nothing is left over, which refuses "2024X".
class IsoScanner {
public:
    explicit IsoScanner(std::u16string_view text) : rest_(text) {}

    bool Succeeded() const { return !failed_ && rest_.empty(); }

    // The first separator that is missing ends the reading, and the fields after it keep the
    // values the caller put in.
    Precision ReadDateAndTime(SYSTEMTIME& time) {
        time.wYear = Number(4);
        if (!Accept(u'-')) {
            return Precision::Year;
        }
        time.wMonth = Number(2);
        if (!Accept(u'-')) {
            return Precision::Month;
        }
        time.wDay = Number(2);
        if (!Accept(u'T')) {
            return Precision::Day;
        }
        time.wHour = Number(2);
        // Hours do not stand alone: "T07" fails for want of a colon and minutes.
        time.wMinute = MinutesAfterColon();
        if (!Accept(u':')) {
            return Precision::Minute;
        }
        time.wSecond = Number(2);
        if (!Accept(u'.')) {
            return Precision::Second;
        }
        time.wMilliseconds = Milliseconds();
        return Precision::Millisecond;
    }

    // In minutes ahead of UTC.
    int ReadZone() {
        const bool ahead = Accept(u'+');
        if (!ahead && !Accept(u'-')) {
            Accept(u'Z');
            return 0;
        }
        const int hours = Number(2);
        const int minutes = MinutesAfterColon();
        failed_ = failed_ || hours > 23 || minutes > 59;
        // The sign covers hours and minutes together: "-03:30" gives -210.
        return (ahead ? 1 : -1) * (hours * 60 + minutes);
    }

private:
    bool Accept(char16_t c) {
        const bool present = rest_.starts_with(c);
        rest_.remove_prefix(present ? 1 : 0);
        return present;
    }

    bool AtDigit() const { return !rest_.empty() && IsDigit(rest_[0]); }

    uint16_t Number(int digits) {
        uint16_t value = 0;
        for (; digits > 0 && AtDigit(); --digits, rest_.remove_prefix(1)) {
            value = value * 10 + (rest_[0] - u'0');
        }
        // All the digits asked for must be there, so "2024-5" fails.
        failed_ = failed_ || digits > 0;
        return value;
    }

    uint16_t MinutesAfterColon() {
        failed_ = !Accept(u':') || failed_;
        return Number(2);
    }

    uint16_t Milliseconds() {
        uint16_t value = Number(1) * 100;
        // Digits after the third are read with a place of 0, so ".5" gives 500 and ".1239" gives
        // 123, cut off and not rounded.
        for (int place = 10; AtDigit(); place /= 10) {
            value += Number(1) * place;
        }
        return value;
    }

    std::u16string_view rest_;
    bool failed_ = false;
};

std::string Padded(uint16_t value, size_t width) {
    const std::string digits = IntToText(value);
    // The min keeps the unsigned subtraction from wrapping when there are more digits than
    // `width`.
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

}  // namespace

DateTime DateTime::Now() {
    return FromSystemTime(platform::GetSystemTime());
}

DateTime DateTime::FromSystemTime(const SYSTEMTIME& time, Precision precision) {
    const auto fileTime = platform::SystemTimeToFileTime(time);
    return fileTime ? FromFileTime(*fileTime, precision) : DateTime();
}

DateTime DateTime::FromFileTime(FILETIME time, Precision precision) {
    DateTime result;
    if (const auto systemTime = platform::FileTimeToSystemTime(time)) {
        result.time_ = *systemTime;
        // A time of full precision that falls on a whole second drops to Second, so ToXmpDate
        // writes no ".000".
        const bool wholeSecond = precision == Precision::Millisecond && systemTime->wMilliseconds == 0;
        result.precision_ = wholeSecond ? Precision::Second : precision;
    }
    return result;
}

DateTime DateTime::Parse(std::u16string_view text) {
    constexpr int64_t kTicksPerMinute = 600'000'000;
    IsoScanner scanner(TrimBlanks(text));
    // Starts from midnight on 1 January, so that "2024" alone still makes a complete date to
    // convert.
    SYSTEMTIME local = DateTime().time_;
    const Precision precision = scanner.ReadDateAndTime(local);
    // A date without a time takes no zone, so "2024-05-06Z" leaves the Z unread and fails.
    const int zone = precision >= Precision::Minute ? scanner.ReadZone() : 0;
    const auto fileTime = platform::SystemTimeToFileTime(local);
    if (!scanner.Succeeded() || !fileTime) {
        return {};
    }
    // Local time minus the offset is UTC: 07:08 at +02:00 loses 120 minutes and becomes 05:08. The
    // year is checked after this step, since 9999-12-31T23:30-01:00 lands in the year 10000.
    DateTime result = FromFileTime(platform::FromTicks(platform::ToTicks(*fileTime) - zone * kTicksPerMinute));
    // Both date forms have four digits for the year, and readers take a fifth for part of the month.
    if (result.empty() || result.time_.wYear > kLastFourDigitYear) {
        return {};
    }
    result.precision_ = precision;
    return result;
}

std::string DateTime::ToPdfDate() const {
    if (empty()) {
        return {};
    }
    // Parts beyond the precision show their defaults: a value parsed from "2024" gives
    // "D:20240101000000Z".
    return "D:" + Padded(time_.wYear, 4) + Padded(time_.wMonth, 2) + Padded(time_.wDay, 2) + Padded(time_.wHour, 2) +
           Padded(time_.wMinute, 2) + Padded(time_.wSecond, 2) + "Z";
}

std::string DateTime::ToXmpDate() const {
    // Relies on the order of the Precision values. Empty ranks below Year, so an empty value loses
    // every part and gives an empty string.
    const auto from = [this](Precision needed, const std::string& part) { return precision_ >= needed ? part : ""; };
    return from(Precision::Year, Padded(time_.wYear, 4)) + from(Precision::Month, "-" + Padded(time_.wMonth, 2)) +
           from(Precision::Day, "-" + Padded(time_.wDay, 2)) +
           from(Precision::Minute, "T" + Padded(time_.wHour, 2) + ":" + Padded(time_.wMinute, 2)) +
           from(Precision::Second, ":" + Padded(time_.wSecond, 2)) +
           from(Precision::Millisecond, "." + Padded(time_.wMilliseconds, 3)) + from(Precision::Minute, "Z");
}

}  // namespace qd
