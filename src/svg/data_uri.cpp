/*
 * Finds the payload of a data URI and decodes its base64. Decoding runs in two stages that share
 * the output length and the position in the text: a fast loop takes whole groups until one holds
 * padding or a stray character, and a careful loop goes on from that same group to the end. Groups
 * are cut by position and nothing is skipped, so a line break takes up a place like any other
 * stray character.
 */
#include "svg/data_uri.h"

#include <array>
#include <cstdint>

#include "support/errors.h"

namespace qd {
namespace {

constexpr int kStray = -1;
constexpr int kPadding = -2;

constexpr std::array<int, 256> kBase64Values = [] {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int, 256> values{};
    values.fill(kStray);
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int>(i);
    }
    // These copies must follow the loop, which fills in the values they take.
    values['-'] = values['+'];
    values['_'] = values['/'];
    values['='] = values['.'] = kPadding;
    return values;
}();

// What lies beyond the end counts as padding.
int Base64Value(std::string_view text, size_t position) {
    // The cast keeps characters from 0x80 up from becoming negative indexes where char is signed.
    return position < text.size() ? kBase64Values[static_cast<uint8_t>(text[position])] : kPadding;
}

}  // namespace

std::string_view GetDataURIPayload(std::string_view uri) {
    const size_t comma = uri.find(',');
    return comma == std::string_view::npos ? uri : uri.substr(comma + 1);
}

std::string DecodeBase64(std::string_view text) {
    return DecodeBase64After({}, text);
}

std::string DecodeBase64After(Bytes before, std::string_view text) {
    // Room for three bytes per group, a begun group included. No group writes more, so the loops
    // need no bounds check, and the surplus is cut off at the end.
    std::string bytes((text.size() + 3) / 4 * 3, '\0');
    size_t length = 0;
    const auto put = [&](int byte) { bytes[length++] = static_cast<char>(byte); };
    // A group that lacks its own keeps the previous group's, which the first two bytes of the last group hold.
    const uint8_t* last = before.size() < 3 ? nullptr : &before[before.size() - 3];
    // Rebuilds the second character's value: if `before` ends with the bytes of "Man", 0x4D and
    // 0x61 give 16 | 6 = 22, the "W" of "TWFu".
    int second = last == nullptr ? 0 : (last[0] & 3) << 4 | last[1] >> 4;
    size_t group = 0;
    // A picture is megabytes of whole groups, which this loop takes without the checks that the ends need.
    const auto* digits = reinterpret_cast<const uint8_t*>(text.data());
    char* const decoded = bytes.data();
    for (; group + 4 <= text.size(); group += 4, length += 3) {
        const int first = kBase64Values[digits[group]];
        const int value = kBase64Values[digits[group + 1]];
        const int third = kBase64Values[digits[group + 2]];
        const int fourth = kBase64Values[digits[group + 3]];
        // Both markers are negative, so a single one of them makes the whole OR negative.
        if ((first | value | third | fourth) < 0) {
            break;
        }
        PutBase64Group(decoded + length, first, value, third, fourth);
        second = value;
    }
    for (; group < text.size(); group += 4) {
        if (group + 3 < text.size()) {
            const auto valueAt = [&](size_t offset) {
                return kBase64Values[static_cast<uint8_t>(text[group + offset])];
            };
            const int value = valueAt(1);
            const int third = valueAt(2);
            if (const int first = valueAt(0), fourth = valueAt(3); (first | value | third | fourth) >= 0) {
                PutBase64Group(bytes.data() + length, first, value, third, fourth);
                length += 3;
                second = value;
                continue;
            }
        }
        // The second value is settled before the first byte is written, because that byte takes
        // its low two bits from it.
        if (const int value = Base64Value(text, group + 1); value >= 0) {
            second = value;
        }
        if (const int first = Base64Value(text, group); first >= 0) {
            put(first << 2 | second >> 4);
        }
        const int third = Base64Value(text, group + 2);
        // "TQ==" stops here with the one byte 19 << 2 | 16 >> 4 = 77, "M". Text cut short after
        // "TQ" does the same.
        if (third == kPadding) {
            continue;
        }
        if (third == kStray) {
            ThrowError(Result::Failure);
        }
        put(second << 4 | third >> 2);
        if (const int fourth = Base64Value(text, group + 3); fourth >= 0) {
            put(third << 6 | fourth);
        }
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace qd
