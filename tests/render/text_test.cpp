/*
 * Exports short SVG texts and checks the PDF that comes out, mostly from two sides: the operators
 * in the page content, and what readers find in the file. Text() wraps one text element in a group
 * of known size and family, ExportPage() turns it into a file, and the test then searches that
 * file or compares glyph positions read back from it. Positions in the SVG are in twips and those
 * in the content in points, twenty twips to the point, so an x of 100 appears as 5. The last test
 * calls the parser of the font shorthand directly.
 */
#include <gmock/gmock.h>

#include "render/font_style.h"
#include "support/drawn_glyphs.h"
#include "support/export.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using ::testing::DoubleNear;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pointwise;

// At this size, a thousandth of an em is one twip.
std::string Text(const std::string& attributes, const std::string& text, const std::string& family = "Arial") {
    // The tag is closed here, with a y of 2000 unless "y=" occurs somewhere in the attributes. The
    // text is pasted in as markup, so rows can hold entities and child elements.
    const char* y = attributes.find("y=") == std::string::npos ? R"( y="2000">)" : ">";
    return R"(<g font-size="1000" font-family=")" + family + "\"><text " + attributes + y + text + "</text></g>";
}

// The content shows glyph numbers, such as 002B for H, so a reader gets the characters back only
// if the file also says which character each glyph stands for.
TEST(Text, IsReadBackInEveryScript) {
    // The first row has a backslash, ligature letters and typographic quotes, the DejaVu row has
    // characters that take two UTF-16 units, and the Nimbus row has a font whose outlines are not
    // TrueType.
    const std::pair<const char*, const char*> rows[] = {
        {"Arial", "Größe (5 €) “naïve” \\ fi"},
        {"Arial", "Καλημέρα κόσμε"},
        {"Times New Roman", "Съешь же ещё"},
        {"WenQuanYi Micro Hei", "潮汐 ひらがな 한국어"},
        {"DejaVu Sans", "a😀b𝔸"},
        {"Nimbus Sans", "CFF outlines"},
        {"Noto Sans Hebrew", "שלום עולם"},
    };
    for (const auto& [family, text] : rows) {
        const std::string pdf = ExportPage(Text(R"(x="500" font-size="400")", text, family)).pdf;
        // The Hebrew row is expected here in reading order, and from the second reader below in
        // reverse.
        EXPECT_THAT(RunOn(pdf, {"pdftotext", "@", "-"}), HasSubstr(text));
        // MuPDF gives right-to-left text in the order in which it is drawn.
        const std::string_view drawn = family == std::string_view("Noto Sans Hebrew") ? "םלוע םולש" : text;
        EXPECT_THAT(RunOn(pdf, {"mutool", "draw", "-q", "-F", "txt", "@"}), HasSubstr(drawn));
    }
}

// A number in the array moves the next glyph back by thousandths of the font size. H is 722 wide,
// so from 100 the e falls on 822 by itself and shares the string of the H. The e is 556 wide and
// would lead to 1378, but the l is listed at 1368, hence the 10. The second y, 999, changes
// nothing.
TEST(Text, IsOneTextObjectWithTheDifferencesFromTheFontsWidths) {
    EXPECT_THAT(ExportPage(Text(R"(x="100.9 822.2 1368" y="300 999")", "Hel")).Content(),
                HasSubstr("w\r1 0 0 -1 0 30 cm\nBT\n/F1 50 Tf\n5 15 Td\n[<002B0048>10<004F>] TJ\nET\nQ\n"));
    // Positions are cut toward zero, also below it.
    EXPECT_THAT(ExportPage(Text(R"(x="-100.9 621.2 1167.9")", "Hel")).Content(),
                HasSubstr("-5 100 Td\n[<002B>1<0048>10<004F>] TJ"));
}

