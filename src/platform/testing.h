#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/time.h"

// What lets a test make the platform fail, and see what is left allocated.
namespace qd::platform::testing {

// Counts the calls of one kind and makes a chosen one fail.
class FaultInjector {
public:
    // The call after `successes` more calls fails, and only that one.
    void FailAfter(uint64_t successes) { failingCall_ = calls_ + successes + 1; }
    void Disarm() { failingCall_ = 0; }
    bool HasFailed() const { return failingCall_ != 0 && calls_ >= failingCall_; }

    // Asked by the platform once for each call.
    bool ShouldFail() { return ++calls_ == failingCall_; }

private:
    uint64_t calls_ = 0;
    uint64_t failingCall_ = 0;
};

struct ThreadHooks {
    FaultInjector allocations;
    FaultInjector writes;
    FaultInjector reads;  // A failing read is cut short, as by the end of the file.
    std::optional<SYSTEMTIME> fixedClock;
    std::optional<uint8_t> fixedRandom;  // Every random byte; with a fixed clock a file comes out the same twice.
    int64_t globalBlocks = 0;            // Allocated minus freed.
    int64_t globalLocks = 0;             // Taken minus released.
    int64_t heapBlocks = 0;              // Allocated minus freed.
    size_t largestHeapBlock = 0;
    int64_t fonts = 0;           // Created minus deleted.
    int64_t deviceContexts = 0;  // Likewise, those of the screen included.
    int64_t faultsTranslated = 0;
};

// Those of the calling thread.
ThreadHooks& Hooks();

}  // namespace qd::platform::testing
