#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <memory_resource>
#include <new>

namespace qd {

// What holds the strings of one page: its DOM block, or a copy of their units. Names, values and texts are views into
// them.
using PageStrings = std::shared_ptr<const void>;

// The memory of one page's nodes and of their lists, which holds the page's strings too. A page has thousands of
// nodes, all of which go together, so they are carved out of a few large blocks instead of being allocated one by one.
class PageMemory {
public:
    // `expectedBytes` is the size of the first block; more follow as needed.
    PageMemory(PageStrings strings, size_t expectedBytes) : strings_(std::move(strings)), blocks_(expectedBytes) {}

    void* Allocate(size_t bytes, size_t alignment) { return blocks_.allocate(bytes, alignment); }

private:
    PageStrings strings_;
    std::pmr::monotonic_buffer_resource blocks_;
};

// Allocates in a page's memory, and keeps that memory for as long as the allocator or a copy of it lives: a node's
// control block holds one, and so do its lists, so the memory goes with the last of them.
template <typename T>
class PageAllocator {
public:
    using value_type = T;

    explicit PageAllocator(std::shared_ptr<PageMemory> memory) : memory_(std::move(memory)) {}
    template <typename U>
    explicit(false) PageAllocator(const PageAllocator<U>& other) : memory_(other.memory_) {}

    T* allocate(size_t count) {  // NOLINT(readability-identifier-naming): the name that containers call.
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(memory_->Allocate(count * sizeof(T), alignof(T)));
    }
    // The page's memory is given back as a whole.
    void deallocate(T* /*items*/, size_t /*count*/) {}  // NOLINT(readability-identifier-naming)

    template <typename U>
    bool operator==(const PageAllocator<U>& other) const {
        return memory_ == other.memory_;
    }

private:
    template <typename>
    friend class PageAllocator;

    std::shared_ptr<PageMemory> memory_;
};

}  // namespace qd
