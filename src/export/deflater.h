#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "support/bytes.h"

struct z_stream_s;

namespace qd {

// Deflates one stream after another at the best compression, giving what zlib's compress2 gives each, but in one state
// that lives as long as this does: set up for each stream, its quarter of a megabyte would be asked for, handed back to
// the system and faulted in again, page by page.
class Deflater {
public:
    Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater();

    // Deflates `data` into `out`, which has room for compressBound(data.size()) bytes, and gives the size written.
    // Nothing when zlib fails, as when it gets no memory; the next stream sets the state up again.
    std::optional<size_t> Deflate(Bytes data, uint8_t* out, size_t room);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

}  // namespace qd
