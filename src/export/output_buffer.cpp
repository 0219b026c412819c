/*
 * Gathers the document's bytes in one global block that is emptied into the file when streamed
 * bytes no longer fit, and doubled otherwise, while offsets count flushed and buffered bytes
 * alike.
 */
#include "export/output_buffer.h"

#include "export/file_io.h"

namespace qd {
namespace {

constexpr size_t kInitialSize = 100000;
constexpr uint32_t kResizeFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;

}  // namespace

void OutputBuffer::Open(HANDLE file) {
    file_ = file;
    streamed_ = file != INVALID_HANDLE_VALUE;
    if (streamed_) {
        SetEndOfFile(file);
    }
    block_.Alloc(kInitialSize, GMEM_MOVEABLE);
    base_ = block_.Lock();
    size_ = kInitialSize;
}

void OutputBuffer::WriteBeyondRoom(Bytes data) {
    if (data.size() > std::numeric_limits<uint32_t>::max() - Offset()) {
        ThrowError(Result::WriteFailed);
    }
    if (!HasRoomFor(data.size())) {
        if (streamed_) {
            Flush();
            WriteFileAll(file_, data, Result::WriteFailed);
            flushed_ += data.size();
            return;
        }
        Grow(data.size());
    }
    std::copy_n(data.data(), data.size(), base_ + used_);
    used_ += data.size();
}

void OutputBuffer::Complete() {
    // Tests the file and not `streamed_`, which KeepInMemory() clears while the file stays the
    // destination.
    if (file_ != INVALID_HANDLE_VALUE) {
        SetEndOfFile(file_);
        Flush();
    } else {
        block_.Unlock();
        block_.Resize(used_, kResizeFlags);
    }
}

void OutputBuffer::Grow(size_t count) {
    // With 90,000 bytes used and 150,000 to come, 100,000 doubles twice to 400,000: the sum with
    // the reserve, 241,000, must stay below the size.
    while (!HasRoomFor(count)) {
        size_ *= 2;
    }
    block_.Resize(size_, kResizeFlags);
    base_ = block_.Lock();
}

void OutputBuffer::Flush() {
    WriteFileAll(file_, {base_, used_}, Result::WriteFailed);
    flushed_ += used_;
    used_ = 0;
}

}  // namespace qd
