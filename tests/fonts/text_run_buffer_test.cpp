#include "fonts/text_run_buffer.h"

#include <gmock/gmock.h>

namespace qd {
namespace {

using ::testing::ElementsAreArray;

// Advances that the page gives are kept for the units that stay, moved to the unit before those that go, and left to
// the font for the last character and beyond the end of the list.
TEST(TextRunBuffer, KeepsThePagesAdvancesForTheCharactersThatStay) {
    using Advance = std::optional<int32_t>;
    const struct {
        std::u16string_view text;
        std::vector<int32_t> advances;
        std::u16string_view kept;
        std::vector<Advance> expected;  // By unit kept.
    } rows[] = {
        {u"ab c", {10, 20, 30, 40}, u"ab c", {10, 20, 30, std::nullopt}},
        {u"abcd", {10, 20}, u"abcd", {10, 20, std::nullopt, std::nullopt}},
        {u"a b", {10, 0, 30}, u"ab", {10, std::nullopt}},
        {u"a b", {10, 5, 30}, u"a b", {10, 5, std::nullopt}},
        {u"a\tb", {10, 5, 30}, u"ab", {10, std::nullopt}},
        {u"a\xD800"
         u"b",
         {10, 5, 30},
         u"ab",
         {15, std::nullopt}},
        {u"a\uFE0F"
         u"b",
         {10, 5, 30},
         u"ab",
         {15, std::nullopt}},
        {u"a😀b", {10, 3, 4, 30}, u"ab", {17, std::nullopt}},
        {u"\xD800"
         u"ab",
         {5, 10, 20},
         u" ab",
         {5, 10, std::nullopt}},
        {u"\t\t\tab", {0}, u"ab", {std::nullopt, std::nullopt}},
    };
    const PDFFont font(nullptr, platform::OwnedFont(), {}, kUnscaled);
    TextRunBuffer run;
    for (const auto& row : rows) {
        ASSERT_TRUE(run.Fill(font, {.text = row.text, .advances = row.advances, .fontSize = 200}));
        EXPECT_EQ(run.Characters(), row.kept);
        std::vector<Advance> found;
        for (size_t unit = 0; unit < run.Characters().size(); ++unit) {
            found.push_back(run.HostAdvance(unit, unit + 1));
        }
        EXPECT_THAT(found, ElementsAreArray(row.expected)) << row.advances.size() << " advances";
    }
}

}  // namespace
}  // namespace qd
