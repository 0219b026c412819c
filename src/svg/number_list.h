#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace qd {

// What a number swallows after its digits and exponent.
enum class NumberTail {
    Word,    // Letters, digits and underscores, such as a unit.
    Percent  // Percent signs.
};

// Takes the next number with its tail off the front of `rest`, skipping whatever stands before it. Empty when there is
// none. A number is [-+]?\d*\.?\d+([eE][-+]?\d+)?
template <typename Char>
std::basic_string_view<Char> TakeNumber(std::basic_string_view<Char>& rest, NumberTail tail = NumberTail::Word);

// A text of a sign and up to seven digits, which a float holds exactly, read as the general reader would read it: most
// numbers on a page are such. Nothing for any other text.
template <typename Char>
std::optional<float> ReadSmallInteger(std::basic_string_view<Char> text);

// The numbers of a text, up to the first that does not fit a float.
std::vector<float> ParseNumberList(std::string_view text, NumberTail tail = NumberTail::Word);
std::vector<float> ParseNumberListW(std::u16string_view text);
// The same into `numbers`, which it empties first: their room serves again.
void ParseNumberListW(std::u16string_view text, std::vector<float>& numbers);
// The same for colour components: 100% is 255.
std::vector<float> ParseNumberListPercent(std::string_view text);

}  // namespace qd
