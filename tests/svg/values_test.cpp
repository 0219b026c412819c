/*
 * Checks the readers of attribute values: number and position lists, colours, transforms, lengths
 * and data URIs. Tables pair a text with the value expected, including malformed text, which some
 * readers pass over and others answer with an exception. Two tests go further and compare a
 * hand-written reader with a slower reference, a full float parser or a regular expression, over
 * thousands of random texts.
 */
#include <gmock/gmock.h>

#include <bit>
#include <random>
#include <regex>

#include "support/errors.h"
#include "support/numbers.h"
#include "svg/color.h"
#include "svg/data_uri.h"
#include "svg/length.h"
#include "svg/matrix.h"
#include "svg/number_list.h"
#include "svg/position_list.h"

namespace qd {
namespace {

using testing::FloatNear;
using testing::Pointwise;
using Floats = std::vector<float>;

TEST(NumberList, SwallowsTailsAndEndsAtANumberOutOfRange) {
    // A sign starts a new number, and so does a second point: "1.5.5" is 1.5 and .5. Letters and
    // digits that cling to a number are swallowed with it, so "10px20" gives 10 alone. 1e39
    // exceeds a float and ends the list before the 5.
    const std::vector<std::pair<std::u16string_view, Floats>> cases = {
        {u"1-2+3", {1, -2, 3}},
        {u"1.5.5 1. .", {1.5, 0.5, 1}},
        {u"3e 2E+2 4e-x", {3, 200, 4}},
        {u"10px20 5%6", {10, 5, 6}},
        {u"M10,20L30-40", {10, 20, -40}},
        {u"7 1e39 5", {7}},
        {u"nan inf", {}},
    };
    for (const auto& [text, numbers] : cases) {
        EXPECT_EQ(ParseNumberListW(text), numbers) << testing::PrintToString(std::u16string(text));
    }
}

// Whole twips take a shortcut; everything else must read as before, each code unit as its low byte.
TEST(PositionList, ReadsEveryWordAsItsLeadingNumber) {
    // U+0131 and U+0132 have the low bytes of "1" and "2" and read as 12, and U+0120 has that of a
    // space. 12345678 is below 2^24, so a float holds it exactly.
    const std::vector<std::pair<std::u16string_view, Floats>> cases = {
        {u" 100\t900\n 0 ", {100, 900, 0}},
        {u"-5 12.5 +3 1e3 12abc", {-5, 12.5, 3, 1000, 12}},
        {u"1234567 12345678 007", {1234567, 12345678, 7}},
        {u"1134 0056 9999 -1234 +4321 1234\t5678", {1134, 56, 9999, -1234, 4321, 1234, 5678}},
        {u"\u0131\u0132 5\u0120"
         "6",
         {12, 5, 6}},
        {u"", {}},
    };
    // Both buffers serve row after row, so anything a call failed to clear would show in the next
    // result.
    std::string scratch;
    Floats numbers;
    for (const auto& [text, expected] : cases) {
        ReadPositionList(text, scratch, numbers);
        EXPECT_EQ(numbers, expected) << testing::PrintToString(std::u16string(text));
    }
    ReadPositionList(u"-0 -00", scratch, numbers);
    // -0 equals 0, so the sign bit must show that the minus was kept.
    EXPECT_TRUE(std::signbit(numbers.at(0)) && std::signbit(numbers.at(1)));
    // Unlike the number list, which skips what is no number and ends at 1e39, this reader throws
    // for both.
    for (const std::u16string_view text : {u"1 x", u"- 1", u"1 1e39"}) {
        EXPECT_THROW(ReadPositionList(text, scratch, numbers), vk::exception)
            << testing::PrintToString(std::u16string(text));
    }
}

// The shortcut for whole numbers must give what the full parser gives for each word, and fail where it fails. The
// alphabet holds code units whose low bytes are digits, signs and white space.
TEST(PositionList, GivesWhatTheFullParserGivesForEachWord) {
    constexpr std::u16string_view kAlphabet = u"0012789-+.eE  \t\n\u0120\u0131\u012D\u2E2E\u0109x";
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(1);
    std::string scratch;
    Floats numbers;
    for (int round = 0; round < 20000; ++round) {
        std::u16string text(1 + random() % 24, u' ');
        std::ranges::generate(text, [&] { return kAlphabet[random() % kAlphabet.size()]; });
        const std::string narrow(text.begin(), text.end());
        std::optional<Floats> expected = Floats();
        constexpr std::string_view kWhite = " \t\n\v\f\r";
        for (std::string_view rest = narrow; expected && rest.find_first_not_of(kWhite) != rest.npos;) {
            rest.remove_prefix(rest.find_first_not_of(kWhite));
            const std::string_view word = rest.substr(0, rest.find_first_of(kWhite));
            rest.remove_prefix(word.size());
            if (const std::optional<float> number = TryParseFloat(word)) {
                expected->push_back(*number);
            } else {
                // One bad word spoils the whole text: the loop ends, and a throw is expected
                // below.
                expected.reset();
            }
        }
        if (!expected) {
            ASSERT_THROW(ReadPositionList(text, scratch, numbers), vk::exception) << testing::PrintToString(text);
            continue;
        }
        ReadPositionList(text, scratch, numbers);
        ASSERT_EQ(numbers.size(), expected->size()) << testing::PrintToString(text);
        for (size_t i = 0; i < numbers.size(); ++i) {
            // Comparing bits tells -0 from 0, which == does not.
            ASSERT_EQ(std::bit_cast<uint32_t>(numbers[i]), std::bit_cast<uint32_t>((*expected)[i]))
                << testing::PrintToString(text);
        }
    }
}

TEST(NumberList, MatchesWhatTheRegularExpressionMatches) {
    const std::regex pattern(R"([-+]?\d*\.?\d+([eE][-+]?\d+)?\w*)");
    constexpr std::string_view kAlphabet = "019..-+eEp_ ,";
    std::mt19937 random(1);
    for (int round = 0; round < 3000; ++round) {
        std::string text(12, ' ');
        std::ranges::generate(text, [&] { return kAlphabet[random() % kAlphabet.size()]; });
        const std::u16string wide(text.begin(), text.end());
        std::u16string_view rest = wide;
        for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
            // TakeNumber moves rest past the number it returns, so successive calls must walk
            // through the same matches as the iterator, and one more call finds nothing.
            ASSERT_TRUE(TakeNumber(rest) == wide.substr(match->position(), match->length())) << text;
        }
        ASSERT_TRUE(TakeNumber(rest).empty()) << text;
    }
}

TEST(Color, ReadsEveryNotation) {
    // Parts are not clamped: 510 / 255 gives 2. Three digits are doubled, F30 being FF3300.
    // Unknown names, "none" and "Red" with its capital give white, and a wrong count of digits
    // gives black. For the hue 15 red is full and green is 15 / 60 = 0.25; the hue -105 is taken
    // as 255.
    const std::vector<std::pair<std::string_view, Floats>> cases = {
        {"rgb(255, 51, 0)", {1, 0.2, 0}},
        {"rgb(100%, 50%%, 0%)", {1, 0.5, 0}},
        {"rgba(510,0,255,0.5)", {2, 0, 1}},
        {"rgb()", {0, 0, 0}},
        {"#F30", {1, 0.2, 0}},
        {"#33ff0x", {0.2, 1, 0}},
        {"#abcd", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"aliceblue", {240 / 255.0, 248 / 255.0, 1}},
        {"yellowgreen", {154 / 255.0, 205 / 255.0, 50 / 255.0}},
        {"Red", {1, 1, 1}},
        {"none", {1, 1, 1}},
        {"hsl(15, 100%, 50%)", {1, 0.25, 0}},
        {"hsl(75, 100%, 50%)", {0.75, 1, 0}},
        {"hsl(135, 100%, 50%)", {0, 1, 0.25}},
        {"hsla(195, 100%, 25%, 1)", {0, 0.375, 0.5}},
        {"hsl(-105, 100, 50)", {0.25, 0, 1}},
        {"hsl(675, 50, 50)", {0.75, 0.25, 0.625}},
        {"hsl(-1e-9, 100, 50)", {1, 0, 0}},
        {"hsl(1e30, 100, 50)", {0, 1, 0}},  // The nearest float is 120 more than a multiple of 360.
    };
    for (const auto& [text, rgb] : cases) {
        const ColorTriple color = ParseColor(text);
        EXPECT_THAT((Floats{color.red, color.green, color.blue}), Pointwise(FloatNear(1e-6), rgb)) << text;
    }
    EXPECT_THROW(ParseColor("#gg0000"), vk::exception);
}

Floats Entries(const Matrix& m) {
    return {m.a, m.b, m.c, m.d, m.e, m.f};
}

TEST(Transform, ComposesFunctionsInWrittenOrder) {
    // The function written last acts first: in "scale(2 3) translate(10 5)" the move is scaled to
    // 20, 15. Turning by 90 degrees about 10, 20 takes the origin to 30, 10. An unknown function
    // and one without its closing bracket are passed over.
    const std::vector<std::pair<std::string_view, Floats>> cases = {
        {"", {1, 0, 0, 1, 0, 0}},
        {"matrix(1 2 3 4 5 6 7)", {1, 2, 3, 4, 5, 6}},
        {"translate(10 20 30)", {1, 0, 0, 1, 10, 0}},
        {"translate(10,5), scale(2)", {2, 0, 0, 2, 10, 5}},
        {"scale(2 3) translate(10 5)", {2, 0, 0, 3, 20, 15}},
        {"rotate(90 10 20)", {0, 1, -1, 0, 30, 10}},
        {"rotate(90 10 20 0)", {0, 1, -1, 0, 30, 0}},
        {"skewX(45) spin(3)", {1, 0, 1, 1, 0, 0}},
        {"skewY(45) scale(2", {1, 1, 0, 1, 0, 0}},
    };
    for (const auto& [text, entries] : cases) {
        EXPECT_THAT(Entries(ParseTransformList(text)), Pointwise(FloatNear(1e-5), entries)) << text;
    }
    for (const std::string_view text : {"rotate(90 10)", "matrix(1 2 3)", "scale()"}) {
        EXPECT_THROW(ParseTransformList(text), vk::exception) << text;
    }
}

TEST(Transform, InvertsWhatCanBeInverted) {
    // The determinant is 1 * 4 - 2 * 3 = -2, so the first entry is 4 / -2 = -2. For the second
    // matrix it is 4 - 4 = 0, and the answer is the identity, without the offsets.
    EXPECT_EQ(Entries(InvertMatrix({1, 2, 3, 4, 10, 20})), (Floats{-2, 1, 1.5, -0.5, -10, 0}));
    EXPECT_EQ(InvertMatrix({1, 2, 2, 4, 10, 20}), Matrix());
}

TEST(Length, ConvertsUnitsToNinetySixthsOfAnInch) {
    const Box viewport = {.width = 300, .height = 400};
    // Percentages refer to the 1000 passed in, the v units to the viewport: 10vw is a tenth of
    // 300. A centimetre counts as 37.795, a rounded factor, so 2.54cm falls just short of 96.
    const std::vector<std::pair<std::u16string_view, float>> cases = {
        {u"12", 12},          {u" -12em", -12}, {u"12px", 12},     {u"abc", 0},     {u"%", 0},     {u"1e39", 0},
        {u"2.54cm", 95.9993}, {u"1in", 96},     {u"10mm", 37.795}, {u"2pc", 32},    {u"50%", 500}, {u"3 pt", 3.9999},
        {u"10vw", 30},        {u"10vh", 40},    {u"10vmin", 30},   {u"10vmax", 40},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_FLOAT_EQ(ConvertLength(text, 1000, viewport), length) << testing::PrintToString(std::u16string(text));
    }
    EXPECT_EQ(PercentReference(u"cx", viewport), 300);
    EXPECT_EQ(PercentReference(u"height", viewport), 400);
    // A name tied to neither side takes sqrt((300 * 300 + 400 * 400) / 2) = 353.55.
    EXPECT_EQ(PercentReference(u"x1", viewport), 353.553406F);
}

TEST(DataUri, DecodesLeniently) {
    // Without a comma the whole text is the payload. Padding ends a group and the next letters
    // start afresh. A stray character costs the bytes it has a part in: "*UJD" loses the A of ABC.
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"data:image/png;base64,QUJD", "ABC"},
        {"QQ==QUI=", "AAB"},
        {"QQ..QUI", "AAB"},
        {"+/+/-_-_", "\xFB\xFF\xBF\xFB\xFF\xBF"},
        {"*UJD", "BC"},
        {"QUJ*", "AB"},
        {"QUJDQ*JDR", "ABCABCE"},
        {"QUJD*UJDQUJDQUI", "ABCBCABCAB"},
        {"", ""},
    };
    for (const auto& [uri, bytes] : cases) {
        EXPECT_EQ(DecodeBase64(GetDataURIPayload(uri)), bytes) << uri;
    }
    // Here the stray character stands third in its group, and decoding fails.
    EXPECT_THROW(DecodeBase64("QU*D"), vk::exception);
}

}  // namespace
}  // namespace qd
