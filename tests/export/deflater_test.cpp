/*
 * Compares the bytes of one reused Deflater with those of zlib's one-shot compress2 at its highest
 * level. Both sides get an output of compressBound bytes, zlib's worst case, so lack of room can't
 * cause a difference.
 */
#include "export/deflater.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace qd {
namespace {

std::vector<uint8_t> Compress2(const std::vector<uint8_t>& data) {
    // compress2 reads the room from size and leaves the length it used there, so the vector is cut
    // to it afterwards.
    uLongf size = compressBound(data.size());
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), Z_BEST_COMPRESSION), Z_OK);
    out.resize(size);
    return out;
}

// One state serves stream after stream, long and short, and each comes out as it would on its own.
TEST(Deflater, GivesEachStreamWhatCompressingItAloneGives) {
    // The fixed seed gives the same noise on each run.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(300'000);
    for (uint8_t& byte : noise) {
        byte = static_cast<uint8_t>(random());
    }
    std::string text;
    for (int line = 0; line < 4000; ++line) {
        text +=
            "BT /F1 12 Tf 72 " + std::to_string(700 - line % 60) + " Td (line " + std::to_string(line) + ") Tj ET\n";
    }
    // The long text comes both before and after the noise, so history left over from an earlier
    // stream would change its bytes the second time.
    const std::vector<std::vector<uint8_t>> streams = {std::vector<uint8_t>(text.begin(), text.end()),
                                                       {'q'},
                                                       noise,
                                                       std::vector<uint8_t>(text.begin(), text.end()),
                                                       std::vector<uint8_t>(70'000, 'x'),
                                                       {'Q', '\n'}};

    Deflater deflater;
    for (const std::vector<uint8_t>& stream : streams) {
        std::vector<uint8_t> out(compressBound(stream.size()));
        const std::optional<size_t> size = deflater.Deflate(stream, out.data(), out.size());
        ASSERT_TRUE(size) << stream.size() << " bytes";
        out.resize(*size);
        EXPECT_EQ(out, Compress2(stream)) << stream.size() << " bytes";
    }
}

}  // namespace
}  // namespace qd
