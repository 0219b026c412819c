/*
 * Checks how characters become codes in the page's content when the font is not embedded or is a
 * symbol font, and whether glyphs land where the text put them. Each page test patches a font,
 * installs it as "Patched", and looks at the TJ operands, the text read back or the drawn x
 * positions. The CID tables behind the East Asian encodings are tested on their own.
 */
#include <gmock/gmock.h>

#include "fonts/cid_tables.h"
#include "fonts/font_export.h"
#include "support/drawn_glyphs.h"

namespace qd::test {
namespace {

using ::testing::DoubleNear;
using ::testing::HasSubstr;
using ::testing::Pointwise;

// At font size 1000, glyph widths in thousandths of an em equal page units, so the shifts in TJ
// can be worked out from xs directly.
std::string TextAt(const std::string& xs, const std::string& text, const std::string& attributes = "") {
    return R"(<text y="2000" font-size="1000" font-family="Patched" x=")" + xs + "\" " + attributes + ">" + text +
           "</text>";
}

TEST(CidTables, AreThoseOfThePredefinedCMaps) {
    // The columns are the table, its size and its CIDs for あ and 一. A is 34 in all four, and a
    // character without a CID gets 1, the space.
    const std::tuple<CidTable, size_t, uint16_t, uint16_t> rows[] = {{GetJapan1Table(), 8533, 843, 1200},
                                                                     {GetGB1Table(), 13825, 357, 4162},
                                                                     {GetKorea1Table(), 8394, 852, 6460},
                                                                     {GetCNS1Table(), 16418, 13762, 595}};
    for (const auto& [table, size, hiraganaA, ideographOne] : rows) {
        EXPECT_EQ(table.size(), size);
        EXPECT_EQ(LookUpCid(table, U'あ'), hiraganaA);
        EXPECT_EQ(LookUpCid(table, U'一'), ideographOne);
        EXPECT_EQ(LookUpCid(table, U'A'), 34);
        for (const char32_t missing : {U'\x1F', U'\x80', U'\xFFFF', U'😀'}) {
            EXPECT_EQ(LookUpCid(table, missing), 1);
        }
    }
}

TEST(FontThatIsNotEmbedded, ShowsWesternTextInWinAnsi) {
    const auto font = FontFile(u"Arial").SetFsType(kRestricted).Install();
    const Exported exported = ExportPage(TextAt("100 700", "a(€)\\&#xFE0F;é"));
    // "a" is 556 wide and ends at 656, so reaching 700 takes a shift of 44. Parentheses and the
    // backslash are escaped, and the variation selector leaves no code.
    EXPECT_THAT(exported.Content(), HasSubstr("[(a)-44(\\(\x80\\)\\\\\xE9)] TJ"));
    EXPECT_EQ(ReadBack(exported), "a(€)\\é");
    // Horizontal scaling also applies to the shifts in TJ, so at 50 percent they must be twice as
    // large.
    EXPECT_THAT(GlyphXs(ExportPage(TextAt("100 900 950", "Wid", R"(characterScaling="50")")).pdf),
                Pointwise(DoubleNear(1), {100, 900, 950}));
}

TEST(FontThatIsNotEmbedded, ShowsOtherTextThroughTheCMapOfItsCharacterSet) {
    // Bits 17 to 20 claim Japanese, simplified Chinese, Korean and traditional Chinese. The last
    // row claims none of these and gets the Japanese CMap.
    const std::tuple<int, const char*, const char*> rows[] = {{17, "/UniJIS-UCS2-H", "日本のA"},
                                                              {18, "/UniGB-UCS2-H", "简体中A"},
                                                              {19, "/UniKS-UCS2-H", "한국어A"},
                                                              {20, "/UniCNS-UCS2-H", "繁體中A"},
                                                              {0, "/UniJIS-UCS2-H", "日本のA"}};
    for (const auto& [codePageBit, encoding, text] : rows) {
        const auto font =
            FontFile(u"WenQuanYi Micro Hei").SetFsType(kRestricted).SetCodePages(1U << codePageBit).Install();
        const Exported exported = ExportPage(TextAt("100", text) + TextAt("5000 5700 6900", "A一B"));
        EXPECT_EQ(FirstFont(exported)["/Encoding"].getName(), encoding);
        EXPECT_THAT(ReadBack(exported), HasSubstr(text));
        EXPECT_THAT(GlyphXs(exported.pdf), Pointwise(DoubleNear(1), {100, 1100, 2100, 3100, 5000, 5700, 6900}));
    }
}

TEST(FontThatIsNotEmbedded, LeavesOutTheSpaceThatItLacks) {
    // One segment that maps the small letters, and the closing one.
    const std::string cmap =
        Words({0, 1, 3, 1, 0, 12, 4, 32, 0, 4, 4, 1, 0, 'z', 0xFFFF, 0, 'a', 0xFFFF, -29, 1, 0, 0});
    const auto font = FontFile(u"Arial").SetFsType(kRestricted).Replace("cmap", cmap).Install();
    // The missing spaces leave no code but keep their room: "b" stands at 986 and "a" ends at 556,
    // a shift of 430.
    EXPECT_THAT(ExportPage(TextAt("0 556 656 806 986", "a   b")).Content(), HasSubstr("[(a)-430(b)] TJ"));
    EXPECT_THAT(GlyphXs(ExportPage(TextAt("100 250", " b")).pdf), Pointwise(DoubleNear(1), {250}));
}

TEST(SymbolFont, TakesItsCharactersAsBytesOrFromThePrivateArea) {
    {
        const auto font = SymbolFont().Install();
        // Embedded text is written as glyph numbers: both forms of "a" give 0xF061 - 0xF020 + 3 =
        // 0x44. The block ends this installation before the next one takes the same name.
        EXPECT_THAT(ExportPage(TextAt("0", "a&#xF061; ")).Content(), HasSubstr("[<004400440003>] TJ"));
    }
    const auto font = SymbolFont().SetFsType(kRestricted).Install();
    // Without the program the codes are single bytes, and U+F06A is reduced to 0x6A, the same as a
    // plain "j".
    EXPECT_THAT(ExportPage(TextAt("0", "j&#xF06A;")).Content(), HasSubstr("[<6a6a>] TJ"));
    EXPECT_THAT(ExportPage(TextAt("0", " ")).Content(), HasSubstr("[<20>] TJ"));
}

}  // namespace
}  // namespace qd::test
