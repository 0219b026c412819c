#include "robustness/heap_faults.h"

#include <cstdlib>
#include <new>

namespace qd::test {

platform::testing::FaultInjector& HeapFaults() {
    thread_local platform::testing::FaultInjector faults;
    return faults;
}

}  // namespace qd::test

// Replaced for the whole program, and so for the libraries under test. The address sanitizer has its own version of
// every form, so none of them can be left to lead to another.
void* operator new(size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return qd::test::HeapFaults().ShouldFail() ? nullptr : std::malloc(size);
}

void* operator new(size_t size) {
    void* memory = operator new(size, std::nothrow);
    return memory != nullptr ? memory : throw std::bad_alloc();
}

void* operator new[](size_t size) {
    return operator new(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, size_t /*size*/) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, size_t /*size*/) noexcept {
    std::free(memory);
}
