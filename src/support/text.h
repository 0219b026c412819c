#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

// Small helpers for narrow and wide text. Letters, digits and white space are those of ASCII.
namespace qd {

template <typename Char>
constexpr bool IsDigit(Char c) {
    return c >= '0' && c <= '9';
}

template <typename Char>
constexpr bool IsLetter(Char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Char>
constexpr bool IsWhiteSpace(Char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <typename Char>
constexpr Char ToLower(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// -1 when `c` is no hexadecimal digit.
template <typename Char>
constexpr int HexDigitValue(Char c) {
    const Char lower = ToLower(c);
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    return IsDigit(c) ? c - '0' : -1;
}

inline bool EqualsNoCaseA(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, ToLower<char>, ToLower<char>);
}

inline bool EqualsNoCaseW(std::u16string_view a, std::u16string_view b) {
    return std::ranges::equal(a, b, {}, ToLower<char16_t>, ToLower<char16_t>);
}

inline constexpr std::u16string_view kWhiteSpace = u" \t\n\r\f\v";

constexpr std::u16string_view TrimLeft(std::u16string_view text, std::u16string_view set = kWhiteSpace) {
    return text.substr(std::min(text.find_first_not_of(set), text.size()));
}

constexpr std::u16string_view TrimRight(std::u16string_view text, std::u16string_view set = kWhiteSpace) {
    return text.substr(0, text.find_last_not_of(set) + 1);
}

constexpr std::u16string_view Trim(std::u16string_view text, std::u16string_view set = kWhiteSpace) {
    return TrimLeft(TrimRight(text, set), set);
}

constexpr std::u16string_view TrimBlanks(std::u16string_view text) {
    return Trim(text, u" ");
}

// Takes the text before the first `separator` off the front of `rest`, and the separator with it. Without one, takes
// all.
constexpr std::u16string_view TakeUntil(std::u16string_view& rest, char16_t separator) {
    const std::u16string_view piece = rest.substr(0, rest.find(separator));
    rest.remove_prefix(std::min(piece.size() + 1, rest.size()));
    return piece;
}

inline void ReplaceChar(std::u16string& text, char16_t from, char16_t to) {
    std::ranges::replace(text, from, to);
}

inline void TabsToCommas(std::u16string& text) {
    ReplaceChar(text, u'\t', u',');
}

// The low byte of each unit. A picture's data URI runs to megabytes; a block at a time, unrolled, takes half the
// instructions of a unit at a time.
inline std::string Narrow(std::u16string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    constexpr size_t kBlock = 64;
    for (; text.size() >= kBlock; text.remove_prefix(kBlock)) {
        std::array<char, kBlock> block;
#pragma GCC unroll 16
        for (size_t i = 0; i < kBlock; ++i) {
            block[i] = static_cast<char>(text[i]);
        }
        narrow.append(block.data(), kBlock);
    }
    narrow.append(text.begin(), text.end());
    return narrow;
}

// For ASCII text.
inline std::u16string Widen(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace qd
