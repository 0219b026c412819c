#pragma once

#include <filesystem>
#include <string>

#include "qd/platform.h"

namespace qd::host {

// Collects a document beside its destination, which is replaced only by Commit(). A destination that is no regular
// file, such as a pipe, is written directly. The collecting file goes also when SIGTERM, SIGINT or SIGHUP ends the
// process, however early it comes; once Commit() has begun, they no longer end it.
class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path& destination);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // INVALID_HANDLE_VALUE when the file could not be made.
    HANDLE Handle() const { return handle_; }
    bool Commit();
    // The system's reason for the last failure.
    const std::string& Reason() const { return reason_; }

private:
    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::string reason_;
    bool committed_ = false;
};

}  // namespace qd::host
