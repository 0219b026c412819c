/*
 * Checks functions that behave like their Windows namesakes (memory handles, digests, MulDiv, code
 * pages) against fixed results, and then the translation of memory faults into C++ exceptions. The
 * fault tests provoke real signals. Signal handlers belong to the whole process, so the last test
 * puts back the action that it found.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "platform/code_pages.h"
#include "platform/digests.h"
#include "platform/faults.h"
#include "platform/system.h"
#include "qd/platform.h"
#include "security/hash.h"
#include "support/guarded_memory.h"

namespace qd::platform {
namespace {

TEST(GlobalMemory, KeepsItsContentAndRefusesStaleHandles) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 2);
    std::memcpy(GlobalLock(block), "ab", 2);
    // The first lock is still held here. The unlock below returns false because it brings the lock
    // count down to zero, which is success.
    EXPECT_EQ(GlobalReAlloc(block, 4, GMEM_MOVEABLE), nullptr) << "a locked block must not move";
    EXPECT_FALSE(GlobalUnlock(block));
    ASSERT_EQ(GlobalReAlloc(block, 4, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    // The literal supplies four bytes: "ab", the written zero and its own terminator. So both
    // bytes added by the growth must be zero.
    EXPECT_EQ(std::memcmp(GlobalLock(block), "ab\0", 4), 0);
    EXPECT_EQ(GlobalFree(block), nullptr);

    // Allocated before the stale handle is tried, so that a slot used again cannot bring the old
    // handle back to life.
    HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 2);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0U);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(next)));
    GlobalFree(next);
}

// Our own code stands in when the system's library fails, so both must agree on every length of the last block.
TEST(Digests, AgreeWithOurOwnSha1) {
    std::vector<uint8_t> bytes(1 << 20);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The low byte of i * 7 repeats every 256 bytes; the shifted term changes the pattern
        // every 512.
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    }
    // SHA-1 pads with one byte and an 8-byte length in blocks of 64: 55 bytes just fit (55 + 1 +
    // 8), 56 spill into a second block, and 64 leave a last block of padding alone.
    for (const size_t size : {size_t{0}, size_t{3}, size_t{55}, size_t{56}, size_t{64}, size_t{1000}, bytes.size()}) {
        const std::span<const uint8_t> message(bytes.data(), size);
        std::array<uint8_t, 20> digest{};
        ASSERT_TRUE(CryptHashSha1(message, digest));
        std::array<uint8_t, 20> ours{};
        HashContext(HashContext::Kind::Sha1).Hash(ours, message);
        EXPECT_EQ(digest, ours) << size;
    }
}

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    // 127 * 1000 / 255 is 498.04, and 3 / -2 is -1.5, which becomes -2. A zero denominator and a
    // result beyond 32 bits both give -1.
    const std::vector<std::array<int32_t, 4>> rows = {{127, 1000, 255, 498}, {1, 1, 2, 1},   {-1, 1, 2, -1},
                                                      {3, 1, -2, -2},        {-4, 1, -3, 1}, {1, 1, 0, -1},
                                                      {INT32_MAX, 2, 1, -1}};
    for (const auto& [number, numerator, denominator, result] : rows) {
        EXPECT_EQ(MulDiv(number, numerator, denominator), result);
    }
}

TEST(CodePages, ReportWhatTheyCannotRepresent) {
    bool usedDefault = false;
    EXPECT_EQ(WideCharToMultiByte(GetACP(), u"a€éЖ", '.', &usedDefault), "a\x80\xE9.");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(MultiByteToWideChar(CodePage::MacRoman, "a\x8E\xAA"), u"aé™");
}

[[noreturn]] void ThrowAddress(FaultCode /*code*/, void* address) {
    throw address;
}

[[gnu::noinline]] void Touch(volatile char* address) {
    *address = 1;
}

// Through a pointer, so that the compiler can neither make a loop of it nor conclude that it never throws.
int Recurse(int depth) {
    static int (*volatile const next)(int) = Recurse;
    return next(depth + 1) + 1;
}

TEST(FaultTranslator, TurnsFaultsIntoExceptions) {
    const test::GuardedMemory memory;
    const ScopedFaultTranslator translator(ThrowAddress);
    EXPECT_THROW(Touch(memory.ReadOnly()), void*);
    EXPECT_THROW(Touch(memory.Inaccessible()), void*);
#ifndef __SANITIZE_ADDRESS__  // Its runtime would be the one to touch the end of the stack, and cannot be unwound.
    EXPECT_THROW(Recurse(0), void*);
#endif
}

const test::GuardedMemory* hostMemory = nullptr;

void HostHandler(int /*signal*/) {
    // When the handler returns, the faulting store runs again, and now succeeds.
    mprotect(hostMemory->ReadOnly(), 1, PROT_READ | PROT_WRITE);
}

TEST(FaultTranslator, LeavesOtherThreadsToTheHostsHandler) {
    const test::GuardedMemory memory;
    hostMemory = &memory;
    struct sigaction original {};
    sigaction(SIGSEGV, nullptr, &original);
    ASSERT_NE(std::signal(SIGSEGV, HostHandler), SIG_ERR);
    {
        const ScopedFaultTranslator translator(ThrowAddress);
        // A translator that comes and goes on another thread must not end the one still in force
        // here, which the last Touch relies on.
        std::thread([] { const ScopedFaultTranslator another(ThrowAddress); }).join();
        // This thread has no translator, so its fault has to reach HostHandler.
        std::thread(Touch, memory.ReadOnly()).join();
        EXPECT_THROW(Touch(memory.Inaccessible()), void*);
    }
    EXPECT_EQ(*memory.ReadOnly(), 1);
    struct sigaction afterwards {};
    // Restores the first action and in the same call reads the one in place until now, which must
    // be the host's again.
    sigaction(SIGSEGV, &original, &afterwards);
    EXPECT_EQ(afterwards.sa_handler, HostHandler);
}

}  // namespace
}  // namespace qd::platform
