#include <gmock/gmock.h>

#include <cstdlib>

#include "platform/testing.h"
#include "support/every_feature.h"
#include "support/timestamp_authority.h"

namespace {

// Decides for operator new, on the thread that sets it.
thread_local qd::platform::testing::FaultInjector heapFaults;

}  // namespace

// Replaced for the whole program, and so for the libraries under test. The other forms of both lead here.
void* operator new(size_t size) {
    void* memory = heapFaults.ShouldFail() ? nullptr : std::malloc(size);
    return memory != nullptr ? memory : throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, size_t /*size*/) noexcept {
    std::free(memory);
}

namespace qd::test {
namespace {

using platform::testing::FaultInjector;
using platform::testing::Hooks;

// Fails the calls `first`, `first + stride` and so on, one in each export, until an export makes no more. Export()
// checks that nothing leaks or is handed back, and that the host's context has its own font again.
void FailEachCall(Request request, FaultInjector& injector, const testing::Matcher<int>& expected, uint64_t first = 0,
                  uint64_t stride = 1) {
    bool failed = true;
    uint64_t successes = first;
    request.around = [&](const auto& call) {
        injector.FailAfter(successes);
        const int result = call();
        failed = injector.HasFailed();
        injector.Disarm();
        return result;
    };
    for (; failed && !testing::Test::HasFailure(); successes += stride) {
        const int result = Export(request).result;
        EXPECT_THAT(result, failed ? expected : testing::Eq(QD_OK)) << "after " << successes << " calls";
    }
    EXPECT_GT(successes, first + stride) << "no call was failed";
}

TEST(FailedWrite, GivesItsCode) {
    Request streamed = EveryFeatureRequest();
    streamed.subject.assign(60000, u'x');  // Larger than the buffer, so that it is written in several steps.
    const TimestampAuthority authority;
    for (Request request : {streamed, EveryFeatureSecuredRequest(authority.Url())}) {
        request.toFile = true;
        FailEachCall(request, Hooks().writes, QD_WRITE_FAILED);
    }
}

TEST(FailedPlatformAllocation, GivesItsCode) {
    const TimestampAuthority authority;
    FailEachCall(EveryFeatureSecuredRequest(authority.Url()), Hooks().allocations, QD_OUT_OF_MEMORY);
}

// There are thousands, so they are shared out.
constexpr int kShares = 8;

class FailedHeapAllocation : public testing::TestWithParam<int> {};

TEST_P(FailedHeapAllocation, GivesItsCode) {
    const Request request = EveryFeatureSecuredRequest();
    ExportOk(request);  // Fills the platform's caches, so that every export makes the same allocations.
    FailEachCall(request, heapFaults, QD_OUT_OF_MEMORY, GetParam(), kShares);
}

INSTANTIATE_TEST_SUITE_P(Share, FailedHeapAllocation, testing::Range(0, kShares));

}  // namespace
}  // namespace qd::test
