/*
 * Checks how fonts are chosen by family and style, measured and read as raw data, against the
 * fonts installed on the machine. Selected creates a font, puts it into a device context of its
 * own and keeps it there, so that a test can ask for widths, metrics and tables in one line. Some
 * tests install a patched copy of a font under the name Patched to reach values that the real ones
 * lack.
 */
#include "platform/fonts.h"

#include <gmock/gmock.h>

#include <thread>

#include "platform/font_testing.h"
#include "support/font_file.h"
#include "support/text.h"

namespace qd::platform {
namespace {

using test::FontFile;

// A negative height gives the size of the em, so at -1000 the widths come out in thousandths of an
// em. A caller that passes its own description replaces the default as a whole and must set the
// height again.
LOGFONTW Named(std::u16string_view family, LOGFONTW description = {.lfHeight = -1000}) {
    description.SetFaceName(family);
    return description;
}

// Holds a font selected into its own device context. The order of the members matters: they are
// destroyed from last to first, so the selection is undone before the font is deleted and the
// context released.
struct Selected {
    explicit Selected(const LOGFONTW& description) : font(CreateFontIndirectW(description)) {}

    std::string Data(TableTag table) const {
        // A table that the font lacks gives an empty string.
        std::vector<uint8_t> bytes(GetFontDataSize(dc, table).value_or(0));
        // Cuts the buffer down to the bytes that were really read, which may be fewer than the
        // size announced.
        bytes.resize(GetFontData(dc, table, 0, bytes));
        return {bytes.begin(), bytes.end()};
    }

    bool HasPostScriptName(std::string_view name) const {
        std::string stored;
        // The name table is searched for UTF-16 text with the high byte first, so each ASCII
        // letter is preceded by a zero byte.
        for (const char c : name) {
            stored += {'\0', c};
        }
        return Data(MakeTag("name")).find(stored) != std::string::npos;
    }

    TEXTMETRICW Metrics() const { return GetTextMetricsW(dc).value_or(TEXTMETRICW()); }
    int32_t Width(std::u16string_view text) const { return GetTextExtentPoint32W(dc, text).value_or(SIZE()).cx; }

