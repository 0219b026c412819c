#include "export/deflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace qd {

struct Deflater::Stream {
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() {
        if (ready) {
            deflateEnd(&state);
        }
    }

    z_stream state{};
    bool ready = false;
};

Deflater::Deflater() = default;
Deflater::~Deflater() = default;

std::optional<size_t> Deflater::Deflate(Bytes data, uint8_t* out, size_t room) {
    if (!stream_) {
        stream_ = std::make_unique<Stream>();
    }
    z_stream& state = stream_->state;
    if (stream_->ready) {
        // The same as setting it up afresh, with the memory that it has.
        stream_->ready = deflateReset(&state) == Z_OK;
    } else {
        state = {};
        stream_->ready = deflateInit(&state, Z_BEST_COMPRESSION) == Z_OK;
    }
    if (!stream_->ready) {
        return std::nullopt;
    }
    // As compress2 feeds it: sizes beyond what one call takes go in pieces, and the last input comes with the finish.
    constexpr size_t kMost = std::numeric_limits<uInt>::max();
    state.next_in = const_cast<Bytef*>(data.data());
    state.avail_in = 0;
    state.next_out = out;
    state.avail_out = 0;
    size_t unread = data.size();
    size_t unused = room;
    int result = Z_OK;
    do {
        if (state.avail_out == 0) {
            state.avail_out = static_cast<uInt>(std::min(unused, kMost));
            unused -= state.avail_out;
        }
        if (state.avail_in == 0) {
            state.avail_in = static_cast<uInt>(std::min(unread, kMost));
            unread -= state.avail_in;
        }
        result = deflate(&state, unread != 0 ? Z_NO_FLUSH : Z_FINISH);
    } while (result == Z_OK);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    return static_cast<size_t>(state.total_out);
}

}  // namespace qd
