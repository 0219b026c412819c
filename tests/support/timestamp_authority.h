#pragma once

#include <functional>
#include <string>

#include "support/loopback_server.h"
#include "support/test_keys.h"

namespace qd::test {

// The TimeStampResp of OpenSSL's authority for a TimeStampReq. It refuses an imprint that is not among `digests`.
std::string AnswerTimestampRequest(const std::string& request, const Identity& identity = TimestampIdentity(),
                                   const std::string& digests = "sha1, sha256");

// An RFC 3161 authority on loopback.
class TimestampAuthority : public LoopbackServer {
public:
    explicit TimestampAuthority(const Identity& identity = TimestampIdentity(), const std::string& tlsIdentity = {});
};

}  // namespace qd::test
