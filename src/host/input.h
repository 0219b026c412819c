#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "qd/platform.h"

namespace qd::host {

// A wrong command line, or an input that cannot be read.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ReadWholeFile(const std::string& path);
// What is left of `file`, to its end: the way to read a pipe that is open already, since opening it again would wait
// for another writer. `path` names it in the error.
std::string ReadRest(HANDLE file, const std::string& path);

// The text must be well-formed UTF-8 without a NUL. `what` names it in the error, which never quotes it.
std::u16string ToUtf16(std::string_view text, const std::string& what);

// A UTF-8 file without its byte order mark.
std::u16string ReadTextFile(const std::string& path);

// The same without one final line end, and still as UTF-8.
std::string ReadPasswordFile(const std::string& path);

}  // namespace qd::host
