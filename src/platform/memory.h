#pragma once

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

// Heaps. The filter holds one while it is attached, and allocates nothing from it.
using HeapHandle = struct Heap*;

// Null when memory is exhausted.
HeapHandle HeapCreate();
void HeapDestroy(HeapHandle heap);
HeapHandle GetProcessHeap();

}  // namespace qd::platform
