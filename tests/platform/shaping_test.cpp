#include "platform/shaping.h"

#include <gmock/gmock.h>

#include "platform/fonts.h"

namespace qd::platform {
namespace {

using ::testing::ElementsAre;

TEST(Itemizing, SplitsByScriptAndDirectionAndSaysWhatNeedsShaping) {
    const std::u16string_view text = u"(a😀 βγ\u0301 אב 12 ג कि";
    std::array<SCRIPT_ITEM, 8> items;
    size_t count = 0;
    EXPECT_EQ(ScriptItemize(text, std::span(items).first(6), count), ScriptResult::BufferTooSmall);
    ASSERT_EQ(ScriptItemize(text, items, count), ScriptResult::Ok);

    using Item = std::tuple<size_t, int, bool>;
    std::vector<Item> found;
    for (const SCRIPT_ITEM& item : std::span(items).first(count)) {
        found.emplace_back(item.iCharPos, item.a.uBidiLevel, ScriptGetProperties(item.a).fComplex);
    }
    EXPECT_THAT(found, ElementsAre(Item{0, 0, false}, Item{5, 0, true}, Item{9, 1, true}, Item{12, 2, false},
                                   Item{14, 1, true}, Item{16, 0, true}));
    EXPECT_EQ(items[count].iCharPos, text.size());
}

TEST(Layout, ReversesEachLevelWithinTheOneBelow) {
    std::array<size_t, 7> order{};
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
    EXPECT_EQ(shape(3), ScriptResult::Failed) << "no font is selected yet";
    const ScopedFont selected(context.get(), font.get());
    EXPECT_EQ(shape(2), ScriptResult::BufferTooSmall);
    ASSERT_EQ(shape(3), ScriptResult::Ok);
    EXPECT_THAT(clusters, ElementsAre(2, 2, 0));
}

}  // namespace
}  // namespace qd::platform
