#pragma once

#include <string_view>

#include "render/pixels.h"
#include "security/hash.h"

namespace qd {

// A picture's data URI as the document's list keeps it until the picture is written: the low byte of each unit, with
// the payload's leading groups of base64 decoded already. Those take three quarters of the memory and of the digest's
// work, and since the standard alphabet decodes one to one, two sources still differ exactly where their URIs do.
class PictureSource {
public:
    PictureSource() = default;
    explicit PictureSource(std::u16string_view uri);

    // Equal for two sources exactly when their URIs' low bytes are.
    Bytes Identity() const { return bytes_; }
    // The payload decoded as a whole, as DecodeBase64 decodes it. Leaves the source empty.
    UnfilledBytes TakeFile();

private:
    // The decoded groups, the rest of the payload, the URI up to its first comma, and the sizes of the comma's part and
    // of the decoded groups: a byte string that no other URI has.
    UnfilledBytes bytes_;
    size_t decodedSize_ = 0;
    size_t restSize_ = 0;
};

}  // namespace qd
