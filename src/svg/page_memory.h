#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <memory_resource>
#include <new>
#include <utility>

namespace qd {

// What holds the strings of one page: its DOM block, or a copy of their units. Names, values and texts are views into
// them.
using PageStrings = std::shared_ptr<const void>;

template <typename T>
class PageAllocator;

// The memory of one page's nodes and of their lists, which holds the page's strings too. A page has thousands of
// nodes, all of which go together, so they are carved out of a few large blocks instead of being allocated one by one.
// It is made by a PageAllocator, and goes with the last one that refers to it.
class PageMemory {
public:
    void* Allocate(size_t bytes, size_t alignment) { return blocks_.allocate(bytes, alignment); }

private:
    template <typename>
    friend class PageAllocator;

    // `expectedBytes` is the size of the first block; more follow as needed.
    PageMemory(PageStrings strings, size_t expectedBytes) : strings_(std::move(strings)), blocks_(expectedBytes) {}

    PageStrings strings_;
    std::pmr::monotonic_buffer_resource blocks_;
    // The allocators that refer to it. A plain count, since a page's tree is made, read and freed on the one thread
    // that exports the page; a shared_ptr's would cost several times as much, for each of the copies that every node's
    // control block and lists make.
    size_t holders_ = 0;
};

// Allocates in a page's memory, and keeps that memory for as long as the allocator or a copy of it lives: a node's
// control block holds one, and so do its lists, so the memory goes with the last of them.
template <typename T>
class PageAllocator {
public:
    using value_type = T;

    // In new memory, which keeps `strings`.
    PageAllocator(PageStrings strings, size_t expectedBytes)
        : memory_(new PageMemory(std::move(strings), expectedBytes)) {
        Hold();
    }
    PageAllocator(const PageAllocator& other) noexcept : memory_(other.memory_) { Hold(); }
    template <typename U>
    explicit(false) PageAllocator(const PageAllocator<U>& other) noexcept : memory_(other.memory_) {
        Hold();
    }
    PageAllocator& operator=(PageAllocator other) noexcept {
        std::swap(memory_, other.memory_);
        return *this;
    }
    ~PageAllocator() {
        // The analyzer loses track of the count across the copies that allocate_shared makes.
        if (--memory_->holders_ == 0) {  // NOLINT(clang-analyzer-cplusplus.NewDelete)
            delete memory_;
        }
    }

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

    void Hold() noexcept { ++memory_->holders_; }

    PageMemory* memory_;
};

}  // namespace qd