    ScreenDC screen{GetDC()};
    HDC dc = screen.get();
    OwnedFont font;
    ScopedFont selection{dc, font.get()};
};

TEST(Fonts, AFamilyOrItsStandInAnswersInTheNearestStyle) {
    const struct {
        std::u16string_view family;
        int32_t weight;
        bool italic;
        std::string_view face;
    } rows[] = {
        {u"aRIAL", 700, true, "LiberationSans-BoldItalic"},
        {u"Helvetica", 400, true, "LiberationSans-Italic"},
        {u"Times New Roman", 700, false, "LiberationSerif-Bold"},
        {u"Courier New", 400, false, "LiberationMono"},
        {u"Nimbus Sans", 400, false, "NimbusSans-Regular"},  // Installed as Type 1 too.
        {u"WenQuanYi Micro Hei Mono", 700, true, "WenQuanYiMicroHeiMono"},
        {u"文泉驿微米黑", 400, false, "WenQuanYiMicroHei"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.face);
        const Selected font(Named(row.family, {.lfHeight = -1000, .lfWeight = row.weight, .lfItalic = row.italic}));
        // The font goes by the name asked for even where another one stands in, so only the name
        // inside its data tells which face was taken.
        EXPECT_EQ(GetTextFaceW(font.dc), row.family);
        EXPECT_TRUE(font.HasPostScriptName(row.face));
    }
}

// Without a fallback: a name that is not understood finds no file at all.
TEST(Fonts, AFamilyIsInstalledUnderEachOfItsNames) {
    const std::string file = testing::InstalledFontFile(u"WenQuanYi Micro Hei");
    // With no file found, the loop would compare one empty name with another and pass.
    ASSERT_NE(file, "");
    for (const std::u16string_view family : {u"wenquanyi micro hei", u"文泉驛微米黑", u"文泉驿微米黑"}) {
        EXPECT_EQ(testing::InstalledFontFile(family), file) << Narrow(family);
    }
    EXPECT_EQ(testing::InstalledFontFile(u"文泉驛微米"), "");
}

TEST(Fonts, AnyOtherFamilyGivesTheDefaultFontUnderItsOwnName) {
    for (const std::u16string_view family : {u"No Such Family", u"", u" Arial", u"serif", u"Arial:bold"}) {
        const Selected font(Named(family));
        const std::u16string face = GetTextFaceW(font.dc).value_or(u"");
        EXPECT_NE(face, family) << Narrow(family);
        // The face reports the name of the default font, and the data must be that font's file,
        // byte for byte.
        EXPECT_EQ(font.Data(kWholeFile), FontFile(face).bytes);
    }
}

TEST(Fonts, MeasuresFollowTheHeightAndWidthAskedFor) {
    const Selected arial(Named(u"Arial"));
    EXPECT_EQ(arial.Metrics().tmAscent, 905);
    EXPECT_EQ(arial.Metrics().tmDescent, 212);
    EXPECT_EQ(arial.Metrics().tmFamily, FontFamily::Swiss);
    EXPECT_EQ(arial.Width(u"AV"), 667 + 667) << "no kerning";
    // Asks for three characters in a row from h on: h, i and j.
    std::array<int32_t, 3> widths{};
    EXPECT_TRUE(GetCharWidth32W(arial.dc, U'h', widths));
    EXPECT_THAT(widths, ::testing::ElementsAre(556, 222, 222));

    // A positive height is that of the whole line. Ascent and descent make 905 + 212 = 1117 at an
    // em of 1000, so the A is as wide as before.
    EXPECT_EQ(Selected(Named(u"Arial", {.lfHeight = 1117})).Width(u"A"), 667) << "by the height of the line";
    const int32_t twice = 2 * arial.Metrics().tmAveCharWidth;
    // Asking for twice the average width doubles each advance, 2 * 667 = 1334. The average is a
    // rounded number, hence the tolerance.
    EXPECT_NEAR(Selected(Named(u"Arial", {.lfHeight = -1000, .lfWidth = twice})).Width(u"A"), 1334, 2);
    // The extreme values must not overflow into a width of zero or less.
    EXPECT_GT(Selected(Named(u"Arial", {.lfHeight = INT32_MIN, .lfWidth = INT32_MAX})).Width(u"A"), 0);
    EXPECT_TRUE(Selected(Named(u"Courier New")).Metrics().tmFixedPitch);
}

// A text measures the same however often it or others were measured before, also where "A" and the Cyrillic "с",
// 0x200 further on, take each other's place among the advances kept.
TEST(Fonts, ATextMeasuresTheSameAfterOthers) {
    const Selected arial(Named(u"Arial"));
    const auto advanceOf = [&](char32_t c) {
        std::array<int32_t, 1> width{};
        EXPECT_TRUE(GetCharWidth32W(arial.dc, c, width));
        return width[0];
    };
    const int32_t a = advanceOf(U'A');
    const int32_t es = advanceOf(U'\u0441');
    // With equal advances, a mix-up of the two would go unseen.
    ASSERT_NE(a, es);
    const std::pair<std::u16string_view, int32_t> rows[] = {
        {u"A", a}, {u"\u0441", es}, {u"A", a}, {u"A\u0441A", a + es + a}, {u"\u0441", es},
    };
    for (const auto& [text, width] : rows) {
        EXPECT_EQ(arial.Width(text), width);
        EXPECT_EQ(GetTextExtentPoint32W(arial.dc, text).value_or(SIZE()).cy, 905 + 212);
    }
}

TEST(Fonts, JoinedLettersAreMeasuredInTheirJoinedForms) {
    const Selected font(Named(u"DejaVu Sans"));
    // The letter seen three times in a row must be as wide as its initial, medial and final forms,
    // which have code points of their own.
    EXPECT_EQ(font.Width(u"\u0633\u0633\u0633"), font.Width(u"\uFEB3\uFEB4\uFEB2"));
}

TEST(Fonts, TheCharacterSetComesFromTheCodePages) {
    // Bit 0 alone gives Ansi, but an East Asian code page beside it wins, as with bits 0 and 17.
    // Of bits 17 and 18, which are both East Asian, the row expects the character set of bit 18.
    const std::pair<uint32_t, CharSet> rows[] = {
        {1, CharSet::Ansi},         {1 | 1 << 17, CharSet::ShiftJis}, {1 << 17 | 1 << 18, CharSet::GB2312},
        {1 << 19, CharSet::Hangul}, {1 << 20, CharSet::ChineseBig5},  {1U << 31, CharSet::Symbol},
    };
    for (const auto& [codePages, charSet] : rows) {
        const auto installed = FontFile(u"Arial").SetCodePages(codePages).Install();
        EXPECT_EQ(Selected(Named(u"Patched")).Metrics().tmCharSet, charSet) << codePages;
    }
}

TEST(Fonts, DataEndsWithItsTableOrItsFile) {
    // The table now claims to be almost 4 GiB long, far beyond the end of the file.
    const auto installed = FontFile(u"Arial").SetLength("glyf", 0xFFFFFFF0).Install();
    const Selected font(Named(u"Patched"));
    std::vector<uint8_t> buffer(1 << 20);
    // The head table is 54 bytes long, so 4 are left from offset 50, and offset 55 lies behind its
    // end.
    EXPECT_EQ(GetFontData(font.dc, MakeTag("head"), 50, buffer), 4);
    EXPECT_EQ(GetFontData(font.dc, MakeTag("head"), 55, buffer), 0);
    EXPECT_LT(GetFontData(font.dc, MakeTag("glyf"), 0, buffer), GetFontDataSize(font.dc, kWholeFile));
    EXPECT_FALSE(GetFontDataSize(font.dc, MakeTag("CFF ")));
    EXPECT_FALSE(GetFontDataSize(font.dc, kCollectionFile));
    // A collection file starts with the tag ttcf, while the single font above has no such data to
    // give.
    EXPECT_TRUE(Selected(Named(u"WenQuanYi Micro Hei")).Data(kCollectionFile).starts_with("ttcf"));
}

TEST(Fonts, StaleHandlesAreRefused) {
    const ScreenDC screen(GetDC());
    // A raw handle without an owner, since the test deletes it by hand.
    HFONT font = CreateFontIndirectW(Named(u"Arial"));
    EXPECT_EQ(SelectObject(nullptr, font), nullptr);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(SelectObject(screen.get(), font), nullptr);
    // The refused selection must leave the context with the font it came with, which has no
    // metrics to give.
    EXPECT_TRUE(testing::HasOwnFont(screen.get()));
    EXPECT_FALSE(GetTextMetricsW(screen.get()));
}

TEST(Fonts, ThreadsShareTheInstalledFaces) {
    // The threads are joined when the vector is destroyed, so all widths are checked before the
    // test ends.
    std::vector<std::jthread> threads(8);
    for (std::jthread& thread : threads) {
        // Each thread has its own context and font, and only the installed faces behind them are
        // shared. W and i are 944 and 278 wide.
        thread = std::jthread([] { EXPECT_EQ(Selected(Named(u"Times New Roman")).Width(u"Wi"), 944 + 278); });
    }
}

}  // namespace
}  // namespace qd::platform
