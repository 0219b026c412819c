#include "security/hash.h"

#include <gtest/gtest.h>

#include "support/numbers.h"
#include "support/tools.h"

namespace qd::test {
namespace {

TEST(Hashes, AgreeWithCoreutilsAroundTheBlockEdges) {
    HashContext md5;  // Used again and again: a digest starts a new message.
    for (const size_t length : {0, 3, 55, 56, 63, 64, 65, 119, 120, 1000}) {
        std::string message;
        for (size_t i = 0; i < length; ++i) {
            message += static_cast<char>(i * 37);
        }
        Md5Digest digest;
        md5.Update(AsBytes(message).first(length / 3));
        md5.Update(AsBytes(message).subspan(length / 3));
        md5.Final(digest);

        std::string digits;
        AppendHex(digits, digest, LetterCase::Lower);
        AppendHex(digits, Sha1(AsBytes(message)), LetterCase::Lower);
        EXPECT_EQ(digits,
                  RunOn(message, {"md5sum", "@"}).substr(0, 32) + RunOn(message, {"sha1sum", "@"}).substr(0, 40));
    }
}

}  // namespace
}  // namespace qd::test