// The list of x has one entry for each UTF-16 unit of the text, whether or not the unit is drawn,
// so a dropped character still uses up its entries. Where the list ends, each glyph follows from
// the width of the one before.
TEST(Text, StandsAtThePagesPositionsAndElsewhereAtTheFontsOwn) {
    // The xs are the expected glyph positions in drawing order, and why names the row when it
    // fails.
    struct Row {
        const char* why;
        const char* attributes;
        const char* text;
        std::vector<double> xs;
        const char* family = "Arial";
    };
    // Widths explain many numbers. In "one x" the a is 556 wide and Ж 923, giving 656 and 1579;
    // scaling by 50 halves the steps. The emoji of "pair" uses two entries, so b takes the fourth,
    // 2000. In "right to left" the letters span 700 to 1700 and 1700 to 2000; drawn in reverse,
    // the second letter, 300 wide, comes first at 700 and the other follows at 1000. For "middle",
    // two letters of 556 start at 3000 less 556, which is 2444.
    const Row rows[] = {
        {"listed", R"(x="100 900 950 3000")", "Wide", {100, 900, 950, 3000}},
        {"backwards", R"(x="900 100 500")", "abc", {900, 100, 500}},
        {"condensed", R"(x="100 900 950 3000" characterScaling="50")", "Wide", {100, 900, 950, 3000}},
        {"expanded", R"(x="100 900 950 3000" characterScaling="170")", "Wide", {100, 900, 950, 3000}},
        {"one x", R"(x="100")", "aЖΩb", {100, 656, 1579, 2327}},
        {"one x, condensed", R"(x="100" characterScaling="50")", "aЖb", {100, 378, 840}},
        {"one x, CJK", R"(x="100")", "潮汐潮", {100, 1100, 2100}, "WenQuanYi Micro Hei"},
        {"short list", R"(x="100 1000")", "aЖ b", {100, 1000, 1923, 2201}},
        {"no glyph", R"(x="100 700 1900")", "a潮b", {100, 1900}},
        {"no glyph, short list", R"(x="100 700")", "a潮b", {100, 1065}},
        {"pair", R"(x="100 700 700 2000")", "a😀b", {100, 700, 2000}, "DejaVu Sans"},
        {"dropped pair", R"(x="100 700 1000 2000")", "a😀b", {100, 2000}},
        {"dropped pair, now a space", R"(x="100 700 1000")", "😀b", {100, 1000}},
        {"selector", R"(x="100 700 800")", "a&#xFE0F;b", {100, 800}},
        {"controls and empty spaces go", R"(x="100 700 700 700")", "a&#9; b", {100, 700}},
        {"after a mark", R"(x="100 1500 1500")", "q&#x301;b", {100, 654, 1500}, "DejaVu Sans"},
        {"right to left", R"(x="100 700 1700 2000")", "aאבb", {100, 700, 1000, 2000}, "DejaVu Sans"},
        {"middle", R"(x="3000" text-anchor="middle")", "ab", {2444, 3000}},
        {"end, condensed", R"(x="3000" text-anchor="end" characterScaling="50")", "ab", {2444, 2722}},
    };
    for (const Row& row : rows) {
        const std::string pdf = ExportPage(Text(row.attributes, row.text, row.family)).pdf;
        // Pointwise also compares the number of glyphs, so one that should have been dropped fails
        // the row even if the others stand right.
        EXPECT_THAT(GlyphXs(pdf), Pointwise(DoubleNear(1.5), row.xs)) << row.why;
    }
}

TEST(Text, MovesDownByHalfItsLineForACentralBaseline) {
    EXPECT_NEAR(DrawnGlyphs(ExportPage(Text("", "a")).pdf).at(0).y, 2000, 0.1);
    EXPECT_NEAR(DrawnGlyphs(ExportPage(Text(R"(dominant-baseline="central")", "a")).pdf).at(0).y, 2558, 0.1);
}

// The a ends at 556. A b at 30556 leaves a gap of exactly 30000, still written as a number; one
// twip more begins a new text object. Its Td counts from the page's origin again, since BT resets
// the position: 30557 twips are 1527.85 points.
TEST(Text, BeginsAnewAfterAGapOfMoreThanThirtyEm) {
    EXPECT_THAT(ExportPage(Text(R"(x="0 30556")", "ab")).Content(), HasSubstr("[<0044>-30000<0045>] TJ"));
    EXPECT_THAT(ExportPage(Text(R"(x="0 30557")", "ab")).Content(),
                HasSubstr("[<0044>] TJ\nET\nBT\n/F1 50 Tf\n1527.85 100 Td\n[<0045>] TJ"));
}

