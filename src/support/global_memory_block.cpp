#include "support/global_memory_block.h"

#include <new>
#include <utility>

namespace qd {
namespace {

template <typename Pointer>
Pointer OrBadAlloc(Pointer pointer) {
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

}  // namespace

void GlobalMemoryBlock::Alloc(size_t size, uint32_t flags) {
    Free();
    if (size > 0) {
        handle_ = OrBadAlloc(GlobalAlloc(flags, size));
    }
}

void GlobalMemoryBlock::Attach(HGLOBAL handle, Ownership ownership) {
    if (handle != handle_) {
        Free();
        handle_ = handle;
        ownership_ = ownership;
    }
}

void GlobalMemoryBlock::Resize(size_t size, uint32_t flags) {
    if (handle_ == nullptr) {
        Alloc(size, flags);
        return;
    }
    const bool wasLocked = data_ != nullptr;
    Unlock();
    handle_ = OrBadAlloc(GlobalReAlloc(handle_, size, flags));
    if (wasLocked) {
        Lock();
    }
}

void GlobalMemoryBlock::Free() {
    const bool owned = ownership_ == Ownership::Owned;
    HGLOBAL handle = HandOver();
    if (owned && handle != nullptr) {
        GlobalFree(handle);
    }
}

HGLOBAL GlobalMemoryBlock::HandOver() {
    Unlock();
    ownership_ = Ownership::Owned;
    return std::exchange(handle_, nullptr);
}

uint8_t* GlobalMemoryBlock::Lock() {
    if (handle_ != nullptr && data_ == nullptr) {
        data_ = static_cast<uint8_t*>(OrBadAlloc(GlobalLock(handle_)));
    }
    return data_;
}

void GlobalMemoryBlock::Unlock() {
    if (data_ != nullptr) {
        GlobalUnlock(handle_);
        data_ = nullptr;
    }
}

ByteReader GlobalMemoryBlock::Reader() {
    return size() == 0 ? ByteReader() : ByteReader({Lock(), size()}, std::endian::native);
}

}  // namespace qd
