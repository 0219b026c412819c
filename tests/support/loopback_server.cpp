#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace qd::test {
namespace {

// A proxy of the machine must not see the tests' traffic. This runs before any thread does.
[[maybe_unused]] const int kProxyBypassed = setenv("no_proxy", "*", 1);  // NOLINT(concurrency-mt-unsafe)

struct BoundSocket {
    int descriptor;
    std::string authority;
};

BoundSocket BindLoopback() {
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    if (bind(descriptor, generic, size) != 0 || getsockname(descriptor, generic, &size) != 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    return {descriptor, "127.0.0.1:" + std::to_string(ntohs(address.sin_port))};
}

std::shared_ptr<SSL_CTX> MakeTlsContext(const std::string& identity) {
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (SSL_CTX_use_certificate_file(context.get(), identity.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), identity.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("cannot use " + identity);
    }
    return context;
}

bool ReadMore(BIO* stream, std::string& received) {
    std::array<char, 4096> piece{};
    size_t count = 0;
    const bool open = BIO_read_ex(stream, piece.data(), piece.size(), &count) == 1;
    received.append(piece.data(), count);
    return open;
}

std::optional<ReceivedRequest> ReadRequest(BIO* stream) {
    constexpr std::string_view kEndOfHead = "\r\n\r\n";
    constexpr std::string_view kLengthHeader = "Content-Length:";
    std::string received;
    while (received.find(kEndOfHead) == std::string::npos) {
        if (!ReadMore(stream, received)) {
            return std::nullopt;
        }
    }
    const size_t headSize = received.find(kEndOfHead) + kEndOfHead.size();
    ReceivedRequest request{received.substr(0, headSize), received.substr(headSize)};
    const size_t header = request.head.find(kLengthHeader);
    const size_t length =
        header == std::string::npos ? 0 : std::stoul(request.head.substr(header + kLengthHeader.size()));
    while (request.body.size() < length) {
        if (!ReadMore(stream, request.body)) {
            return std::nullopt;
        }
    }
    return request;
}

// Only for the server's thread: a SIGPIPE that the code under test raises still ends the test.
void BlockSigpipe() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

std::string HttpResponse(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

LoopbackServer::LoopbackServer(Handler handler, const std::string& tlsIdentity)
    : handler_(std::move(handler)), tls_(tlsIdentity.empty() ? nullptr : MakeTlsContext(tlsIdentity)) {
    const BoundSocket bound = BindLoopback();
    listener_ = bound.descriptor;
    authority_ = bound.authority;
    listen(listener_, SOMAXCONN);
    thread_ = std::thread(&LoopbackServer::Serve, this);
}

LoopbackServer::~LoopbackServer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
}

size_t LoopbackServer::ConnectionCount() const {
    const std::lock_guard lock(mutex_);
    return connectionCount_;
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::Serve() {
    BlockSigpipe();
    for (int connection = 0; (connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        {
            const std::lock_guard lock(mutex_);
            ++connectionCount_;
        }
        Answer(connection);
    }
}

void LoopbackServer::Answer(int connection) {
    constexpr int kServerSide = 0;
    BIO* const plain = BIO_new_socket(connection, BIO_CLOSE);
    const std::unique_ptr<BIO, decltype(&BIO_free_all)> stream(
        tls_ ? BIO_push(BIO_new_ssl(tls_.get(), kServerSide), plain) : plain, BIO_free_all);
    const std::optional<ReceivedRequest> request = ReadRequest(stream.get());
    if (!request) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(*request);
    }
    if (const std::optional<std::string> response = handler_(*request)) {
        BIO_write(stream.get(), response->data(), static_cast<int>(response->size()));
    } else {
        for (std::string ignored; ReadMore(stream.get(), ignored);) {
        }
    }
}

std::string DeadUrl() {
    // The port stays bound, so that no other test's server can come to listen on it.
    static const BoundSocket kBound = BindLoopback();
    return "http://" + kBound.authority;
}

}  // namespace qd::test