// The elements of each TJ array: strings and numbers.
std::vector<size_t> ArrayLengths(std::string_view content) {
    // Besides digits this accepts sign and point, so that -30000 or 1.5 is one element and not
    // several.
    const auto isNumeric = [](char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); };
    std::vector<size_t> lengths;
    // The inner loop leaves the position at the array's end, where the search for the next bracket
    // goes on. For [<0044>-30000<0045>] TJ the count is 3.
    for (size_t at = content.find('['); at != std::string_view::npos; at = content.find('[', at)) {
        const size_t end = content.find("] TJ", at);
        size_t elements = 0;
        // Each turn must consume one whole element. This relies on elements that follow one
        // another directly: a space between them would match neither branch, and the loop would
        // stand still.
        for (++at; at < end; ++elements) {
            if (content[at] == '<' || content[at] == '(') {
                const char closer = content[at] == '<' ? '>' : ')';
                // A backslash is skipped together with the character after it, so an escaped
                // parenthesis does not end the string.
                for (++at; content[at] != closer; at += content[at] == '\\' ? 2 : 1) {
                }
                ++at;
            } else {
                // Two numbers in a row would count as one; the array has a string between them.
                while (at < end && isNumeric(content[at])) {
                    ++at;
                }
            }
        }
        lengths.push_back(elements);
    }
    return lengths;
}

TEST(Text, GoesOnInAnotherArrayWhereOneWouldHoldMoreThanReadersDo) {
    // At size 400 an a is about 222 wide, but the letters stand 400 apart, so there is a number
    // between each two of them. That makes 5000 strings and 4999 numbers, 9999 elements, which do
    // not fit in one array of 8191 but do in two.
    constexpr size_t kCharacters = 5000;
    std::string xs;
    std::vector<double> expected;
    for (size_t i = 0; i < kCharacters; ++i) {
        xs += std::to_string(i * 400) + ' ';
        expected.push_back(static_cast<double>(i * 400));
    }
    Request archive;
    archive.pdfa = true;
    archive.pages = {Page(Text("x=\"" + xs + "\" font-size=\"400\"", std::string(kCharacters, 'a')))};
    const Exported exported = Export(archive);
    const std::vector<size_t> lengths = ArrayLengths(exported.Content());
    ASSERT_EQ(lengths.size(), 2U);
    EXPECT_LE(lengths[0], 8191U);
    // The sum shows that the split neither loses nor adds an element. The number that belongs
    // before the next letter opens the second array, which is why a minus sign must follow the
    // bracket below.
    EXPECT_EQ(lengths[0] + lengths[1], 2 * kCharacters - 1);
    EXPECT_THAT(exported.Content(), HasSubstr("] TJ\n[-"));
    EXPECT_THAT(GlyphXs(exported.pdf), Pointwise(DoubleNear(1.5), expected));
}

// The cases are no text, spaces, a control character, a variation selector and a text with a child
// element, where the b beside the tspan is not shown either. The font must not be embedded for a
// text that draws nothing.
TEST(Text, WithNothingToShowLeavesNoTextObjectAndNoFont) {
    for (const char* text : {"", "   ", "&#9;", "&#xFE0F;", "<tspan>a</tspan>b"}) {
        const Exported exported = ExportPage(Text("", text));
        EXPECT_THAT(exported.Content(), Not(HasSubstr("BT"))) << text;
        EXPECT_THAT(exported.pdf, Not(HasSubstr("FontDescriptor"))) << text;
    }
}

TEST(Text, EndsTheExportOnAnUnreadableNumber) {
    // One bad entry spoils a whole list, as in "1 b", and an empty value counts as unreadable too.
    for (const char* attribute : {R"(x="1 b")", R"(y="up")", R"(characterScaling="")", R"(textMeaning="x")"}) {
        Request request;
        request.structure = "{}";
        request.pages = {Page(Text(attribute, "a"))};
        EXPECT_EQ(Export(request).result, QD_FAILURE) << attribute;
    }
}

