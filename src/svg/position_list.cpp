#include "svg/position_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "support/errors.h"
#include "support/numbers.h"
#include "support/text.h"

namespace qd {
namespace {

bool IsSeparator(char16_t c) {
    return IsWhiteSpace(static_cast<char>(c));
}

// The units that FourDigits reads.
constexpr ptrdiff_t kFour = 4;

// The value of four decimal digits, the word of nearly every x on a page, taken at once: the units that begin at `at`
// must all be digits. Nothing when they are not.
std::optional<uint32_t> FourDigits(const char16_t* at) {
    if constexpr (std::endian::native != std::endian::little) {
        return std::nullopt;
    } else {
        uint64_t units = 0;
        std::memcpy(&units, at, sizeof(units));
        constexpr uint64_t kZeros = 0x0030'0030'0030'0030;
        // A unit below '0' borrows and sets its own high bits; one above '9' reaches 0x80 when 0x76 is added to it.
        constexpr uint64_t kToHighBit = 0x0076'0076'0076'0076;
        constexpr uint64_t kHighBits = 0xFF80'FF80'FF80'FF80;
        const uint64_t digits = units - kZeros;
        if (((digits | (digits + kToHighBit)) & kHighBits) != 0) {
            return std::nullopt;
        }
        // Each unit is now a digit alone, the first in the lowest. Ten times each plus the next makes the first two
        // digits' value in the lowest unit, and the last two's in the third.
        constexpr uint64_t kUnit = 0xFFFF;
        const uint64_t pairs = digits * 10 + (digits >> 16);
        return static_cast<uint32_t>((pairs & kUnit) * 100 + (pairs >> 32 & kUnit));
    }
}

// A sign and up to seven digits that a separator or the end follows, which a float holds exactly: nearly every x on
// a page is such a word, and the full parser gives the same float for it. Moves `at` past the word when it is one.
bool TakeWholeNumber(const char16_t*& at, const char16_t* end, float& number) {
    constexpr ptrdiff_t kMostExactDigits = 7;
    const char16_t* next = at;
    const bool negative = *next == u'-';
    next += negative || *next == u'+' ? 1 : 0;
    const char16_t* const digits = next;
    uint32_t value = 0;  // Wraps around for a longer word, which is not taken.
    const auto take = [&] {
        const auto magnitude = static_cast<float>(value);
        number = negative ? -magnitude : magnitude;  // "-0" keeps its sign.
        at = next;
        return true;
    };
    if (end - next >= kFour) {
        if (const std::optional<uint32_t> four = FourDigits(next)) {
            value = *four;
            next += kFour;
            if (next == end || IsSeparator(*next)) {
                return take();
            }
        }
    }
    for (uint32_t digit = 0; next != end && (digit = *next - u'0') <= 9; ++next) {
        value = value * 10 + digit;
    }
    const ptrdiff_t count = next - digits;
    if (count == 0 || count > kMostExactDigits || (next != end && !IsSeparator(*next))) {
        return false;
    }
    return take();
}

float ReadWord(std::u16string_view word, std::string& scratch) {
    // Only a code unit beyond ASCII can turn into a digit or a sign when it is narrowed.
    std::optional<float> number;
    if (std::ranges::all_of(word, [](char16_t c) { return c < 0x80; })) {
        number = TryParseFloat(word);
    } else {
        scratch.assign(word.begin(), word.end());
        number = TryParseFloat(scratch);
    }
    if (!number) {
        ThrowError(Result::Failure);
    }
    return *number;
}

}  // namespace

void ReadPositionList(std::u16string_view list, std::string& scratch, std::vector<float>& numbers) {
    // A number takes a unit and a separator at least. The list keeps the room of the one before it, so that the
    // numbers are written where they go, and it is rarely filled with zeros first.
    const size_t room = list.size() / 2 + 1;
    if (numbers.size() < room) {
        numbers.resize(room);
    }
    float* const first = numbers.data();
    float* number = first;
    const char16_t* at = list.data();
    const char16_t* const end = at + list.size();
    while (true) {
        // Most words are four digits and a space, as TakeWholeNumber reads them.
        if (end - at > kFour && at[kFour] == u' ') {
            if (const std::optional<uint32_t> four = FourDigits(at)) {
                *number++ = static_cast<float>(*four);
                at += kFour + 1;
                continue;
            }
        }
        while (at != end && IsSeparator(*at)) {
            ++at;
        }
        if (at == end) {
            break;
        }
        if (TakeWholeNumber(at, end, *number)) {
            // Past the separator that ends it.
            at += at != end ? 1 : 0;
        } else {
            const char16_t* const wordEnd = std::find_if(at, end, IsSeparator);
            *number = ReadWord({at, wordEnd}, scratch);
            at = wordEnd;
        }
        ++number;
    }
    numbers.resize(static_cast<size_t>(number - first));
}

}  // namespace qd
