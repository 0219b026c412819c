#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qd::platform {

// A run of mapped pages with one protection.
struct MemoryRegion {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool readable = false;
    bool writable = false;
};

// The region that holds `address`, found without touching it. Costs a walk over the process's mappings.
std::optional<MemoryRegion> VirtualQuery(uintptr_t address);

// Heaps. The filter holds one while it is attached, and allocates nothing from it; what libraries that take an
// allocator ask for comes from the process heap.
using HeapHandle = struct Heap*;

// Null when memory is exhausted.
HeapHandle HeapCreate();
void HeapDestroy(HeapHandle heap);
HeapHandle GetProcessHeap();

// A block of at least one byte. Null when memory is exhausted.
void* HeapAlloc(HeapHandle heap, uint32_t flags, size_t bytes);
// Takes null too.
bool HeapFree(HeapHandle heap, uint32_t flags, void* block);

}  // namespace qd::platform
