/*
 * Reads files and pipes whole, and turns UTF-8 into UTF-16. Text and password files share a helper
 * that drops the byte order mark, but only text files are then converted, one code point at a
 * time. A failed open or read and ill-formed text all end in a UsageError.
 */
#include "host/input.h"

#include <array>
#include <bit>
#include <cerrno>
#include <optional>
#include <system_error>

#include "host/handles.h"

namespace qd::host {
namespace {

// A host has only the public headers, so it converts its texts itself.
std::optional<char32_t> TakeCodePoint(std::string_view& text) {
    // Indexed by the number of leading one bits in the first byte: 0 for ASCII, 2 to 4 for longer
    // sequences. Smaller values are refused, which rules out NUL and overlong forms such as C0 80.
    constexpr std::array<char32_t, 5> kSmallestOfLength = {1, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = std::countl_one(lead);
    if (length == 1 || length >= kSmallestOfLength.size() || length > text.size()) {
        return std::nullopt;
    }
    // For E2 82 AC the mask leaves 2 of the lead; the loop then makes it 0x82 and 0x20AC.
    char32_t codePoint = lead & 0x7F >> length;
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return std::nullopt;
        }
        codePoint = codePoint << 6 | (text[i] & 0x3F);
    }
    text.remove_prefix(std::max<size_t>(length, 1));
    const bool isSurrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    const bool valid = codePoint >= kSmallestOfLength[length] && codePoint <= 0x10FFFF && !isSurrogate;
    return valid ? std::optional(codePoint) : std::nullopt;
}

std::string ReadWithoutByteOrderMark(const std::string& path) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    const std::string text = ReadWholeFile(path);
    return text.substr(text.starts_with(kMark) ? kMark.size() : 0);
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    const HANDLE handle = CreateFileA(path.c_str(), QD_FILE_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        throw UsageError("cannot read " + path + ": " + std::generic_category().message(errno));
    }
    const OwnedFile file(handle);
    return ReadRest(file.get(), path);
}

std::string ReadRest(HANDLE file, const std::string& path) {
    std::string content;
    std::array<char, 65536> piece;
    uint32_t read = 0;
    // A short read does not end the loop, since a pipe may deliver less than was asked for; only a
    // successful read of zero bytes does.
    do {
        if (!ReadFile(file, piece.data(), piece.size(), &read)) {
            throw UsageError("cannot read " + path + ": " + std::generic_category().message(errno));
        }
        content.append(piece.data(), read);
    } while (read != 0);
    return content;
}

std::u16string ToUtf16(std::string_view text, const std::string& what) {
    std::u16string wide;
    while (!text.empty()) {
        const std::optional<char32_t> codePoint = TakeCodePoint(text);
        if (!codePoint) {
            throw UsageError(what + " is not UTF-8 text");
        }
        if (*codePoint > 0xFFFF) {
            // 0xD7C0 is 0xD800 less the 0x40 that 0x10000 contributes after the shift: U+1F600
            // gives 0xD83D here and 0xDE00 below.
            wide += static_cast<char16_t>(0xD7C0 + (*codePoint >> 10));
        }
        wide += static_cast<char16_t>(*codePoint > 0xFFFF ? 0xDC00 | (*codePoint & 0x3FF) : *codePoint);
    }
    return wide;
}

std::u16string ReadTextFile(const std::string& path) {
    return ToUtf16(ReadWithoutByteOrderMark(path), path);
}

std::string ReadPasswordFile(const std::string& path) {
    std::string password = ReadWithoutByteOrderMark(path);
    // Only one line end goes: "a\n\n" becomes "a\n".
    if (password.ends_with('\n')) {
        password.resize(password.size() - (password.ends_with("\r\n") ? 2 : 1));
    }
    return password;
}

}  // namespace qd::host
