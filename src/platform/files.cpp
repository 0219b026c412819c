/*
 * Offers file calls in the Windows style on top of POSIX descriptors, which a table hides behind
 * handles. Each call looks its descriptor up, and a handle that is not open turns into a failed
 * system call. The testing hooks can shorten a read or make a write fail.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/handle_table.h"
#include "platform/testing.h"
#include "qd/platform.h"

namespace {

using qd::platform::testing::Hooks;

qd::platform::HandleTable<HANDLE, int> descriptors;

// -1, which every system call refuses, for a handle that is not open.
int DescriptorOf(HANDLE file) {
    const auto descriptor = descriptors.Find(file);
    return descriptor ? *descriptor : -1;
}

int OpenFlags(QdFileMode mode) {
    switch (mode) {
        case QD_FILE_WRITE:
            // An existing file keeps its content, as nothing truncates it here; SetEndOfFile can
            // cut it.
            return O_WRONLY | O_CREAT;
        case QD_FILE_CREATE_NEW:
            // O_EXCL makes the call fail if the path already exists.
            return O_WRONLY | O_CREAT | O_EXCL;
        default:
            return O_RDONLY;
    }
}

// Repeats a read or write, which may stop early, until `size` bytes have moved or the file ends.
template <typename Transfer, typename Byte>
bool TransferAll(Transfer transfer, HANDLE file, Byte* data, uint32_t size, uint32_t& done) {
    const int descriptor = DescriptorOf(file);
    done = 0;
    while (done < size) {
        // Goes on where the last transfer stopped: after 4 of 10 bytes, it asks for 6 at offset 4.
        const ssize_t count = transfer(descriptor, data + done, size - done);
        if (count > 0) {
            done += static_cast<uint32_t>(count);
        } else if (count == 0) {
            // The end of the file counts as success, so a caller must compare `done` with the size
            // it wanted.
            break;
        } else if (errno != EINTR) {
            return false;
        }
    }
    // With a size of 0 no system call has tested the descriptor, so a bad handle is caught here.
    return descriptor >= 0;
}

}  // namespace

HANDLE CreateFileA(const char* path, QdFileMode mode) {
    constexpr mode_t kReadAndWriteForAll = 0666;
    // O_CLOEXEC keeps the descriptor from programs that the process starts. The process's umask
    // narrows the permissions.
    const int descriptor = open(path, OpenFlags(mode) | O_CLOEXEC, kReadAndWriteForAll);
    if (descriptor < 0) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = descriptors.Add(descriptor);
    if (file == nullptr) {
        // Without a handle nobody could close the descriptor later.
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

BOOL CloseHandle(HANDLE file) {
    // The handle is gone even if closing then reports an error.
    const auto descriptor = descriptors.Remove(file);
    return descriptor && close(*descriptor) == 0;
}

BOOL ReadFile(HANDLE file, void* buffer, uint32_t size, uint32_t* bytesRead) {
    // The simulated failure is a short read that still succeeds: 100 bytes wanted become 50.
    const uint32_t wanted = Hooks().reads.ShouldFail() ? size / 2 : size;
    return TransferAll(read, file, static_cast<uint8_t*>(buffer), wanted, *bytesRead);
}

BOOL WriteFile(HANDLE file, const void* data, uint32_t size, uint32_t* bytesWritten) {
    *bytesWritten = 0;
    return !Hooks().writes.ShouldFail() &&
           TransferAll(write, file, static_cast<const uint8_t*>(data), size, *bytesWritten);
}

BOOL SetFilePointerEx(HANDLE file, int64_t distance, int64_t* position, QdSeekOrigin origin) {
    const off_t reached = lseek(DescriptorOf(file), distance, origin == FILE_BEGIN ? SEEK_SET : SEEK_CUR);
    if (reached >= 0 && position != nullptr) {
        *position = reached;
    }
    return reached >= 0;
}

BOOL GetFileSizeEx(HANDLE file, int64_t* size) {
    struct stat status {};
    // Pipes, devices and directories are refused, as only a regular file has a meaningful size
    // here.
    if (fstat(DescriptorOf(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    *size = status.st_size;
    return true;
}

BOOL SetEndOfFile(HANDLE file) {
    int64_t position = 0;
    // Moving by 0 from the current position only reads it; the file is then cut, or extended with
    // zeros, to that length.
    return SetFilePointerEx(file, 0, &position, FILE_CURRENT) && ftruncate(DescriptorOf(file), position) == 0;
}
