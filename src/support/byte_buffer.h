#pragma once

#include <memory>

#include "support/bytes.h"

namespace vk {

template <typename Element>
struct array_deleter {
    void operator()(const Element* array) const { delete[] array; }
};

}  // namespace vk

namespace qd {

enum ReserveFlags : uint32_t {
    KeepContent = 0,
    ZeroTail = 0x1,        // Clear the bytes that come into use, or drop out of it.
    ZeroContent = 0x2,     // Clear all of it.
    ExactFit = 0x4,        // Give memory back when shrinking.
    DiscardContent = 0x8,  // The old content need not survive.
};

constexpr ReserveFlags operator|(ReserveFlags a, ReserveFlags b) {
    return static_cast<ReserveFlags>(uint32_t{a} | uint32_t{b});
}

// A byte array that grows to exactly the size asked for. Copies share their storage until one of them is resized.
class ByteBuffer {
public:
    // Sets the size and returns the data. Size 0 drops the storage.
    uint8_t* Reserve(size_t size, ReserveFlags flags);
    void Resize(size_t size) { Reserve(size, KeepContent); }
    uint8_t* Assign(Bytes source);
    void Release() { *this = ByteBuffer(); }

    bool IsUnique() const { return storage_.use_count() <= 1; }
    uint8_t* data() const { return storage_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t Capacity() const { return capacity_; }
    MutableBytes Span() const { return {data(), size_}; }

private:
    void Reallocate(size_t capacity, ReserveFlags flags);

    std::shared_ptr<uint8_t> storage_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace qd
