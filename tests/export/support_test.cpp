/*
 * Tests the helpers beneath the exporter: number and date conversion, text encodings, PDF
 * escaping, buffers, and probing of a host's memory. Most tests run a table of inputs and expected
 * texts through one loop. The fast number writers are also compared over long sweeps with a slower
 * reference, the general writer or the standard to_chars. The buffer tests at the end write
 * through an OutputBuffer to a file or to memory and follow its offset.
 */
#include <gmock/gmock.h>

#include <bit>
#include <charconv>
#include <limits>
#include <span>

#include "export/languages.h"
#include "export/output_buffer.h"
#include "export/syntax.h"
#include "host/handles.h"
#include "host/input.h"
#include "support/byte_buffer.h"
#include "support/date_time.h"
#include "support/encodings.h"
#include "support/errors.h"
#include "support/guarded_memory.h"
#include "support/host_memory.h"
#include "support/numbers.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using namespace std::string_literals;

TEST(Numbers, FixedPointIsCutNotRounded) {
    // Each row is a value, its divisor and the text of the quotient. Surplus decimals are dropped:
    // 254 / 255 = 0.99607 gives 0.996, and 3 / 2147483647 = 0.00000000139 ends in 13, not 14.
    // Trailing zeros go as well, so 10 / 20 is 0.5 and 400 / 20 is 20.
    const std::vector<std::tuple<int64_t, int32_t, std::string>> rows = {
        {567, 20, "28.35"},
        {10, 20, "0.5"},
        {-5, 20, "-0.25"},
        {400, 20, "20"},
        {0, 20, "0"},
        {7, 1, "7"},
        {1, 255, "0.003"},
        {254, 255, "0.996"},
        {498, 1000, "0.498"},
        {-2147483648, 20, "-107374182.4"},
        // Ten decimals for the largest divisor, and every digit of the largest values.
        {-3, 2147483647, "-0.0000000013"},
        {9223372036854775807, 20, "461168601842738790.35"},
        {-9223372036854775807, 7, "-1317624576693539401"},
        {-12345, 10, "-1234.5"}};
    for (const auto& [value, divisor, text] : rows) {
        EXPECT_EQ(FormatFixed(value, divisor), text);
    }
}

TEST(Numbers, TenthsAreWrittenAsAnyFixedPointNumber) {
    const auto fixed = [](int32_t value) {
        std::array<char, kLongestFixed> text{};
        // The writers return the length and the string takes just that many characters, so no
        // terminator is needed.
        return std::string(text.data(), WriteFixed(text.data(), value, 10));
    };
    const auto tenths = [](int32_t value) {
        std::array<char, kLongestFixed> text{};
        return std::string(text.data(), WriteTenths(text.data(), value));
    };
    // The two limits are tried besides the sweep, as the negative of the smallest value does not
    // fit into an int32_t.
    std::vector<int32_t> values = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int32_t value = -100000; value <= 100000; ++value) {
        values.push_back(value);
    }
    for (const int32_t value : values) {
        ASSERT_EQ(tenths(value), fixed(value)) << value;
    }
    // The loop shows only that both writers agree; this row ties them to a known text.
    EXPECT_EQ(tenths(-2993), "-299.3");
}

TEST(Numbers, HexCodesHaveFourUpperCaseDigits) {
    std::string text;
    for (const uint16_t code : {0x0000, 0x09AF, 0xBEEF, 0xFFFF}) {
        AppendHex4(text, code);
        text += ' ';
    }
    EXPECT_EQ(text, "0000 09AF BEEF FFFF ");
}

TEST(Numbers, FloatsArePlainAndFinite) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The columns are the value, its text with six decimals, and its text with nine significant
    // digits. Neither uses an exponent. NaN becomes 0, infinity becomes the largest finite float,
    // and a tiny negative number keeps its sign even when its six decimals are zero.
    const std::vector<std::tuple<float, std::string, std::string>> rows = {
        {612, "612.000000", "612"},
        {0.05F, "0.050000", "0.0500000007"},
        {-1.5F, "-1.500000", "-1.5"},
        {1.0F / 3, "0.333333", "0.333333343"},
        {-4.37113883e-8F, "-0.000000", "-0.0000000437113883"},
        {12345678848.0F, "12345678848.000000", "12345678800"},
        {std::nanf(""), "0.000000", "0"},
        {-kInfinity, "-340282346638528859811704183484516925440.000000", "-340282347000000000000000000000000000000.0"}};
    for (const auto& [value, sixDecimals, significant] : rows) {
        std::string text;
        AppendFloat(text, value);
        // Both writers append, so the text is emptied between them.
        EXPECT_EQ(std::exchange(text, ""), sixDecimals);
        AppendSignificant(text, value);
        EXPECT_EQ(text, significant);
    }
}

