#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "security/timestamp_request.h"

namespace qd {

// The URL to post to for a server's address as the host gives it, without user information or fragment. An address
// without a scheme means http. Nothing when it names no host, or a scheme other than http and https.
std::optional<std::string> TimestampServerUrl(std::u16string address);

// Posts the request and returns the token of a reply that answers it.
std::optional<std::string> RequestTimestamp(const std::u16string& address, const TimestampRequest& request);

}  // namespace qd
