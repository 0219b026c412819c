#pragma once

#include <filesystem>

#include "qd/platform.h"

namespace qd::host {

// Collects a document beside its destination, which is replaced only by Commit(). A destination that is no regular
// file, such as a pipe, is written directly. The collecting file goes also when a signal ends the process.
class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path& destination);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // INVALID_HANDLE_VALUE when the file could not be made.
    HANDLE Handle() const { return handle_; }
    bool Commit();

private:
    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace qd::host