// Checks what a writer gives each float and its negative against to_chars on the float's exact value.
void ExpectDigitsOfToChars(std::span<const float> magnitudes, void (*append)(std::string&, float),
                           std::chars_format format, int precision) {
    for (const float magnitude : magnitudes) {
        for (const float value : {magnitude, -magnitude}) {
            std::array<char, 80> expected{};
            // A double holds each float exactly, so to_chars rounds the true value and not an
            // approximation of it.
            const char* end = std::to_chars(expected.begin(), expected.end(), double{value}, format, precision).ptr;
            std::string text;
            append(text, value);
            // The message gives the bits of the float, which identify it where a printed decimal
            // might not.
            ASSERT_EQ(text, std::string_view(expected.data(), end)) << std::bit_cast<uint32_t>(value);
        }
    }
}

// The shortcut for six decimals must give to_chars' digits, ties and the smallest floats included.
TEST(Numbers, SixDecimalsAreThoseOfToChars) {
    // 0.0078125 is exactly 2^-7 and lies halfway between two texts of six decimals, so it shows
    // how ties are settled. 1e-45F becomes the smallest float above zero, and 536870912 is 2^29.
    std::vector<float> values = {0.0078125F, 0.0000005F,   0.0000015F,   0.0000025F,   0.0F,
                                 1e-45F,     536870848.0F, 536870912.0F, 999999.9375F, 0.4999995F};
    // The loop walks over bit patterns instead of values, which covers small and large magnitudes
    // alike, up to 2^31. The odd step makes the lowest bits vary too.
    for (uint64_t bits = 0; bits < 0x4F00'0000; bits += 4099) {
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    }
    ExpectDigitsOfToChars(values, AppendFloat, std::chars_format::fixed, 6);
}

// Coordinates between 1 and 2^24 have a shortcut of their own, which must give nine significant digits as to_chars
// does, ties and the values that round up to a whole number included.
TEST(Numbers, NineSignificantDigitsAreThoseOfToChars) {
    // 1.00000012F is the float after 1, and 9.99999905F the one before 10. 16777215.5F has no
    // float of its own and becomes 16777216, the upper end of the range.
    std::vector<float> values = {1.00000012F, 9.99999905F, 16777215.5F, 8388607.5F, 1.5F, 28.35F, 1234.5675F};
    for (uint32_t bits = std::bit_cast<uint32_t>(1.0F); bits < std::bit_cast<uint32_t>(0x1p24F); bits += 997) {
        values.push_back(std::bit_cast<float>(bits));
    }
    ExpectDigitsOfToChars(values, AppendSignificant, std::chars_format::general, 9);
}

TEST(Numbers, TheLeadingNumberOfATextIsRead) {
    // An empty optional means that no number was read. The integer reader stops at the point, so
    // "-.5e1" gives it no digit, and 4294967296 is too large for it though not for a float. An
    // exponent without digits is left unread, as in "3e". U+0131 has the low byte of the digit 1
    // and must not pass for it.
    const std::vector<std::tuple<std::u16string, std::optional<float>, std::optional<int32_t>>> rows = {
        {u" \t+12.5px", 12.5F, 12},
        {u"-.5e1", -5.0F, {}},
        {u"3e", 3.0F, 3},
        {u"4294967296", 4294967296.0F, {}},
        {u"1e39", {}, 1},
        {u"inf", {}, {}},
        {u"+-1", {}, {}},
        {u"\u0131", {}, {}},
        {u"+7px 8", 7.0F, 7},
        {u"-1234567", -1234567.0F, -1234567},
        {u"123456789", 123456792.0F, 123456789},
        {u"12-3", 12.0F, 12},
        {u"", {}, {}}};
    for (const auto& [text, real, integer] : rows) {
        EXPECT_EQ(TryParseFloat(text), real) << testing::PrintToString(text);
        EXPECT_EQ(TryParseInt(text), integer) << testing::PrintToString(text);
    }
    // Minus zero compares equal to zero, so its sign has to be looked at separately.
    EXPECT_TRUE(std::signbit(TryParseFloat(u"-0").value()));
}

