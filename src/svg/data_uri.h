#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/bytes.h"

namespace qd {

// The text after the first comma, or all of it when there is none.
std::string_view GetDataURIPayload(std::string_view uri);

// Takes the standard and the URL-safe alphabet, and "." as well as "=" for padding, which ends only its own group of
// four. A stray character costs its group a byte or spoils it; in the group's third place it ends the export.
std::string DecodeBase64(std::string_view text);
// Goes on where whole groups were decoded already into `before`, which ends with them: decodes the text that follows
// them as DecodeBase64 would have decoded it in the whole.
std::string DecodeBase64After(Bytes before, std::string_view text);

// Writes the three bytes of a whole group, given the values of its four characters.
template <typename Byte>
void PutBase64Group(Byte* out, int first, int second, int third, int fourth) {
    const auto bits = static_cast<uint32_t>(first << 18 | second << 12 | third << 6 | fourth);
    out[0] = static_cast<Byte>(bits >> 16);
    out[1] = static_cast<Byte>(bits >> 8);
    out[2] = static_cast<Byte>(bits);
}

}  // namespace qd
