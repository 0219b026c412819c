#include "platform/memory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <new>
#include <string_view>

#include "platform/owned.h"
#include "platform/testing.h"

namespace qd::platform {

struct Heap {};

namespace {

// A line of /proc/self/maps begins "7f3a1c000000-7f3a1c021000 rw-p".
MemoryRegion ParseMapping(std::string_view line) {
    constexpr int kHexadecimal = 16;
    MemoryRegion region;
    const std::string_view end = line.substr(line.find('-') + 1);
    const std::string_view protection = line.substr(line.find(' ') + 1);
    std::from_chars(line.begin(), line.end(), region.begin, kHexadecimal);
    std::from_chars(end.begin(), end.end(), region.end, kHexadecimal);
    region.readable = protection.starts_with('r');
    region.writable = protection.starts_with("rw");
    return region;
}

}  // namespace

std::optional<MemoryRegion> VirtualQuery(uintptr_t address) {
    const Owned<FILE, std::fclose> mappings(std::fopen("/proc/self/maps", "re"));
    std::array<char, 256> piece{};
    bool atLineStart = true;
    while (mappings && std::fgets(piece.data(), piece.size(), mappings.get()) != nullptr) {
        const std::string_view text = piece.data();
        if (atLineStart) {
            const MemoryRegion region = ParseMapping(text);
            if (address < region.end) {
                return address >= region.begin ? std::optional(region) : std::nullopt;
            }
        }
        atLineStart = text.ends_with('\n');
    }
    return std::nullopt;
}

HeapHandle HeapCreate() {
    return testing::Hooks().allocations.ShouldFail() ? nullptr : new (std::nothrow) Heap;
}

void HeapDestroy(HeapHandle heap) {
    delete heap;
}

HeapHandle GetProcessHeap() {
    static Heap processHeap;
    return &processHeap;
}

void* HeapAlloc(HeapHandle /*heap*/, uint32_t /*flags*/, size_t bytes) {
    if (testing::Hooks().allocations.ShouldFail()) {
        return nullptr;
    }
    void* block = ::operator new(std::max<size_t>(bytes, 1), std::nothrow);
    if (block != nullptr) {
        ++testing::Hooks().heapBlocks;
        testing::Hooks().largestHeapBlock = std::max(testing::Hooks().largestHeapBlock, bytes);
    }
    return block;
}

bool HeapFree(HeapHandle /*heap*/, uint32_t /*flags*/, void* block) {
    if (block != nullptr) {
        ::operator delete(block);
        --testing::Hooks().heapBlocks;
    }
    return true;
}

}  // namespace qd::platform