TEST(DateTime, ReadsIso8601AndKeepsItsPrecision) {
    // The first form keeps the precision of the input, while the second fills in 1 January and
    // midnight. A time without a zone counts as UTC, and other zones are converted, which can
    // change the year: 23:30 at -01:00 on 31 December is 00:30Z on 1 January. Digits beyond the
    // milliseconds are cut.
    const std::vector<std::tuple<std::u16string, std::string, std::string>> rows = {
        {u"2024", "2024", "D:20240101000000Z"},
        {u"2024-07", "2024-07", "D:20240701000000Z"},
        {u" 2024-02-29 ", "2024-02-29", "D:20240229000000Z"},
        {u"2024-05-06T07:08", "2024-05-06T07:08Z", "D:20240506070800Z"},
        {u"2024-05-06T07:08:09.5Z", "2024-05-06T07:08:09.500Z", "D:20240506070809Z"},
        {u"1601-01-01T00:00:00.0009999999", "1601-01-01T00:00:00.000Z", "D:16010101000000Z"},
        {u"2024-12-31T23:30:00-01:00", "2025-01-01T00:30:00Z", "D:20250101003000Z"},
        {u"9999-12-31T23:59:59+00:01", "9999-12-31T23:58:59Z", "D:99991231235859Z"}};
    for (const auto& [text, xmp, pdf] : rows) {
        EXPECT_EQ(DateTime::Parse(text).ToXmpDate(), xmp);
        EXPECT_EQ(DateTime::Parse(text).ToPdfDate(), pdf);
    }
    // Some of these are well formed but out of range. The range runs from 1601 to 9999 and is
    // checked after conversion to UTC: midnight on 1 January 1601 at +01:00 falls in 1600, and
    // 23:59:01 at -00:01 on the last day falls in the year 10000.
    for (const std::u16string text :
         {u"", u"1600", u"2024-13", u"2024-5-06", u"1900-02-29", u"2024-05-06Z", u"2024-05-06T07", u"2024-05-06T24:00",
          u"2024-05-06T07:08:09.", u"2024-05-06T07:08+0200", u"2024-05-06T07:08+24:00", u"1601-01-01T00:00+01:00",
          u"9999-12-31T23:59:59-23:59", u"9999-12-31T23:59:01-00:01"}) {
        EXPECT_TRUE(DateTime::Parse(text).empty()) << testing::PrintToString(text);
    }
    // The third field is the day of the week. It says Sunday for a Monday here, and the date comes
    // out right all the same.
    EXPECT_EQ(DateTime::FromSystemTime({2024, 5, 0, 6, 7, 8, 9, 0}).ToXmpDate(), "2024-05-06T07:08:09Z");
    EXPECT_TRUE(DateTime::FromFileTime({0xFFFFFFFF, 0xFFFFFFFF}).empty());
}

TEST(Encodings, ConvertOrSayThatTheyCannot) {
    std::string out;
    // The text ends at the zero unit, so the b after it is not converted. A high surrogate without
    // its partner, as below, makes the conversion fail.
    EXPECT_TRUE(Utf16ToUtf8(u"aé中😀\0b"s, out));
    EXPECT_EQ(out, "aé中😀");
    EXPECT_FALSE(Utf16ToUtf8(u"a\xD800z", out));

    EXPECT_TRUE(ToPDFDocEncoding(u"\tü•—€ﬁıž˜", out));
    EXPECT_EQ(out, "\t\xFC\x80\x84\xA0\x93\x9A\x9E\x1F");
    // Characters without a code are replaced by the given one, and the result still says that the
    // text was not fully converted. U+00A0 is among them, since the byte 0xA0 stands for the euro
    // sign in this encoding.
    EXPECT_FALSE(ToPDFDocEncoding(u"a\u00A0\u00AD\x18中", out, '.'));
    EXPECT_EQ(out, "a....");

    // Zero means that the code page has no such character. Units from the private range give their
    // low byte, U+F041 becoming 0x41, but U+F141 lies outside it.
    for (const auto& [unit, byte] :
         {std::pair{u'€', 0x80}, {u'Ÿ', 0x9F}, {u'é', 0xE9}, {u'Ā', 0}, {u'\uF041', 0x41}, {u'\uF141', 0}}) {
        EXPECT_EQ(MapCharToCodePage(unit, platform::GetACP()), byte);
    }
}

