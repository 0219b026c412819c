#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "support/byte_reader.h"
#include "support/errors.h"

namespace qd {

// Checks the host's pointers before they are followed. Asking the platform is slow, so one object remembers the regions
// that it has seen: keep it for the walk over one record and what hangs from it, and no longer.
class HostMemory {
public:
    bool IsReadable(const void* address, size_t size) {
        return Allows(address, size, &platform::MemoryRegion::readable);
    }
    bool IsWritable(const void* address, size_t size) {
        return Allows(address, size, &platform::MemoryRegion::writable);
    }

    // The length of a NUL-terminated text, or -1 when it is null or runs into memory that cannot be read.
    ptrdiff_t SafeWcsLen(const char16_t* text);
    // A copy of such a text.
    std::optional<std::u16string> ReadText(const char16_t* text);
    // For a text that the host may leave out: null is empty, and one that cannot be read ends the export.
    std::u16string ReadOptionalText(const char16_t* text, Result ifUnreadable);

private:
    const platform::MemoryRegion* Find(uintptr_t address);
    bool Allows(const void* address, size_t size, bool platform::MemoryRegion::*access);

    std::vector<platform::MemoryRegion> regions_;
};

inline bool IsBadReadPointer(const void* address, size_t size) {
    return !HostMemory().IsReadable(address, size);
}

inline bool IsBadWritePointer(const void* address, size_t size) {
    return !HostMemory().IsWritable(address, size);
}

}  // namespace qd
