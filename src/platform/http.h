#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qd::platform {

inline constexpr size_t kMaxHttpReplySize = size_t{1024} * 1024;

struct HttpRequest {
    std::string url;  // Its scheme is http or https.
    std::string agent;
    std::vector<std::string> headers;  // Each is "Name: value".
    std::span<const uint8_t> body;
    std::chrono::milliseconds timeout = std::chrono::seconds(25);  // For the whole exchange.
};

// Sends one POST, through the system's proxy if there is one, and returns the reply's body whatever its status.
// Redirections are not followed. Nothing comes back when the server cannot be reached, cannot prove that it is the
// https host named, breaks off, takes too long or sends more than kMaxHttpReplySize bytes.
std::optional<std::string> HttpPost(const HttpRequest& request);

}  // namespace qd::platform
