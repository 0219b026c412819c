#pragma once

#include "qd/platform.h"
#include "support/byte_reader.h"

namespace qd {

// Holds one global memory handle and its lock. Every failure of the platform is a std::bad_alloc.
class GlobalMemoryBlock {
public:
    // A kept block is somebody else's, and is only unlocked at the end.
    enum class Ownership { Owned, Kept };

    GlobalMemoryBlock() = default;
    GlobalMemoryBlock(HGLOBAL handle, Ownership ownership) { Attach(handle, ownership); }
    ~GlobalMemoryBlock() { Free(); }
    GlobalMemoryBlock(const GlobalMemoryBlock&) = delete;
    GlobalMemoryBlock& operator=(const GlobalMemoryBlock&) = delete;

    void Alloc(size_t size, uint32_t flags);
    void Attach(HGLOBAL handle, Ownership ownership);
    // A locked block is locked again, at what may be a new address.
    void Resize(size_t size, uint32_t flags);
    void Free();
    // Unlocks the block and gives it away.
    HGLOBAL HandOver();

    // Null when no block is held.
    uint8_t* Lock();
    void Unlock();
    // Locks the block and reads it in this machine's byte order. A block that cannot be locked reads as empty.
    ByteReader Reader();

    HGLOBAL Handle() const { return handle_; }
    size_t size() const { return GlobalSize(handle_); }

private:
    HGLOBAL handle_ = nullptr;
    uint8_t* data_ = nullptr;
    Ownership ownership_ = Ownership::Owned;
};

}  // namespace qd
