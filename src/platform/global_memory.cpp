/*
 * Keeps resizable memory blocks behind handles that stay the same when the memory moves.
 * GlobalAlloc registers an empty block and lets GlobalReAlloc size it, which refuses a block that
 * it finds locked, since its address has been given out. Blocks and locks are also totalled in
 * Hooks, so a change to either must keep those counts in step.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/handle_table.h"
#include "platform/owned.h"
#include "platform/testing.h"
#include "qd/platform.h"

namespace {

using qd::platform::testing::Hooks;

struct Block {
    // Asks for at least one byte, because realloc may answer a size of 0 with null, which would
    // look like a failure. On failure the old data and size stay.
    bool Resize(size_t newSize, uint32_t flags) {
        // realloc, unlike a vector, moves a large block's pages instead of copying them.
        void* moved =
            Hooks().allocations.ShouldFail() ? nullptr : std::realloc(data.get(), std::max<size_t>(newSize, 1));
        if (moved == nullptr) {
            return false;
        }
        // realloc has already dealt with the old memory, so its pointer is let go, not freed
        // again.
        static_cast<void>(data.release());
        data.reset(static_cast<uint8_t*>(moved));
        // size is still the old one here: growing from 10 to 16 clears bytes 10 to 15.
        if ((flags & GMEM_ZEROINIT) != 0 && newSize > size) {
            std::memset(data.get() + size, 0, newSize - size);
        }
        size = newSize;
        return true;
    }

    qd::platform::Owned<uint8_t, std::free> data;
    size_t size = 0;
    std::atomic<uint32_t> locks = 0;
};

qd::platform::HandleTable<HGLOBAL, Block> blocks;

}  // namespace

HGLOBAL GlobalAlloc(uint32_t flags, size_t size) {
    HGLOBAL handle = blocks.Add();
    if (GlobalReAlloc(handle, size, flags) == nullptr) {
        blocks.Remove(handle);
        return nullptr;
    }
    ++Hooks().globalBlocks;
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, uint32_t flags) {
    const auto found = blocks.Find(block);
    return found && found->locks == 0 && found->Resize(size, flags) ? block : nullptr;
}

void* GlobalLock(HGLOBAL block) {
    const auto found = blocks.Find(block);
    if (!found || found->size == 0) {
        return nullptr;
    }
    ++found->locks;
    ++Hooks().globalLocks;
    return found->data.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
    const auto found = blocks.Find(block);
    if (!found || found->locks == 0) {
        return false;
    }
    --Hooks().globalLocks;
    // True while locks remain: of two locks, the first unlock gives true and the second false.
    return --found->locks != 0;
}

size_t GlobalSize(HGLOBAL block) {
    const auto found = blocks.Find(block);
    return found ? found->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    const auto removed = blocks.Remove(block);
    if (!removed) {
        return block;
    }
    --Hooks().globalBlocks;
    Hooks().globalLocks -= removed->locks;
    return nullptr;
}
