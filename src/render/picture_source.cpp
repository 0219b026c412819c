#include "render/picture_source.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "svg/data_uri.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qd {
namespace {

constexpr size_t kGroupUnits = 4;
constexpr size_t kGroupBytes = 3;
// Past the decoded groups, the vector loop stores eight bytes that the next groups overwrite.
constexpr size_t kStoredPastEnd = 8;
constexpr size_t kSizeBytes = 8;

// Of the standard alphabet alone, whose groups decode one to one; -1 for every other byte.
constexpr std::array<int, 256> kStandardValues = [] {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int, 256> values{};
    values.fill(-1);
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int>(i);
    }
    return values;
}();

// Goes on from `done` units, a whole number of groups; returns the units of all the groups decoded.
size_t DecodeGroupsOneByOne(std::u16string_view text, size_t done, uint8_t* out) {
    for (; done + kGroupUnits <= text.size(); done += kGroupUnits) {
        const auto valueAt = [&](size_t offset) { return kStandardValues[static_cast<uint8_t>(text[done + offset])]; };
        const int first = valueAt(0);
        const int second = valueAt(1);
        const int third = valueAt(2);
        const int fourth = valueAt(3);
        if ((first | second | third | fourth) < 0) {
            break;
        }
        PutBase64Group(out + done / kGroupUnits * kGroupBytes, first, second, third, fourth);
    }
    return done;
}

#if defined(__x86_64__)
// Thirty-two units at a time: their low bytes are checked against the alphabet through two tables of flags, one for
// each half of a byte, that share a bit only for a byte outside it; each byte is moved onto its value by an offset that
// its upper half chooses ('/' has its own); and the values are packed into twenty-four bytes. The tables repeat for
// each half of a register, which the instructions treat apart. Stops before the first thirty-two units that hold a byte
// outside the alphabet.
__attribute__((target("avx2"))) size_t DecodeGroupsThirtyTwoAtATime(std::u16string_view text, uint8_t* out) {
    constexpr size_t kUnits = 32;
    constexpr size_t kBytes = 24;
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i lowerFlags = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                                0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i upperFlags = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                                0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                                0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsets = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                             -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8(0x2F);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pairs = _mm256_set1_epi32(0x01400140);
    const __m256i quads = _mm256_set1_epi32(0x00011000);
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                           9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    constexpr int kQuartersInOrder = 0xD8;
    size_t done = 0;
    for (; done + kUnits <= text.size(); done += kUnits, out += kBytes) {
        const auto* units = reinterpret_cast<const __m256i*>(text.data() + done);
        // Packing works on each half, which leaves the second and third quarters swapped.
        const __m256i bytes =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_and_si256(_mm256_loadu_si256(units), lowBytes),
                                                         _mm256_and_si256(_mm256_loadu_si256(units + 1), lowBytes)),
                                     kQuartersInOrder);
        // Masking with '/' keeps each half's four bits, clears the bit that would make a table give zero, and leaves
        // bit 5, which the tables ignore.
        const __m256i upper = _mm256_and_si256(_mm256_srli_epi32(bytes, 4), slash);
        const __m256i lower = _mm256_and_si256(bytes, slash);
        const __m256i outside =
            _mm256_and_si256(_mm256_shuffle_epi8(lowerFlags, lower), _mm256_shuffle_epi8(upperFlags, upper));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(outside, zero)) != -1) {
            break;
        }
        const __m256i offset = _mm256_shuffle_epi8(offsets, _mm256_add_epi8(_mm256_cmpeq_epi8(bytes, slash), upper));
        const __m256i values = _mm256_add_epi8(bytes, offset);
        const __m256i packed = _mm256_madd_epi16(_mm256_maddubs_epi16(values, pairs), quads);
        const __m256i decoded = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(packed, order), together);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), decoded);
    }
    return done;
}
#endif

// The units of the leading groups whose low bytes all belong to the standard alphabet, decoded into `out`, which has
// room for three bytes for each four units and `kStoredPastEnd` more.
size_t DecodeStandardGroups(std::u16string_view text, uint8_t* out) {
    size_t done = 0;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
        done = DecodeGroupsThirtyTwoAtATime(text, out);
    }
#endif
    return DecodeGroupsOneByOne(text, done, out);
}

uint8_t* PutLowBytes(std::u16string_view text, uint8_t* out) {
    for (const char16_t unit : text) {
        *out++ = static_cast<uint8_t>(unit);
    }
    return out;
}

uint8_t* PutSize(size_t size, uint8_t* out) {
    for (size_t i = 0; i < kSizeBytes; ++i) {
        *out++ = static_cast<uint8_t>(size >> (i * 8));
    }
    return out;
}

// The size of the URI's part up to its first comma, or 0 when it has none.
size_t HeadSize(std::u16string_view uri) {
    const auto comma = std::ranges::find(uri, ',', [](char16_t unit) { return static_cast<char>(unit); });
    return comma == uri.end() ? 0 : comma - uri.begin() + 1;
}

}  // namespace

PictureSource::PictureSource(std::u16string_view uri) {
    const std::u16string_view head = uri.substr(0, HeadSize(uri));
    const std::u16string_view payload = uri.substr(head.size());
    bytes_.resize(uri.size() + kStoredPastEnd + 2 * kSizeBytes);
    const size_t decodedUnits = DecodeStandardGroups(payload, bytes_.data());
    decodedSize_ = decodedUnits / kGroupUnits * kGroupBytes;
    restSize_ = payload.size() - decodedUnits;
    uint8_t* end = PutLowBytes(payload.substr(decodedUnits), bytes_.data() + decodedSize_);
    end = PutLowBytes(head, end);
    end = PutSize(head.size(), end);
    end = PutSize(decodedSize_, end);
    bytes_.resize(end - bytes_.data());
}

UnfilledBytes PictureSource::TakeFile() {
    UnfilledBytes file = std::exchange(bytes_, {});
    const size_t decodedSize = std::exchange(decodedSize_, 0);
    const std::string rest(AsText(Bytes(file).subspan(decodedSize, std::exchange(restSize_, 0))));
    file.resize(decodedSize);
    const std::string restDecoded = DecodeBase64After(file, rest);
    file.insert(file.end(), restDecoded.begin(), restDecoded.end());
    return file;
}

}  // namespace qd
