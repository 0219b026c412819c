/*
 * Checks the steps that turn UTF-16 text into placed glyphs: itemizing into runs, ordering the
 * runs by level, shaping a run into glyphs and clusters, and placing the glyphs. Shaping depends
 * on the font selected into the device context and on a cache passed in by the caller. Several
 * tests therefore compare a cache or font that has been used before with a new one, which serves
 * as the reference.
 */
#include "platform/shaping.h"

#include <gmock/gmock.h>

#include <vector>

#include "platform/fonts.h"
#include "platform/utf16.h"

namespace qd::platform {
namespace {

using ::testing::ElementsAre;

TEST(Itemizing, SplitsByScriptAndDirectionAndSaysWhatNeedsShaping) {
    const std::u16string_view text = u"(a😀 βγ\u0301 אב 12 ג कि";
    std::array<SCRIPT_ITEM, 8> items;
    size_t count = 0;
    // Six items are found, but the array also needs room for a closing one, so six places are too
    // few.
    EXPECT_EQ(ScriptItemize(text, std::span(items).first(6), count), ScriptResult::BufferTooSmall);
    ASSERT_EQ(ScriptItemize(text, items, count), ScriptResult::Ok);

    using Item = std::tuple<size_t, int, bool>;
    std::vector<Item> found;
    for (const SCRIPT_ITEM& item : std::span(items).first(count)) {
        found.emplace_back(item.iCharPos, item.a.uBidiLevel, ScriptGetProperties(item.a).fComplex);
    }
    // Spaces stay with the run before them unless the level changes. The digits at 12 stand at
    // level 2 inside the Hebrew at level 1, and the space at 14 falls back to level 1. The Greek
    // run needs shaping, as it holds a combining accent.
    EXPECT_THAT(found, ElementsAre(Item{0, 0, false}, Item{5, 0, true}, Item{9, 1, true}, Item{12, 2, false},
                                   Item{14, 1, true}, Item{16, 0, true}));
    // The closing item lies beyond the count and holds the end of the text, so that the length of
    // each run is the next position minus its own.
    EXPECT_EQ(items[count].iCharPos, text.size());
}

TEST(Layout, ReversesEachLevelWithinTheOneBelow) {
    std::array<size_t, 7> order{};
    // The highest level is reversed first: 2 3 becomes 3 2. Then the stretch of level 1 and above,
    // now 1 3 2 4, is reversed to 4 2 3 1. The last run stands alone at its level and stays.
    ScriptLayout(std::array<uint8_t, 7>{0, 1, 2, 2, 1, 0, 2}, order);
    EXPECT_THAT(order, ElementsAre(0, 4, 2, 3, 1, 5, 6));
}

TEST(Shaping, NamesARightToLeftClusterByItsRightmostGlyph) {
    const ScreenDC context(GetDC());
    LOGFONTW description = {.lfHeight = -1000};
    description.SetFaceName(u"Noto Sans Hebrew");
    const OwnedFont font(CreateFontIndirectW(description));

    const std::u16string_view text = u"ב\u05B8ר";
    std::array<SCRIPT_ITEM, 2> items;
    size_t count = 0;
    ASSERT_EQ(ScriptItemize(text, items, count), ScriptResult::Ok);
    SCRIPT_CACHE cache;
    std::array<uint16_t, 3> glyphs{};
    std::array<size_t, 3> clusters{};
    const auto shape = [&](size_t room) {
        return ScriptShape(context.get(), cache, text, items[0].a, std::span(glyphs).first(room), clusters, count);
    };
    // This must come before the font is selected below. It also shows that a failed call leaves
    // the cache usable for the next ones.
    EXPECT_EQ(shape(3), ScriptResult::Failed) << "no font is selected yet";
    const ScopedFont selected(context.get(), font.get());
    EXPECT_EQ(shape(2), ScriptResult::BufferTooSmall);
    ASSERT_EQ(shape(3), ScriptResult::Ok);
    // Glyphs run from left to right, so the last letter is glyph 0. The first letter and its vowel
    // point form one cluster of glyphs 1 and 2, and both units name 2, the rightmost.
    EXPECT_THAT(clusters, ElementsAre(2, 2, 0));
}

// One cache serves every run of an export, whichever font each is in, and fonts come and go between runs.
TEST(Shaping, GivesSimpleTextTheGlyphsAndAdvancesOfTheFontSelectedNow) {
    const ScreenDC context(GetDC());
    const auto make = [](const char16_t* face, int32_t height) {
        LOGFONTW description = {.lfHeight = height};
        description.SetFaceName(face);
        return OwnedFont(CreateFontIndirectW(description));
    };
    const std::u16string_view text = u"Aé\u0241Ж";  // The second pair falls into the slots of the first.
    const SCRIPT_ANALYSIS simple;
    const auto measure = [&](SCRIPT_CACHE& cache, HFONT font) {
        // Selected for this call alone, so that the font is no longer in use when its owner
        // deletes it at the end of the loop's round.
        const ScopedFont selected(context.get(), font);
        std::array<uint16_t, 4> glyphs{};
        std::array<size_t, 4> clusters{};
        std::array<int32_t, 4> advances{};
        std::array<GOFFSET, 4> offsets{};
        size_t count = 0;
        EXPECT_EQ(ScriptShape(context.get(), cache, text, simple, glyphs, clusters, count), ScriptResult::Ok);
        EXPECT_EQ(ScriptPlace(context.get(), cache, glyphs, simple, advances, offsets), ScriptResult::Ok);
        return std::pair(glyphs, advances);
    };
    SCRIPT_CACHE shared;
    // The second row changes face and height, the third returns to the first description with a
    // new font object, and the fourth changes the face alone. A cache that told fonts apart by
    // height only would fail there.
    for (const auto& [face, height] : {std::pair(u"Liberation Sans", -1000), std::pair(u"DejaVu Sans", -700),
                                       std::pair(u"Liberation Sans", -1000), std::pair(u"Liberation Serif", -1000)}) {
        const OwnedFont font = make(face, height);
        SCRIPT_CACHE fresh;
        const auto expected = measure(fresh, font.get());
        // The shared cache still holds what the previous row's font left in it. The second call
        // then meets the entries that the first has just written.
        EXPECT_EQ(measure(shared, font.get()), expected) << "after a run in another font";
        EXPECT_EQ(measure(shared, font.get()), expected) << "again";
    }
}

// A text with an anchor is measured before it is drawn, and texts recur: drawing takes the glyphs that the font shaped
// for the same text before, whether to measure or to draw it. They must be the glyphs that a font new to the text
// gives.
TEST(Shaping, GivesATextThatWasShapedBeforeTheGlyphsThatItHasUnshaped) {
    const ScreenDC context(GetDC());
    LOGFONTW description = {.lfHeight = -1000};
    description.SetFaceName(u"Noto Naskh Arabic");
    // Each call makes a font object that has not shaped anything yet.
    const auto newFont = [&] { return OwnedFont(CreateFontIndirectW(description)); };
    const std::u16string_view text =
        u"بِوَعْدِهِ ‍كُلَّ";  // With a joiner, which an invisible glyph stands in for.
    std::array<SCRIPT_ITEM, 2> items;
    size_t count = 0;
    ASSERT_EQ(ScriptItemize(text, items, count), ScriptResult::Ok);
    ASSERT_EQ(count, 1U);
    // Shapes and places a text in the given font, after measuring another text if one is passed.
    // The level is forced, so that the same letters can be set in both directions.
    const auto shape = [&](HFONT font, std::u16string_view shown, uint8_t level, std::u16string_view measured = {}) {
        const ScopedFont selected(context.get(), font);
        if (!measured.empty()) {
            EXPECT_TRUE(GetTextExtentPoint32W(context.get(), measured));
        }
        SCRIPT_ANALYSIS analysis = items[0].a;
        analysis.uBidiLevel = level;
        SCRIPT_CACHE cache;
        std::array<uint16_t, 32> glyphs{};
        std::array<size_t, 32> clusters{};
        size_t glyphCount = 0;
        // The cluster span is cut to the length of the text. The places behind it stay zero, which
        // lets whole arrays be compared.
        EXPECT_EQ(ScriptShape(context.get(), cache, shown, analysis, glyphs, std::span(clusters).first(shown.size()),
                              glyphCount),
                  ScriptResult::Ok);
        std::array<int32_t, 32> advances{};
        std::array<GOFFSET, 32> offsets{};
        const auto drawn = std::span(glyphs).first(glyphCount);
        EXPECT_EQ(ScriptPlace(context.get(), cache, drawn, analysis, std::span(advances).first(glyphCount),
                              std::span(offsets).first(glyphCount)),
                  ScriptResult::Ok);
        std::vector<std::tuple<uint16_t, int32_t, int32_t, int32_t>> placed;
        for (size_t i = 0; i < glyphCount; ++i) {
            placed.emplace_back(glyphs[i], advances[i], offsets[i].du, offsets[i].dv);
        }
        return std::pair(placed, clusters);
    };
    const auto unshaped = [&](std::u16string_view shown, uint8_t level) {
        // The temporary font lives until the end of the full expression, and so outlasts the call
        // that uses it.
        return shape(newFont().get(), shown, level);
    };

    const auto reference = unshaped(text, 1);
    EXPECT_EQ(shape(newFont().get(), text, 1, text), reference) << "measured first";
    // The measured text is a part of the drawn one; its glyphs must not be taken for those of the
    // whole.
    EXPECT_EQ(shape(newFont().get(), text, 1, u"كُلَّ"), reference) << "after another text was measured";

    // One font, for texts that begin alike, in both directions, more of them than it keeps.
    const OwnedFont font = newFont();
    // In the second round each text comes back after all the others have passed through the font,
    // so it may be found or may have to be shaped anew. Either way the result must match a new
    // font's.
    for (int round = 0; round < 2; ++round) {
        for (size_t length = 2; length <= text.size(); length += 2) {
            for (const uint8_t level : {1, 0}) {
                const std::u16string_view shown = text.substr(0, length);
                EXPECT_EQ(shape(font.get(), shown, level), unshaped(shown, level))
                    << length << " units, level " << int{level};
            }
        }
    }
}

// Each character of simple text takes one glyph, which is that of the character shaped alone, wherever pairs of
// surrogates and stray halves stand.
TEST(Shaping, GivesEachCharacterOfSimpleTextItsOwnGlyph) {
    const ScreenDC context(GetDC());
    LOGFONTW description = {.lfHeight = -1000};
    description.SetFaceName(u"DejaVu Sans");
    const OwnedFont font(CreateFontIndirectW(description));
    const ScopedFont selected(context.get(), font.get());
    const SCRIPT_ANALYSIS simple;
    SCRIPT_CACHE cache;
    struct Shaped {
        ScriptResult result;
        std::vector<uint16_t> glyphs;
        std::vector<size_t> clusters;
    };
    const auto shape = [&](std::u16string_view text, size_t room) {
        std::vector<uint16_t> glyphs(room);
        std::vector<size_t> clusters(text.size());
        size_t count = 0;
        const ScriptResult result = ScriptShape(context.get(), cache, text, simple, glyphs, clusters, count);
        // On failure the glyphs are dropped, so that a caller cannot compare half-filled ones.
        glyphs.resize(result == ScriptResult::Ok ? count : 0);
        return Shaped{result, glyphs, clusters};
    };
    // Room for one glyph is enough for a single character, even one of two units. If shaping
    // fails, at(0) throws.
    const auto glyphOf = [&](std::u16string_view character) { return shape(character, 1).glyphs.at(0); };
    struct Row {
        std::u16string_view text;
        std::vector<size_t> clusters;
    };
    // A pair of surrogates is two units but one glyph, so both units name the same cluster: in the
    // second row units 2 and 3 both give 2. A stray half counts as a character of its own. The
    // literal with \xD800 is split because the "b" would otherwise be read as another hex digit.
    for (const Row& row :
         {Row{u"abc", {0, 1, 2}}, Row{u"ab\U0001D400cd", {0, 1, 2, 2, 3, 4}}, Row{u"\U0001D400ab", {0, 0, 1, 2}},
          Row{u"a\xD800"
              u"b",
              {0, 1, 2}},
          Row{u"ab\xDC00", {0, 1, 2}}, Row{u"\U0001D400\U0001D401", {0, 0, 1, 1}}}) {
        const Shaped shaped = shape(row.text, row.text.size());
        ASSERT_EQ(shaped.result, ScriptResult::Ok) << row.clusters.size();
        EXPECT_EQ(shaped.clusters, row.clusters);
        std::vector<uint16_t> expected;
        for (std::u16string_view rest = row.text; !rest.empty();) {
            const size_t first = row.text.size() - rest.size();
            // TakeCodePoint shortens rest by one character, and the lengths tell which units it
            // took. In "ab\U0001D400cd", of 6 units, first is 2 when rest has 4 left; afterwards
            // rest has 2, so the piece is 6 - 2 - 2 = 2 units long.
            TakeCodePoint(rest);
            expected.push_back(glyphOf(row.text.substr(first, row.text.size() - rest.size() - first)));
        }
        EXPECT_EQ(shaped.glyphs, expected) << row.clusters.size() << " units";
        // One place fewer than there are glyphs must be refused rather than filled in part.
        EXPECT_EQ(shape(row.text, expected.size() - 1).result, ScriptResult::BufferTooSmall) << row.clusters.size();
    }
}

}  // namespace

}  // namespace qd::platform
