#pragma once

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

}  // namespace qd
