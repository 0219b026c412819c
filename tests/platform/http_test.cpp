/*
 * Posts to servers on the loopback interface and checks both ends: what the server received, and
 * the reply or the empty optional that the caller gets. Handlers return the response as raw text,
 * so a reply can be cut short or malformed at will.
 */
#include "platform/http.h"

#include <gmock/gmock.h>
#include <openssl/err.h>

#include "support/bytes.h"
#include "support/loopback_server.h"
#include "support/test_keys.h"

namespace qd::test {
namespace {

using platform::HttpPost;
using platform::kMaxHttpReplySize;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The lambda holds its own copy of the response, as the server calls it after this function has
// returned. In these tests nullopt makes a server that stays silent, and an empty string one that
// hangs up.
LoopbackServer::Handler Sending(const std::optional<std::string>& response) {
    return [response](const ReceivedRequest&) { return response; };
}

TEST(HttpPost, SendsHeadersAndBinaryBodyAndReturnsTheReply) {
    // The length is passed because a plain literal would end at the zero byte after 'a'.
    const std::string body("a\0\r\n\xFF", 5);
    const LoopbackServer server([](const ReceivedRequest& request) { return HttpResponse("got " + request.body); });

    EXPECT_EQ(HttpPost({server.Url() + "/a/b", "Agent", {"One: 1", "Two: 2"}, AsBytes(body)}), "got " + body);

    EXPECT_THAT(server.Requests().at(0).head,
                AllOf(StartsWith("POST /a/b HTTP/1.1\r\n"), HasSubstr("\r\nUser-Agent: Agent\r\n"),
                      HasSubstr("\r\nAccept: */*\r\n"), HasSubstr("\r\nOne: 1\r\nTwo: 2\r\n")));
}

TEST(HttpPost, TakesOnlyACompleteReplyOfBoundedSize) {
    const std::string largest(kMaxHttpReplySize, 'x');
    // A reply without a Content-Length ends where the connection does, so its size shows only as
    // it arrives.
    const struct {
        const char* name;
        std::string response;
        std::optional<std::string> expected;
    } rows[] = {
        {"largest", HttpResponse(largest), largest},
        {"too large", HttpResponse(largest + 'x'), std::nullopt},
        {"too large, of unknown length", "HTTP/1.0 200 OK\r\n\r\n" + largest + 'x', std::nullopt},
        {"broken off", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nfour", std::nullopt},
        {"hung up", "", std::nullopt},
    };
    for (const auto& row : rows) {
        const LoopbackServer server(Sending(row.response));
        EXPECT_TRUE(HttpPost({.url = server.Url()}) == row.expected) << row.name;
    }
}

TEST(HttpPost, GivesUpOnASilentServer) {
    const LoopbackServer server(Sending(std::nullopt));
    EXPECT_FALSE(HttpPost({.url = server.Url(), .timeout = std::chrono::milliseconds(200)}));
    EXPECT_LT(platform::HttpRequest().timeout, std::chrono::seconds(30));
}

TEST(HttpPost, SendsNothingToAnUntrustedServerAndLeavesNoErrorBehind) {
    const LoopbackServer server(Sending(HttpResponse("reply")), LoopbackIdentity().pem);
    // OpenSSL queues errors per thread; one left by earlier code would fail the check below.
    ERR_clear_error();

    EXPECT_FALSE(HttpPost({.url = server.Url()}));

    EXPECT_EQ(ERR_peek_error(), 0U);
    // One connection but no request: the attempt reached the server and ended before any HTTP was
    // sent.
    EXPECT_EQ(server.ConnectionCount(), 1U);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpPost, SpeaksNoOtherProtocol) {
    EXPECT_FALSE(HttpPost({.url = "file://" + RootIdentity().pem}));
}

}  // namespace
}  // namespace qd::test
