#pragma once

#include <string>
#include <string_view>

namespace qd {

// Each escape becomes one character; escapes are not read as UTF-8.
std::u16string PercentDecode(std::u16string_view text);

// Both escape the bytes that a URI cannot hold and leave the reserved characters alone. The first escapes every "%",
// the second keeps those that already begin an escape.
std::string PercentEncode(std::string_view bytes);
std::string PercentEncodeUri(std::string_view bytes);

// The bytes of a URI in a PDF (ISO 32000-1, 12.6.4.7). A text that is already encoded is not encoded twice.
std::string ToUriString(std::u16string_view text);

}  // namespace qd
