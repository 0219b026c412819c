#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace qd::test {

// Three pages in a row: writable, read-only and inaccessible. All bytes start as zero.
class GuardedMemory {
public:
    GuardedMemory() {
        mprotect(ReadOnly(), pageSize_, PROT_READ);
        mprotect(Inaccessible(), pageSize_, PROT_NONE);
    }
    ~GuardedMemory() { munmap(start_, 3 * pageSize_); }
    GuardedMemory(const GuardedMemory&) = delete;
    GuardedMemory& operator=(const GuardedMemory&) = delete;

    template <typename Type = char>
    Type* Writable() const {
        return reinterpret_cast<Type*>(start_);
    }
    template <typename Type = char>
    Type* ReadOnly() const {
        return reinterpret_cast<Type*>(start_ + pageSize_);
    }
    template <typename Type = char>
    Type* Inaccessible() const {
        return reinterpret_cast<Type*>(start_ + 2 * pageSize_);
    }

private:
    size_t pageSize_ = getpagesize();
    char* start_ =
        static_cast<char*>(mmap(nullptr, 3 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
};

}  // namespace qd::test
