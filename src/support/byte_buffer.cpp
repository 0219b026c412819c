/*
 * Manages shared byte storage whose size and capacity are tracked separately. Reserve decides
 * whether a new size fits in place or needs fresh storage from Reallocate, which is so when the
 * storage is too small, shared with a copy or to be trimmed.
 */
#include "support/byte_buffer.h"

#include <algorithm>

namespace qd {

uint8_t* ByteBuffer::Reserve(size_t size, ReserveFlags flags) {
    if (size == 0) {
        Release();
        return nullptr;
    }
    const bool shrinks = size < size_;
    if (shrinks && (flags & ZeroTail) != 0 && (flags & DiscardContent) != 0) {
        flags = flags | ZeroContent;
    }
    if (size > capacity_ || !IsUnique() || (shrinks && (flags & ExactFit) != 0)) {
        Reallocate(size, flags);
    } else if ((flags & ZeroContent) != 0) {
        std::fill_n(data(), std::max(size, size_), 0);
    } else if ((flags & ZeroTail) != 0) {
        // Shrinking from 10 to 6 clears bytes 6 to 9, and so does growing back to 10.
        std::fill(data() + std::min(size, size_), data() + std::max(size, size_), 0);
    }
    size_ = size;
    return data();
}

uint8_t* ByteBuffer::Assign(Bytes source) {
    // `source` must not lie in this buffer, because Reserve may free the old storage before the
    // copy.
    std::ranges::copy(source, Reserve(source.size(), ExactFit | DiscardContent));
    return data();
}

void ByteBuffer::Reallocate(size_t capacity, ReserveFlags flags) {
    if ((flags & (ZeroContent | DiscardContent)) != 0) {
        // Sets the size to 0, so the copy below moves nothing, and frees unshared storage before
        // the new block is allocated.
        Release();
    }
    std::shared_ptr<uint8_t> storage(new uint8_t[capacity], vk::array_deleter<uint8_t>());
    uint8_t* tail = std::copy_n(data(), std::min(capacity, size_), storage.get());
    if ((flags & (ZeroTail | ZeroContent)) != 0) {
        std::fill(tail, storage.get() + capacity, 0);
    }
    storage_ = std::move(storage);
    capacity_ = capacity;
}

}  // namespace qd
