#pragma once

#include <array>
#include <mutex>
#include <span>
#include <string>

namespace qd {

// Gives out the six-letter tags that tell subsets of one font apart (ISO 32000-1, 9.6.4). Safe on several threads.
class SubsetTagCounter {
public:
    static constexpr size_t kLetters = 6;

    // Only the first call counts. The first byte gives the last letter.
    void Seed(std::span<const uint8_t, kLetters> bytes);
    // Such as "AAAAAB+".
    std::string Next();

private:
    std::mutex mutex_;
    bool seeded_ = false;
    std::array<char, kLetters> letters_ = {'A', 'A', 'A', 'A', 'A', 'A'};  // The least significant first.
};

// The counter that all exports of the process share.
void SeedSubsetTag(std::span<const uint8_t, SubsetTagCounter::kLetters> bytes);
std::string NextSubsetTag();

}  // namespace qd
