#pragma once

#include <cstddef>
#include <string_view>

// Between characters and their UTF-16 units.
namespace qd::platform {

inline constexpr char32_t kFirstSupplementary = 0x10000;
inline constexpr char32_t kLastCodePoint = 0x10FFFF;

// Each half of a surrogate pair holds ten bits of the character's distance from the basic plane.
inline constexpr char32_t kHighSurrogates = 0xD800;
inline constexpr char32_t kLowSurrogates = 0xDC00;
inline constexpr char32_t kSurrogatesPerHalf = 0x400;

constexpr bool IsHighSurrogate(char32_t unit) {
    return unit >= kHighSurrogates && unit < kHighSurrogates + kSurrogatesPerHalf;
}

constexpr bool IsLowSurrogate(char32_t unit) {
    return unit >= kLowSurrogates && unit < kLowSurrogates + kSurrogatesPerHalf;
}

constexpr bool IsSurrogate(char32_t unit) {
    return IsHighSurrogate(unit) || IsLowSurrogate(unit);
}

constexpr size_t Utf16Length(char32_t codePoint) {
    return codePoint >= kFirstSupplementary ? 2 : 1;
}

// Takes the first character off a text that is not empty. An unpaired surrogate stands for itself.
constexpr char32_t TakeCodePoint(std::u16string_view& text) {
    char32_t codePoint = text[0];
    if (IsHighSurrogate(codePoint) && text.size() > 1 && IsLowSurrogate(text[1])) {
        codePoint =
            kFirstSupplementary + (codePoint - kHighSurrogates) * kSurrogatesPerHalf + (text[1] - kLowSurrogates);
    }
    text.remove_prefix(Utf16Length(codePoint));
    return codePoint;
}

// Writes the one or two units of a character, and returns where the next goes.
template <typename Output>
constexpr Output PutCodePoint(Output out, char32_t codePoint) {
    if (codePoint >= kFirstSupplementary) {
        *out++ = static_cast<char16_t>(kHighSurrogates + (codePoint - kFirstSupplementary) / kSurrogatesPerHalf);
        codePoint = kLowSurrogates + codePoint % kSurrogatesPerHalf;
    }
    *out++ = static_cast<char16_t>(codePoint);
    return out;
}

}  // namespace qd::platform
