/*
 * Builds small cmap subtables byte by byte, loads them through Load, and checks both the glyphs
 * looked up and what a damaged subtable leaves behind. The builders' default arguments give a
 * well-formed table, and each test bends one field to hit one check. Real fonts are compared with
 * fontTools as well, and a last test runs a sequence of claims through one FontRangeChecker.
 */
#include "fonts/cmap.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fonts/font_range_checker.h"
#include "support/font_file.h"
#include "support/tools.h"

namespace qd::test {
namespace {

// A cmap table of one subtable.
Cmap Load(int platform, int encoding, const std::string& subtable) {
    // The twelve-byte header puts the subtable at offset 12. The bytes are temporaries that end
    // with this statement, so the result must not refer to them.
    return Cmap::Load(ByteReader(AsBytes(Words({0, 1, platform, encoding, 0, 12}) + subtable)));
}

// A to C by a delta, a to c through the glyph array, and the closing segment.
std::string Format4(int length = 46, int segCountX2 = 6, int rangeOffset = 4) {
    // The range offsets start at byte 34, so 4 in the second one, at 36, leads to the glyph array
    // at 40: 7, 0, 9 for a, b, c.
    return Words({4, length, 0, segCountX2, 0, 0, 0}) + Words({'C', 'c', 0xFFFF, 0}) + Words({'A', 'a', 0xFFFF}) +
           Words({-60, 100, 2}) + Words({0, rangeOffset, 0}) + Words({7, 0, 9});
}

// The second group is the single character U+1F600. The 16-byte header and two 12-byte groups make
// up the length of 40.
std::string Format12(int lastGlyph, int numGroups = 2) {
    return Words({12, 0, 0, 40, 0, 0, numGroups >> 16, numGroups}) + Words({0, 'A', 0, 'C', 0, 5}) +
           Words({1, 0xF600, 1, 0xF600, 0, lastGlyph});
}

// Ten header bytes and two 11-byte records put the two 8-byte range tables at 32 and 40, ending at
// 48.
std::string Format14(int secondSelector, int secondDefaultOffset, int firstValue = 0x4E00) {
    const auto record = [](int selector, int defaultOffset) {
        return '\0' + Words({selector, 0, defaultOffset, 0, 0});
    };
    const std::string ranges = Words({0, 1}) + '\0' + Words({firstValue}) + '\2';
    return Words({14, 0, 48, 0, 2}) + record(0xFE00, 32) + record(secondSelector, secondDefaultOffset) + ranges +
           ranges;
}

TEST(Cmap, GivesEveryCharacterTheGlyphThatFontToolsGives) {
    constexpr auto kList =
        "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1], fontNumber=0)\n"
        "for code, name in f.getBestCmap().items(): print(code, f.getGlyphID(name))";
    for (const std::u16string_view family : {u"Liberation Serif", u"DejaVu Sans", u"WenQuanYi Micro Hei"}) {
        const FontFile file(family);
        // Characters that fontTools doesn't list stay 0, the missing glyph, so the loop below also
        // checks that they are unmapped.
        std::vector<GlyphId> expected(0x20000);
        std::istringstream lines(RunOn(file.bytes, {"/usr/bin/python3", "-c", kList, "@"}));
        for (size_t code = 0; lines >> code;) {
            lines >> expected.at(code);
        }
        const Cmap cmap = Cmap::Load(ByteReader(AsBytes(file.bytes)).From(file.TableOffset("cmap")));
        for (char32_t code = 0; code < expected.size(); ++code) {
            ASSERT_EQ(cmap.GlyphForChar(code), expected[code]) << static_cast<int>(code);
        }
    }
}

TEST(Cmap, Format4KeepsWithinItsSubtable) {
    const Cmap sound = Load(3, 0, Format4());
    EXPECT_EQ(sound.GlyphForChar('B'), 6);
    EXPECT_EQ(sound.GlyphForChar('b'), 0) << "the delta is not added to a missing glyph";
    // The array gives 9, to which the delta of 100 is added.
    EXPECT_EQ(sound.GlyphForChar('c'), 109);
    // The closing segment's delta of 2 would wrap to glyph 1, but the lookup has to give 0.
    EXPECT_EQ(sound.GlyphForChar(0xFFFF), 0);

    EXPECT_EQ(Load(3, 1, Format4(46, 6, 0xFFFE)).GlyphForChar('a'), 0);
    // With a length of 44 the entry for c, at bytes 44 and 45, is outside the subtable though
    // still in the data.
    EXPECT_EQ(Load(3, 1, Format4(44)).GlyphForChar('c'), 0);
    EXPECT_FALSE(Load(3, 1, Format4(46, 8)).MapsCharacters()) << "more segments than fit";
    EXPECT_FALSE(Load(3, 1, Format4(48)).MapsCharacters()) << "longer than the table";
    EXPECT_FALSE(Load(1, 0, Format4()).MapsCharacters()) << "another platform's";
}

TEST(Cmap, Format12ReachesBeyondTheBasicPlaneOnlyWithGlyphsThere) {
    EXPECT_EQ(Load(3, 10, Format12(9)).GlyphForChar(0x1F600), 9);
    EXPECT_TRUE(Load(3, 10, Format12(9)).mapsSupplementary);
    EXPECT_FALSE(Load(3, 10, Format12(0)).mapsSupplementary);
    // Twelve times this count is 8 modulo 2^32, which would seem to fit.
    EXPECT_FALSE(Load(3, 10, Format12(9, 0x15555556)).MapsCharacters()) << "a count whose size wraps in 32 bits";
}

TEST(Cmap, Format14DropsDamagedTablesAndKeepsTheRest) {
    const auto defaultOffsets = [](const std::string& subtable) {
        std::vector<int> offsets;
        // A missing format 14 table and one without selectors both come out as an empty list.
        const CmapFormat14 loaded = Load(0, 5, subtable).format14.value_or(CmapFormat14());
        for (const CmapFormat14::Selector& selector : loaded.selectors) {
            offsets.push_back(static_cast<int>(selector.defaultUVSOffset));
        }
        return offsets;
    };
    EXPECT_EQ(defaultOffsets(Format14(0xFE01, 40)), std::vector({32, 40}));
    EXPECT_EQ(defaultOffsets(Format14(0xFE01, 32)), std::vector({32, 0})) << "shared";
    EXPECT_EQ(defaultOffsets(Format14(0xFE01, 46)), std::vector({32, 0})) << "beyond the end";
    EXPECT_EQ(defaultOffsets(Format14(0xFE01, 6)), std::vector({32, 0})) << "within the header";
    EXPECT_TRUE(defaultOffsets(Format14(0xFE00, 40)).empty()) << "out of order";
    EXPECT_TRUE(defaultOffsets(Format14(0xFE01, 40, 0)).empty()) << "no sound table";
}

TEST(FontRangeChecker, SaysWhyAClaimFails) {
    using enum FontRangeChecker::Claim;
    // Order matters: each row is judged against the ranges granted before it. Granting 40..50
    // joins its neighbours of the same kind, so 50 no longer starts a range and the last claim
    // overlaps instead of repeating.
    const struct {
        uint64_t start, end;
        FontRangeChecker::Kind kind;
        FontRangeChecker::Claim claim;
    } rows[] = {
        {10, 20, 1, Granted},          {30, 40, 2, Granted},
        {50, 60, 2, Granted},          {25, 25, 2, Empty},
        {9, 10, 2, BelowBounds},       {90, 101, 2, BeyondBounds},
        {10, 12, 2, StartOfExclusive}, {30, 32, 2, Repeated},
        {30, 32, 3, StartOfOtherKind}, {25, 31, 3, OverlapsNext},
        {40, 50, 2, Granted},          {50, 52, 2, OverlapsPrevious},  // Merged away.
    };
    // Rows are relative to the base of 1000 passed below, so these bounds admit 10 to 100.
    FontRangeChecker checker(1010, 1100, true);
    for (const auto& row : rows) {
        EXPECT_EQ(checker.Insert(row.start, row.end, 1000, row.kind), row.claim) << row.start << ".." << row.end;
    }
}

}  // namespace
}  // namespace qd::test
