/*
 * Writes a document to a temporary file in the destination's directory and renames it into place
 * on Commit(). An empty temporary_ means that there is no such file, either because the
 * destination is written directly or because creation failed. Without a successful Commit(), the
 * destructor closes the handle and removes the temporary file.
 */
#include "host/output_file.h"

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include "platform/termination.h"

namespace qd::host {
namespace {

std::string SystemReason() {
    return std::generic_category().message(errno);
}

}  // namespace

namespace fs = std::filesystem;

OutputFile::OutputFile(const fs::path& destination) : destination_(destination) {
    std::error_code error;
    const fs::file_status existing = fs::status(destination, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        handle_ = CreateFileA(destination.c_str(), QD_FILE_WRITE);
        reason_ = handle_ == INVALID_HANDLE_VALUE ? SystemReason() : "";
        return;
    }
    // Renaming onto a link would replace the link itself, so the path of its target is used, and
    // the temporary file lies beside that target.
    if (fs::exists(existing)) {
        destination_ = fs::canonical(destination, error);  // A symbolic link stays one.
    }
    temporary_ = destination_.parent_path() / (".qdpdf-" + std::to_string(std::random_device()()));
    // A signal in between would otherwise leave the file behind.
    platform::HoldTerminations();
    handle_ = CreateFileA(temporary_.c_str(), QD_FILE_CREATE_NEW);
    if (handle_ != INVALID_HANDLE_VALUE) {
        platform::RemoveOnTermination(temporary_.c_str());
    } else {
        // The reason is taken first, before another call can change errno.
        reason_ = SystemReason();
        temporary_.clear();
    }
    platform::ReleaseTerminations();
    // The rename puts a new file in place of the old one, so the old permissions are copied over;
    // a failure to do so is ignored.
    if (fs::exists(existing) && !temporary_.empty()) {
        fs::permissions(temporary_, existing.permissions(), error);
    }
}

OutputFile::~OutputFile() {
    if (committed_) {
        return;
    }
    platform::HoldTerminations();
    CloseHandle(handle_);
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        platform::RemoveOnTermination(nullptr);
    }
    platform::ReleaseTerminations();
}

// From here on a signal waits, and is dropped when the process exits: the document is finished, and goes in place.
bool OutputFile::Commit() {
    platform::HoldTerminations();
    // The handle is given up before it is closed, so that the destructor does not close it a
    // second time.
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (!CloseHandle(handle)) {
        reason_ = SystemReason();
        return false;
    }
    committed_ = temporary_.empty();
    if (committed_) {
        return true;
    }
    std::error_code error;
    fs::rename(temporary_, destination_, error);
    if (error) {
        reason_ = error.message();
        return false;
    }
    platform::RemoveOnTermination(nullptr);
    committed_ = true;
    return true;
}

}  // namespace qd::host