TEST(Syntax, EscapesNamesAndStrings) {
    EXPECT_EQ(EscapePDFName("A B#(é)/~"), "A#20B#23#28#c3#a9#29#2f~");
    std::string out;
    // Escaping works on bytes, after the encoding: the single character U+0A0D becomes the bytes
    // 0A and 0D, which are written as \n and \r.
    AppendEscapedBytes(out, ToUtf16BE(u"(\\\u0A0D"));
    EXPECT_EQ(out, "\xFE\xFF\0\\(\0\\\\\\n\\r"s);
    // Escaped bytes at either end, side by side and alone, between plain ones; appended to what is there.
    for (const auto& [bytes, escaped] : {std::pair{""s, ""s},
                                         {"plain text"s, "plain text"s},
                                         {"("s, "\\("s},
                                         {"a(b)c\\d"s, "a\\(b\\)c\\\\d"s},
                                         {")\r\n("s, "\\)\\r\\n\\("s},
                                         {"\n\0x\r"s, "\\n\0x\\r"s},
                                         {"\xFF\t ("s, "\xFF\t \\("s}}) {
        // The leading "<" must survive, which shows that the function appends and does not
        // replace.
        std::string appended = "<";
        AppendEscapedBytes(appended, bytes);
        EXPECT_EQ(appended, "<" + escaped) << bytes;
        EXPECT_EQ(ToLiteralString(bytes), "(" + escaped + ")");
    }
    // A text that is empty, or that begins with its terminator, gives nothing, not even a byte
    // order mark.
    EXPECT_EQ(ToUtf16BE(u"\0a"s), "");
    EXPECT_EQ(ToUtf16BE(u""), "");
    EXPECT_EQ(ToUtf16BE(u"A\u00E9\U0001F600\0b"s), "\xFE\xFF\0A\0\xE9\xD8\x3D\xDE\x00"s);
}

TEST(Languages, HaveTheirTags) {
    // Identifiers that have no tag give an empty text, as the last two do.
    for (const auto& [identifier, tag] : {std::pair{0x0004, "zh-Hans"},
                                          {0x0409, "en-US"},
                                          {0x0C07, "de-AT"},
                                          {0x0C0A, "es-ES"},
                                          {0xE40C, "fr-015, reserved"},
                                          {0x007F, ""},
                                          {0xFFFF, ""}}) {
        EXPECT_EQ(LookupNameTable482(identifier), tag);
    }
}

TEST(ByteBuffer, ResizesByItsFlagsAndLeavesCopiesAlone) {
    // Each row holds the new size, the flags, the bytes expected and the capacity. The buffer
    // starts with three bytes, so shrinking to 2 keeps a capacity of 3 unless ExactFit is given,
    // while size 0 leaves no capacity.
    const std::vector<std::tuple<size_t, ReserveFlags, std::string, size_t>> rows = {
        {5, ZeroTail, "abc\0\0"s, 5}, {5, ZeroContent, "\0\0\0\0\0"s, 5},         {2, KeepContent, "ab", 3},
        {2, ExactFit, "ab", 2},       {2, ZeroTail | DiscardContent, "\0\0"s, 3}, {0, ZeroTail, "", 0}};
    for (const auto& [size, flags, content, capacity] : rows) {
        ByteBuffer buffer;
        buffer.Assign(AsBytes("abc"));
        // A copy is shrunk and zeroed first; if it shared its bytes with the original, "abc" would
        // be lost.
        ByteBuffer(buffer).Reserve(1, ZeroContent);
        buffer.Reserve(size, flags);
        EXPECT_EQ(AsText(buffer.Span()), content);
        EXPECT_EQ(buffer.Capacity(), capacity);
    }
}

