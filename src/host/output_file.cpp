#include "host/output_file.h"

#include <random>

#include "platform/termination.h"

namespace qd::host {

namespace fs = std::filesystem;

OutputFile::OutputFile(const fs::path& destination) : destination_(destination) {
    std::error_code error;
    const fs::file_status existing = fs::status(destination, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        handle_ = CreateFileA(destination.c_str(), QD_FILE_WRITE);
        return;
    }
    if (fs::exists(existing)) {
        destination_ = fs::canonical(destination, error);  // A symbolic link stays one.
    }
    const fs::path temporary = destination_.parent_path() / (".qdpdf-" + std::to_string(std::random_device()()));
    handle_ = CreateFileA(temporary.c_str(), QD_FILE_CREATE_NEW);
    if (handle_ != INVALID_HANDLE_VALUE) {
        temporary_ = temporary;
        platform::RemoveOnTermination(temporary_.c_str());
    }
    if (fs::exists(existing)) {
        fs::permissions(temporary_, existing.permissions(), error);
    }
}

OutputFile::~OutputFile() {
    CloseHandle(handle_);
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    if (!temporary_.empty()) {
        platform::RemoveOnTermination(nullptr);
    }
}

bool OutputFile::Commit() {
    if (!CloseHandle(handle_)) {
        return false;
    }
    std::error_code error;
    if (!temporary_.empty()) {
        fs::rename(temporary_, destination_, error);
    }
    return !error;
}

}  // namespace qd::host
