/*
 * Compares the MD5 and SHA-1 digests of HashContext with those of md5sum and sha1sum, for messages
 * handed over in two pieces.
 */
#include "security/hash.h"

#include <gtest/gtest.h>

#include "support/numbers.h"
#include "support/tools.h"

namespace qd::test {
namespace {

TEST(Hashes, AgreeWithCoreutilsAroundTheBlockEdges) {
    HashContext md5;  // Used again and again: a digest starts a new message.
    HashContext sha1(HashContext::Kind::Sha1);
    // Padding takes at least 9 bytes of a 64-byte block: 55 bytes just fit, 56 need a second
    // block, and 119 and 120 repeat this one block later.
    for (const size_t length : {0, 3, 55, 56, 63, 64, 65, 119, 120, 1000}) {
        std::string message;
        for (size_t i = 0; i < length; ++i) {
            message += static_cast<char>(i * 37);
        }
        Md5Digest digest;
        Sha1Digest sha1Digest;
        for (HashContext* context : {&md5, &sha1}) {
            // Length 1000 is split into 333 and 667 bytes, length 0 into two empty updates.
            context->Update(AsBytes(message).first(length / 3));
            context->Update(AsBytes(message).subspan(length / 3));
        }
        md5.Final(digest);
        sha1.Final(sha1Digest);

        std::string digits;
        AppendHex(digits, digest, LetterCase::Lower);
        AppendHex(digits, sha1Digest, LetterCase::Lower);
        // The tools print the file name after the digest, hence the cut at 32 and 40 digits.
        EXPECT_EQ(digits,
                  RunOn(message, {"md5sum", "@"}).substr(0, 32) + RunOn(message, {"sha1sum", "@"}).substr(0, 40));
    }
}

}  // namespace
}  // namespace qd::test
