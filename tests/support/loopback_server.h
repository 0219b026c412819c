#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct ssl_ctx_st;

namespace qd::test {

struct ReceivedRequest {
    std::string head;  // the request line and the headers
    std::string body;
};

// A complete "200 OK" response.
std::string HttpResponse(const std::string& body);

// An HTTP server on 127.0.0.1 that answers one request a connection, on a thread of its own.
class LoopbackServer {
public:
    // Returns the bytes to send back; nothing keeps the server silent until the client hangs up.
    using Handler = std::function<std::optional<std::string>(const ReceivedRequest&)>;

    // With the path of a PEM file that holds a certificate and its key, the server speaks https.
    explicit LoopbackServer(Handler handler, const std::string& tlsIdentity = {});
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "127.0.0.1:PORT"
    const std::string& Authority() const { return authority_; }
    std::string Url() const { return (tls_ ? "https://" : "http://") + authority_; }

    size_t ConnectionCount() const;
    std::vector<ReceivedRequest> Requests() const;

private:
    void Serve();
    void Answer(int connection);

    Handler handler_;
    std::shared_ptr<ssl_ctx_st> tls_;
    int listener_ = -1;
    std::string authority_;
    mutable std::mutex mutex_;
    size_t connectionCount_ = 0;
    std::vector<ReceivedRequest> requests_;
    std::thread thread_;
};

// The address of a loopback port on which nothing listens.
std::string DeadUrl();

}  // namespace qd::test
