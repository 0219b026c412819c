// What a timestamp server answers. The seed grants the request that is made here.

#include <cstdlib>

#include "security/timestamp_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qd::TimestampRequest request(qd::Md5Digest{});
    request.Prepare(qd::AsBytes("signature"));
    const auto token = qd::ParseTimestampReply({data, size}, request);
    if (token && (token->data() < data || token->data() + token->size() > data + size)) {
        std::abort();
    }
    return 0;
}
