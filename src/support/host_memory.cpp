#include "support/host_memory.h"

#include <algorithm>

namespace qd {

ptrdiff_t HostMemory::SafeWcsLen(const char16_t* text) {
    const auto* start = reinterpret_cast<const uint8_t*>(text);
    for (const uint8_t* unit = start; IsReadable(unit, sizeof(char16_t)); unit += sizeof(char16_t)) {
        if (unit[0] == 0 && unit[1] == 0) {  // By bytes, since packed records leave texts unaligned.
            return (unit - start) / static_cast<ptrdiff_t>(sizeof(char16_t));
        }
    }
    return -1;
}

std::optional<std::u16string> HostMemory::ReadText(const char16_t* text) {
    const ptrdiff_t length = SafeWcsLen(text);
    if (length < 0) {
        return std::nullopt;
    }
    const Bytes bytes(reinterpret_cast<const uint8_t*>(text), length * sizeof(char16_t));
    return ByteReader(bytes, std::endian::native).WideUnits();
}

std::u16string HostMemory::ReadOptionalText(const char16_t* text, Result ifUnreadable) {
    std::optional<std::u16string> copy = text == nullptr ? std::u16string() : ReadText(text);
    if (!copy) {
        ThrowError(ifUnreadable);
    }
    return std::move(*copy);
}

const platform::MemoryRegion* HostMemory::Find(uintptr_t address) {
    const auto known = std::ranges::find_if(regions_, [&](const platform::MemoryRegion& region) {
        return region.begin <= address && address < region.end;
    });
    if (known != regions_.end()) {
        return &*known;
    }
    const auto region = address != 0 ? platform::VirtualQuery(address) : std::nullopt;
    return region ? &regions_.emplace_back(*region) : nullptr;
}

bool HostMemory::Allows(const void* address, size_t size, bool platform::MemoryRegion::*access) {
    auto next = reinterpret_cast<uintptr_t>(address);
    while (size > 0) {
        const platform::MemoryRegion* region = Find(next);
        if (region == nullptr || !(region->*access)) {
            return false;
        }
        size -= std::min<size_t>(size, region->end - next);
        next = region->end;
    }
    return true;
}

}  // namespace qd
