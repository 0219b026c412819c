#pragma once

#include <optional>

#include "security/timestamp_request.h"
#include "support/bytes.h"

namespace qd {

// The token in a TimeStampResp (RFC 3161, 2.4.2), as a part of `reply`, if the request was granted as it stands and
// the token repeats its imprint and nonce. The authority's own signature is for the document's reader to verify.
std::optional<Bytes> ParseTimestampReply(Bytes reply, const TimestampRequest& request);

}  // namespace qd