// Five sizes and four scalings make twenty texts with zero, negative and huge values, and with
// positions far apart. The text mixes left-to-right and right-to-left letters, marks and an
// ideograph.
TEST(Text, GivesASoundFileWhateverItsNumbers) {
    std::string body;
    for (const char* size : {"0", "1", "-240", "2e9", "1e30"}) {
        for (const char* scaling : {"0", "1", "-50", "2147483647"}) {
            const std::string attributes =
                std::string(R"(text-anchor="end" y="3e38" x="-3e9 3e9 0 2e6 4e6 -1e30" font-size=")") + size +
                R"(" characterScaling=")" + scaling + '"';
            body += Text(attributes, "aسَلام潮q&#x301;", "DejaVu Sans");
        }
    }
    // The bound keeps extreme gaps from being written out at length: it leaves each text about
    // 5000 bytes.
    EXPECT_LT(ExportPage(body).Content().size(), 100'000U);
}

TEST(Text, TakesTheFirstInstalledFamilyInTheStyleAskedFor) {
    // Empty entries in the list are skipped. In quotes, 'monospace' is the name of a font, not the
    // generic family, so the second row goes on to DejaVu Serif. Oblique is served by the italic;
    // a weight of 700 does not select the bold face here, while bolder does. The plus ends the
    // subset tag and the line break ends the name, so a plain face cannot pass for its bold one.
    const std::pair<const char*, const char*> rows[] = {
        {R"(font-family="'No Such Face' , , serif, monospace")", "+LiberationSerif\n"},
        {R"(font-family="'monospace', 'DejaVu Serif',")", "+DejaVuSerif\n"},
        {R"(font-family="sans-serif" font-weight="700" font-style="oblique")", "+LiberationSans-Italic\n"},
        {R"(font-weight="bolder")", "+LiberationSans-Bold\n"},
        {R"(font="italic bold 240px monospace")", "+LiberationMono-BoldItalic\n"},
    };
    for (const auto& [attributes, name] : rows) {
        EXPECT_THAT(ExportPage(Text(attributes, "a")).pdf, HasSubstr(name)) << attributes;
    }
}

// A text object undoes what it simulated, and nothing else, before it ends.
TEST(Text, EndsItsObjectByUndoingTheSimulation) {
    // Scaling (Tz) and rendering mode (Tr) outlast a text object in PDF, so they are set back to
    // 100 and 0, or the next text would inherit them. Arial has a bold face of its own and needs
    // no simulation; WenQuanYi Micro Hei gets its bold through the rendering mode. A slant alone
    // leaves nothing to undo.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"Arial", "", "] TJ\nET\n"},
        {"Arial", R"(font-weight="bold")", "] TJ\nET\n"},
        {"Arial", R"(characterScaling="80")", "] TJ\n100 Tz\nET\n"},
        {"WenQuanYi Micro Hei", R"(font-style="italic")", "] TJ\nET\n"},
        {"WenQuanYi Micro Hei", R"(font-weight="bold" font-style="italic")", "] TJ\n0 Tr\nET\n"},
        {"WenQuanYi Micro Hei", R"(font-weight="bold" characterScaling="120")", "] TJ\n0 Tr\n100 Tz\nET\n"},
    };
    for (const auto& [family, attributes, end] : rows) {
        const std::string content = ExportPage(Text(R"(x="0" )" + std::string(attributes), "a", family)).Content();
        const size_t at = content.find("] TJ");
        ASSERT_NE(at, std::string::npos) << attributes;
        // The 3 takes in ET and its line break, so the comparison covers everything from the end
        // of the array to the end of the object.
        EXPECT_EQ(content.substr(at, content.find("ET\n", at) + 3 - at), end) << family << " " << attributes;
    }
}

// A request like an earlier one takes that one's font, and any difference in family, style or scaling a font of its
// own, also after more requests than are remembered.
TEST(Text, AsksForItsOwnFontAfterATextThatAskedForTheSame) {
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Arial", ""},
        {"Arial", R"(font-size="500")"},
        {"Arial", R"(font-weight="bold")"},
        {"Arial", ""},
        {"Arial", R"(font-style="italic")"},
        {"Arial", R"(characterScaling="80")"},
        {"Arial", ""},
        {"Courier New", ""},
        {"Arial", ""},
    };
    // A different size takes the same font, and so does a different scaling, which only adds Tz.
    std::vector<std::string> expected = {"/F1", "/F1", "/F2", "/F1", "/F3", "/F1 Tz", "/F1", "/F4", "/F1"};
    // Families of their own, bold and regular by turns: more than the fonts that are kept at hand. Then the first two
    // styles again.
    for (char letter = 'a'; letter <= 'p'; ++letter) {
        // Arial comes first in each list and is installed, so these sixteen requests differ in
        // their family text but still lead to F1 and F2. The code of 'a' is 97, so the odd
        // letters, beginning with a, are bold.
        rows.emplace_back(std::string("Arial, ") + letter, letter % 2 == 1 ? R"(font-weight="bold")" : "");
    }
    rows.insert(rows.end(), {{"Arial", R"(font-weight="bold")"}, {"Arial", ""}});
    // Eight pairs for the sixteen letters and one for the two rows added after them.
    for (int pair = 0; pair < 9; ++pair) {
        expected.insert(expected.end(), {"/F2", "/F1"});
    }
    std::string body;
    for (const auto& [family, attributes] : rows) {
        body += Text(R"(x="0" )" + attributes, "a", family);
    }
    std::vector<std::string> fonts;
    const std::string content = ExportPage(body).Content();
    for (size_t at = content.find("BT\n"); at != std::string::npos; at = content.find("BT\n", at + 1)) {
        const size_t end = content.find("] TJ", at);
        const std::string object = content.substr(at, end - at);
        // The object begins with "BT\n", three characters, and the font's name runs from there to
        // the first space.
        fonts.push_back(object.substr(3, object.find(' ') - 3) + (object.find("Tz") != std::string::npos ? " Tz" : ""));
    }
    EXPECT_EQ(fonts, expected);
}

