#include "fonts/recent_results.h"

#include <gmock/gmock.h>

#include <limits>

namespace qd {
namespace {

// An input gives what the conversion gives it, whatever came before it and whichever entry it shares; an entry that
// no input has used yet, and one that was used before a clear, gives nothing.
TEST(RecentResults, GiveWhatTheConversionGives) {
    const int32_t rows[] = {0,
                            1,
                            31,
                            32,
                            33,
                            -1,
                            -31,
                            -32,
                            1,
                            0,
                            64,
                            32,
                            std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max(),
                            0,
                            2,
                            2,
                            65,
                            1};
    RecentResults results;
    for (const int32_t scale : {3, 5}) {
        int calls = 0;
        const auto convert = [&](int32_t from) {
            ++calls;
            return from / 8 * scale + 7;  // Within range for every input.
        };
        for (const int32_t from : rows) {
            EXPECT_EQ(results.Get(from, convert), from / 8 * scale + 7) << from << " at scale " << scale;
        }
        EXPECT_LT(calls, static_cast<int>(std::size(rows))) << "some inputs are found again";
        results.Clear();
    }
}

}  // namespace
}  // namespace qd
