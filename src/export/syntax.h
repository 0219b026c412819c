#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Pieces of PDF syntax that need no writer.
namespace qd {

// The bytes as the text of a name, without its slash (ISO 32000-1, 7.3.5).
std::string EscapePDFName(std::string_view bytes);

// Appends the bytes as they stand between the parentheses of a literal string (ISO 32000-1, 7.3.4.2).
void AppendEscapedBytes(std::string& out, std::string_view bytes);
// The same with the parentheses.
std::string ToLiteralString(std::string_view bytes);

// UTF-16BE with its byte order mark, up to the first NUL. An empty text has no mark either.
std::string ToUtf16BE(std::u16string_view text);

// The left, top and zoom of an /XYZ destination that keep what the reader shows.
inline constexpr std::string_view kKeepView = " null null null";

inline constexpr std::string_view kFillAlphaPrefix = "GSAFill";
inline constexpr std::string_view kStrokeAlphaPrefix = "GSAStroke";

// Such as "GSAFill127".
std::string FormatResourceName(std::string_view prefix, uint32_t number);

}  // namespace qd