// Texts that declare nothing of their font share what the first of them asked for.
TEST(Text, AsksForWhatItWouldAskForAloneAfterItsSiblings) {
    // The size and the scaling of each text object.
    const auto sizes = [](const std::string& body) {
        // The size stands between the first space of the object and " Tf", as in "/F1 50 Tf".
        std::vector<std::string> found;
        const std::string content = ExportPage(body).Content();
        for (size_t at = content.find("BT\n"); at != std::string::npos; at = content.find("BT\n", at + 1)) {
            const std::string object = content.substr(at, content.find("] TJ", at) - at);
            const size_t size = object.find(' ') + 1;
            found.push_back(object.substr(size, object.find(" Tf") - size) +
                            (object.find("Tz") != std::string::npos ? " Tz" : ""));
        }
        return found;
    };
    struct SiblingsCase {
        std::string opening;  // Of the parent, which the children close.
        std::vector<std::string> children;
    };
    // Each child is exported alone in the same parent, then all together, and both ways must give
    // the same sizes. A child with a viewBox, a font or a scaling of its own stands between plain
    // ones, so anything it left behind would show in the next. A size of 10% depends on the
    // viewBox, which is why the first group varies that.
    const std::string text = R"(<text x="0" y="2000")";
    for (const auto& [opening, children] : std::vector<SiblingsCase>{
             {R"(<g font-size="10%">)",
              {text + ">a</text>", text + R"( viewBox="0 0 1000 1000">a</text>)", text + ">a</text>",
               text + R"( viewBox="0 0 1000 2000">a</text>)"}},
             {R"(<g font-size="1000">)",
              {text + R"( font="bold 20px Arial">a</text>)", text + ">a</text>",
               text + R"( characterScaling="80">a</text>)", text + ">a</text>", text + R"( font-size="500">a</text>)",
               text + ">a</text>"}},
         }) {
        std::vector<std::string> alone;
        std::string all;
        for (const std::string& child : children) {
            std::ranges::copy(sizes(opening + child + "</g>"), std::back_inserter(alone));
            all += child;
        }
        EXPECT_EQ(sizes(opening + all + "</g>"), alone) << opening;
    }
}

// The size is the run of digits directly before a "px", and what stands around it becomes the
// family. In "px 1.5px A" the first px has no digits, so 5px is taken out and "px 1. A" remains. A
// number too large for the size ends the search: the 3px after it is not tried, the size stays at
// 7 and the whole value becomes the family.
TEST(FontShorthand, LeavesWhatItDoesNotKnowAsTheFamily) {
    const std::tuple<std::u16string_view, int32_t, std::u16string_view> rows[] = {
        {u"bold 12px Arial ", 12, u"Arial "},
        {u"italic 10px", 10, u""},
        {u"px 1.5px A", 5, u"px 1. A"},
        {u"99999999999px 3px A", 7, u"99999999999px 3px A"},
    };
    for (const auto& [value, size, family] : rows) {
        // The earlier values tell a field that was left alone from one that was set: the size may
        // stay, but the family is replaced even by an empty one.
        FontRequest request = {.family = u"Earlier", .size = 7};
        ParseFontShorthand(value, request);
        EXPECT_EQ(request.size, size);
        EXPECT_EQ(request.family, family);
    }
}

}  // namespace
}  // namespace qd::test