TEST(HostMemory, ProbesAcrossRegions) {
    const GuardedMemory memory;
    // The 16 bytes are half writable and half read-only, so reading them is possible and writing
    // is not. Of the 9 bytes below, just the last is out of reach. SIZE_MAX would run past the end
    // of the address space.
    EXPECT_FALSE(IsBadReadPointer(memory.ReadOnly() - 8, 16));
    EXPECT_TRUE(IsBadWritePointer(memory.ReadOnly() - 8, 16));
    EXPECT_TRUE(IsBadReadPointer(memory.Inaccessible() - 8, 9));
    EXPECT_TRUE(IsBadReadPointer(memory.Writable(), SIZE_MAX));
    EXPECT_FALSE(IsBadReadPointer(nullptr, 0));

    // The two letters fill the last writable bytes, so their terminator is the first unit of the
    // read-only region. Once that region can't be read any more, the text has no end within reach
    // and its length is -1.
    char16_t* text = memory.ReadOnly<char16_t>() - 2;
    text[0] = text[1] = u'a';
    EXPECT_EQ(HostMemory().ReadText(text), u"aa");
    mprotect(memory.ReadOnly(), 1, PROT_NONE);
    EXPECT_EQ(HostMemory().SafeWcsLen(text), -1);
}

TEST(OutputBuffer, RefusesToWrapItsOffsets) {
    const host::OwnedFile sink(CreateFileA("/dev/null", QD_FILE_WRITE));
    // 255 pieces of 2^24 bytes make 4,278,190,080. One more would reach 2^32, which a 32-bit
    // offset can't hold, so it must be refused.
    const std::vector<uint8_t> piece(1 << 24);
    OutputBuffer output;
    output.Open(sink.get());
    for (int i = 0; i < 255; ++i) {
        output.Write(piece);
    }
    EXPECT_THAT([&] { output.Write(piece); },
                testing::Throws<vk::exception>(testing::Field(&vk::exception::result, Result::WriteFailed)));
    // Small writes, which go straight into the buffer, up to the last offset and no further.
    const std::vector<uint8_t> small(100);
    while (output.Offset() <= std::numeric_limits<uint32_t>::max() - small.size()) {
        output.Write(small);
    }
    // After the loop fewer than 100 bytes are left: 16,777,215 remained after the large pieces,
    // which leaves 15. They bring the offset exactly to the limit, and one byte more is refused.
    output.Write(std::span(small).first(std::numeric_limits<uint32_t>::max() - output.Offset()));
    EXPECT_EQ(output.Offset(), std::numeric_limits<uint32_t>::max());
    EXPECT_THAT([&] { output.Write(std::span(small).first(1)); },
                testing::Throws<vk::exception>(testing::Field(&vk::exception::result, Result::WriteFailed)));
}

// Writes that fit go straight in, and the others flush to the file or grow the block: either way, every byte follows
// the one before it.
TEST(OutputBuffer, KeepsEveryByteInOrderWhateverTheSizeOfEachWrite) {
    // Around the room that the buffer keeps free, and around the size that it starts with.
    const std::vector<size_t> sizes = {0, 1,   7,    998,    999, 1000, 1001,   65536, 97990,
                                       1, 999, 1000, 150000, 0,   3,    250000, 1};
    for (const bool toFile : {false, true}) {
        const TempFolder folder;
        const std::string path = folder.Path("out");
        host::OwnedFile file;
        if (toFile) {
            file.reset(CreateFileA(path.c_str(), QD_FILE_WRITE));
        }
        OutputBuffer output;
        output.Open(toFile ? file.get() : INVALID_HANDLE_VALUE);
        std::string expected;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Each piece has its own letter, from a to q, so bytes that are lost, doubled or
            // swapped between pieces change the result.
            const std::string piece(sizes[i], static_cast<char>('a' + i));
            output.Write(AsBytes(piece));
            expected += piece;
            ASSERT_EQ(output.Offset(), expected.size()) << i;
        }
        if (toFile) {
            // The file is read back only after Complete, whereas the document in memory is
            // compared without that call.
            output.Complete();
            EXPECT_TRUE(host::ReadWholeFile(path) == expected);
        } else {
            EXPECT_TRUE(AsText(output.Document()) == expected);
        }
    }
}

}  // namespace
}  // namespace qd::test
