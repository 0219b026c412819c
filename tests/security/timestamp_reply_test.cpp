#include "security/timestamp_reply.h"

#include <gtest/gtest.h>

#include <set>

#include "security/der.h"
#include "support/timestamp_authority.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using namespace std::string_literals;

TimestampRequest RequestFor(std::string_view signatureValue) {
    TimestampRequest request(Md5Digest{});
    request.Prepare(AsBytes(signatureValue));
    return request;
}

std::string Replaced(std::string bytes, std::string_view from, std::string_view to) {
    return bytes.replace(bytes.find(from), from.size(), to);
}

TEST(TimestampRequest, IsWhatOpenSslWouldAskWithTheSameNonce) {
    const TimestampRequest request = RequestFor("abc");
    const TempFolder folder;
    std::string expected = OpenSsl("ts -query -sha1 -cert -no_nonce -data", {folder.Write("value", "abc")});
    const std::string nonce = "\x02\x08" + std::string(AsText(request.Nonce()));
    expected.insert(expected.rfind("\x01\x01\xFF"), nonce);
    expected[1] = static_cast<char>(expected[1] + nonce.size());

    EXPECT_EQ(AsText(request.Encoded()), expected);
}

TEST(TimestampRequest, HasANewPositiveNonceWithoutLeadingZeroEachTime) {
    constexpr size_t kRequests = 4000;
    TimestampRequest request(Md5Digest{});
    std::set<std::string> nonces;
    for (size_t i = 0; i < kRequests; ++i) {
        request.Prepare(AsBytes("the same signature"));
        ASSERT_GT(static_cast<int8_t>(request.Nonce().front()), 0);
        nonces.emplace(AsText(request.Nonce()));
    }
    EXPECT_EQ(nonces.size(), kRequests);
}

class TimestampReply : public ::testing::Test {
protected:
    std::optional<Bytes> Parse(std::string_view bytes) const { return ParseTimestampReply(AsBytes(bytes), request); }

    const TimestampRequest request = RequestFor("abc");
    const std::string reply = AnswerTimestampRequest(std::string(AsText(request.Encoded())));
};

TEST_F(TimestampReply, YieldsTheToken) {
    const TempFolder folder;
    const std::string token = OpenSsl("ts -reply -token_out -in", {folder.Write("reply", reply)});

    EXPECT_EQ(AsText(Parse(reply).value_or(Bytes())), token);
}

TEST_F(TimestampReply, IsRefusedUnlessItAnswersTheRequest) {
    const std::string nonce(AsText(request.Nonce()));
    const struct {
        const char* name;
        std::string from;
        std::string to;
    } rows[] = {
        {"granted with modifications", "\x30\x03\x02\x01\x00"s, "\x30\x03\x02\x01\x01"},
        {"not signed data", "\xF7\x0D\x01\x07\x02", "\xF7\x0D\x01\x07\x01"},
        {"not a timestamp", "\x09\x10\x01\x04", "\x09\x10\x01\x05"},
        {"version 0", "\x02\x01\x01\x06\x03\x2A", "\x02\x01\x00\x06\x03\x2A"s},
        {"unfinished policy", "\x06\x03\x2A\x03\x04", "\x06\x03\x2A\x03\x84"},
        {"other hash algorithm", "\x2B\x0E\x03\x02\x1A", "\x2B\x0E\x03\x02\x1B"},
        {"other imprint", std::string(AsText(request.Imprint().last(4))), "four"},
        {"no time",
         "\x18\x0F"
         "20",
         "\x17\x0F"
         "20"},
        {"other nonce", nonce.substr(4), "four"},
        {"no nonce", "\x02\x08" + nonce, "\x04\x08" + nonce},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(Parse(Replaced(reply, row.from, row.to))) << row.name;
    }
}

// Each variant has a heap block of its own size, so that the address sanitizer sees a read past the end.
TEST_F(TimestampReply, IsNeverReadPastItsEnd) {
    for (size_t at = 0; at < reply.size(); ++at) {
        const std::vector<uint8_t> cut(reply.data(), reply.data() + at);
        EXPECT_FALSE(ParseTimestampReply(cut, request)) << at;
        for (const uint8_t byte : {0x1F, 0x7F, 0x80, 0x84, 0xFF}) {
            std::vector<uint8_t> damaged(reply.begin(), reply.end());
            damaged[at] = byte;
            const Bytes token = ParseTimestampReply(damaged, request).value_or(Bytes(damaged));
            EXPECT_LE(token.data() + token.size(), damaged.data() + damaged.size());
        }
    }
}

TEST(DerReader, ReadsTagsAndLengthsWithinTheBytes) {
    const struct {
        std::string der;
        std::optional<std::pair<uint32_t, std::string_view>> numberAndContent;
    } rows[] = {
        {"\x04\x02xyz", {{4, "xy"}}},
        {"\x9F\x81\x00\x82\x00\x01x"s, {{128, "x"}}},
        {"\x04\x03xy", {}},
        {"\x04\x84\xFF\xFF\xFF\xFFx", {}},
        {"\x04\x82\x01", {}},
        {"\x24\x80xy", {}},
        {"\x1F\x81", {}},
    };
    for (const auto& row : rows) {
        const std::optional<DerElement> element = ReadTag(AsBytes(row.der));
        EXPECT_EQ(element ? std::optional(std::pair(element->tagNumber, AsText(element->content))) : std::nullopt,
                  row.numberAndContent);
    }
}

}  // namespace
}  // namespace qd::test
