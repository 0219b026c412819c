/*
 * Counts through six-letter tags in base 26 under a mutex, with one counter for the whole process
 * behind the free functions.
 */
#include "fonts/subset_tag.h"

#include <algorithm>
#include <utility>

#include "platform/system.h"

namespace qd {
namespace {

constinit SubsetTagCounter sharedCounter;

}  // namespace

void SubsetTagCounter::Seed(std::span<const uint8_t, kLetters> bytes) {
    const std::scoped_lock lock(mutex_);
    if (!std::exchange(seeded_, true)) {
        std::ranges::transform(bytes, letters_.begin(), [](uint8_t byte) {
            // Spreads 0 to 255 over the alphabet: 0 gives A and 255 gives Z.
            return static_cast<char>('A' + platform::MulDiv('Z' - 'A', byte, UINT8_MAX));
        });
    }
}

std::string SubsetTagCounter::Next() {
    const std::scoped_lock lock(mutex_);
    const std::string tag(letters_.rbegin(), letters_.rend());
    for (char& letter : letters_) {
        // A letter that passes Z carries into the next: AAAAAZ is followed by AAAABA, and ZZZZZZ
        // by AAAAAA.
        if (++letter <= 'Z') {
            break;
        }
        letter = 'A';
    }
    return tag + '+';
}

void SeedSubsetTag(std::span<const uint8_t, SubsetTagCounter::kLetters> bytes) {
    sharedCounter.Seed(bytes);
}

std::string NextSubsetTag() {
    return sharedCounter.Next();
}

}  // namespace qd
