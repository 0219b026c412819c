#include <gmock/gmock.h>

#include "robustness/heap_faults.h"
#include "support/every_feature.h"
#include "support/timestamp_authority.h"

namespace qd::test {
namespace {

using platform::testing::FaultInjector;
using platform::testing::Hooks;

// Enough of a document to tell that nothing was lost, without what differs from one export to the next.
std::string Outline(const Exported& exported) {
    const PdfReader reader = exported.Read();
    return reader.Content(1) + reader.Content(2) + std::to_string(reader.Qpdf().getObjectCount()) + " objects, " +
           std::to_string(reader.FindAll("/Subtype", "/Image").size()) + " pictures, " +
           std::to_string(reader.FindAll("/Subtype", "/CIDFontType2").size()) + " embedded fonts";
}

// Fails the calls `first`, `first + stride` and so on, one in each export, until an export makes no more. Export()
// checks that nothing leaks or is handed back, and that the host's context has its own font again.
void FailEachCall(Request request, FaultInjector& injector, const testing::Matcher<int>& expected, uint64_t first = 0,
                  uint64_t stride = 1) {
    const std::string whole = Outline(ExportOk(request));  // This also fills the platform's caches.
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
        SCOPED_TRACE("after " + std::to_string(successes) + " calls");
        const Exported exported = Export(request);
        EXPECT_THAT(exported.result, failed ? expected : testing::Eq(QD_OK));
        EXPECT_TRUE(exported.result != QD_OK || Outline(exported) == whole);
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

// Some can be done without: a sort's scratch memory, and the JPEG encoder's, whose picture is then stored raw.
TEST_P(FailedHeapAllocation, GivesItsCodeOrTheWholeDocument) {
    FailEachCall(EveryFeatureSecuredRequest(), HeapFaults(), testing::AnyOf(QD_OUT_OF_MEMORY, QD_OK), GetParam(),
                 kShares);
}

INSTANTIATE_TEST_SUITE_P(Share, FailedHeapAllocation, testing::Range(0, kShares));

}  // namespace
}  // namespace qd::test
