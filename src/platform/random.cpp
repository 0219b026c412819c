#include "platform/random.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

#include "platform/testing.h"

namespace qd::platform {

bool CryptGenRandom(std::span<uint8_t> bytes) {
    if (const std::optional<uint8_t> fixed = testing::Hooks().fixedRandom) {
        std::ranges::fill(bytes, *fixed);
        return true;
    }
    while (!bytes.empty()) {
        const ssize_t count = getrandom(bytes.data(), bytes.size(), 0);
        if (count >= 0) {
            bytes = bytes.subspan(static_cast<size_t>(count));
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace qd::platform
