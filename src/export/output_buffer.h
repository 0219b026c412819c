#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "support/global_memory_block.h"

namespace qd {

// Every byte of the document passes through here, into the host's file or into a block that the host receives.
class OutputBuffer {
public:
    // INVALID_HANDLE_VALUE chooses memory output. A file is cut at its position.
    void Open(HANDLE file);
    // Holds the whole document back until Complete(), so that signing can read and change it. Call before any Write().
    void KeepInMemory() { streamed_ = false; }

    // Offsets have 32 bits: a document beyond 4 GB ends the export with Result::WriteFailed.
    void Write(Bytes data) {
        // Most writes are a few bytes of syntax, which go straight in. Copied as a block: as a range, the bytes of a
        // stream were copied one by one.
        if (data.size() <= std::numeric_limits<uint32_t>::max() - Offset() && HasRoomFor(data.size())) {
            std::copy_n(data.data(), data.size(), base_ + used_);
            used_ += data.size();
            return;
        }
        WriteBeyondRoom(data);
    }
    // The offset of the next byte in the document.
    uint32_t Offset() const { return static_cast<uint32_t>(flushed_ + used_); }

    // For a document that is kept in memory: its bytes, valid until the next Write(), and the way back to an offset.
    MutableBytes Document() { return {base_, used_}; }
    void Truncate(uint32_t offset) { used_ = offset; }

    // Sends the rest to the file, or trims the block to the document.
    void Complete();
    HGLOBAL HandOver() { return block_.HandOver(); }

private:
    // What Write() does when the bytes may not fit: checks again, then flushes, grows or fails.
    void WriteBeyondRoom(Bytes data);
    bool HasRoomFor(size_t count) const { return used_ + count + kReserve < size_; }
    void Grow(size_t count);
    void Flush();

    static constexpr size_t kReserve = 1000;

    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool streamed_ = false;
    GlobalMemoryBlock block_;
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
    size_t used_ = 0;
    size_t flushed_ = 0;
};

}  // namespace qd
