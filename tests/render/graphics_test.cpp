/*
 * Checks how SVG drawing becomes PDF page content, in two ways. Most tests export a small body and
 * compare selected lines of the operators with literal text; the others draw the PDF and count
 * pixels, or compare it with a second drawing. Coordinates in the SVG are twips, and 20 of them
 * make one point, so an expected number is usually the attribute divided by 20. The limits on
 * nesting and on references are tested through the result code alone.
 */
#include <gmock/gmock.h>

#include "render/color_operators.h"
#include "render/drawing.h"
#include "support/errors.h"
#include "support/text.h"
#include "support/tools.h"
#include "svg/color.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;

struct OperatorCase {
    std::string body;
    std::string operators;
};

// What is left of the operators when only the lines with one of these endings are kept, joined by "|".
std::string LinesEndingIn(const std::string& operators, std::initializer_list<std::string_view> endings) {
    std::string kept;
    for (size_t start = 0, end = 0; start < operators.size(); start = end + 1) {
        // Operators end in either kind of line break. A "\r\n" pair yields an empty line in
        // between, which matches none of the endings and drops out.
        end = operators.find_first_of("\r\n", start);
        const std::string line = operators.substr(start, end - start);
        // An ending such as " re" includes the space before the operator, so that it matches a
        // whole word. A bare "*" takes both "f*" and "B*".
        if (std::ranges::any_of(endings, [&](std::string_view ending) { return line.ends_with(ending); })) {
            kept += line + "|";
        }
    }
    return kept;
}

void ExpectLines(std::initializer_list<std::string_view> endings, const std::vector<OperatorCase>& cases) {
    for (const auto& [body, operators] : cases) {
        EXPECT_EQ(LinesEndingIn(Operators(body), endings), operators) << body;
    }
}

std::string Repeated(std::string_view text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += text;
    }
    return all;
}

// Elements "e0", "e1" and so on, in each of which "@" stands for the id of the next.
std::string Chain(const std::string& name, const std::string& rest, int length) {
    // Chain("use", " href='#@'/>", 2) gives <use id='e0' href='#e1'/><use id='e1' href='#e2'/>
    // inside defs. The last element refers to an id that the chain does not define, which ends it.
    std::string chain;
    for (int i = 0; i < length; ++i) {
        std::string element = "<" + name + " id='e" + std::to_string(i) + "'";
        element += rest;
        // The search starts from the front each time; it ends because the inserted id holds no
        // "@".
        for (size_t at = element.find('@'); at != std::string::npos; at = element.find('@')) {
            element.replace(at, 1, "e" + std::to_string(i + 1));
        }
        chain += element;
    }
    return "<defs>" + chain + "</defs>";
}

TEST(Walk, FlipsThePageByItsHeightOrByItsBox) {
    Request request;
    // The page is 100 by 150 points. The first svg brings its own height, 15840 / 20 = 792, and is
    // flipped by that. The second has none and is flipped by the page's 150, with percentages
    // taken of the page: 50 by 75. In the third only the outer svg flips, by 100; the inner one
    // just moves down by 20 / 20 = 1.
    request.pageWidth = 2000;
    request.pageHeight = 3000;
    request.pages = {"<svg width='12240' height='15840'/>", "<svg><rect width='50%' height='50%'/></svg>",
                     "<page><svg height='2000'><svg y='20' height='100'/></svg></page>"};
    const Exported exported = ExportOk(request);
    EXPECT_EQ(exported.Content(1), "/GS1 gs\n/CS1 cs\nq\n1 0 0 -1 0 792 cm\nQ\n");
    EXPECT_EQ(LinesEndingIn(exported.Content(2), {" cm", " re"}),
              "1 0 0 -1 0 150 cm|1 0 0 1 0 0 cm|0.000000 0.000000 50.000000 75.000000 re|");
    EXPECT_EQ(LinesEndingIn(exported.Content(3), {" cm"}), "1 0 0 -1 0 100 cm|1 0 0 1 0 1 cm|");
}

TEST(Walk, WritesAShapeAsMatrixPaintPathAndOperator) {
    // Only lengths are divided by 20: the matrix keeps its factor .05, written with the digits of
    // a float, while its offset 30 becomes 1.5. The default stroke width of 1 becomes 0.05. The q
    // and Q keep the transform from reaching whatever follows.
    EXPECT_EQ(Operators("<rect x='20' y='40' width='200' height='100' transform='matrix(.05 0 0 1 30 0)'/>"),
              "q\n0.0500000007 0 0 1 1.5 0 cm\n0.000000 0.000000 0.000000 rg\r\n1.000000 1.000000 1.000000 RG\r\n"
              "0 J\r0 j\r0.050000 w\r1.000000 2.000000 10.000000 5.000000 re\nf\r\nQ\n");
}

TEST(Walk, DrawsDefinitionsOnlyByReferenceAndReadsSheetsInTurn) {
    const std::string red = "1.000000 0.000000 0.000000 rg|";
    const std::string black = "0.000000 0.000000 0.000000 rg|";
    // A sheet inside defs reaches even the rect before it, while one outside defs works from its
    // place on. A use writes its own fill before that of its target, hence the second black in the
    // row with two ids "a"; the red after it shows that the target is the one in defs. In the last
    // row the rect stands outside defs, so neither use draws it.
    ExpectLines({" rg"},
                {
                    {"<defs><rect/></defs><symbol><rect/></symbol><clipPath><rect/></clipPath>", ""},
                    {"<g><defs><rect/></defs></g>", black},
                    {"<other><defs><rect fill='red'/></defs></other>", red},
                    {"<rect/><defs><style>rect{fill:red}</style></defs>", red},
                    {"<rect/><style>rect{fill:red}</style><rect/>", black + red},
                    {"<rect id='a'/><defs><rect id='a' fill='red'/></defs><use href='a'/>", black + black + red},
                    {"<use href='#a'/><rect id='a' fill='red'/><use xlink:href='#a'/>", black + red + black},
                });
}

TEST(Walk, ForgetsAPagesDefinitions) {
    Request request;
    // The second page's use writes black, not the red of the first page's sheet, and no "re"
    // follows, since the id is gone too.
    request.pages = {Page("<defs><style>use{fill:red}</style><rect id='a'/></defs>"), Page("<use href='#a'/>")};
    EXPECT_EQ(LinesEndingIn(ExportOk(request).Content(2), {" rg", " re"}), "0.000000 0.000000 0.000000 rg|");
}

TEST(Walk, FailsOnValuesThatMustBeReadable) {
    // An unreadable number, colour, transform or list fails the whole export. That differs from a
    // reference to an id that does not exist, which simply draws nothing.
    for (const char* body : {"<polygon/>", "<path d='M0'/>", "<g transform='scale()'/>", "<g fill='#gg0000'/>",
                             "<svg height='tall'/>", "<use href='#QD_I_EMF1' x='a'/>", "<use imageID='a'/>",
                             "<defs><symbol id='s' width='a'/></defs><use href='#s'/>"}) {
        EXPECT_EQ(ResultFor(body), QD_FAILURE) << body;
    }
}

TEST(Walk, WritesOnlyFiniteNumbers) {
    // The largest float is about 3.4e38, so two scales of 3e38 overflow when multiplied, as does
    // fitting a box of 1e-37 into 3e38. A scale of 0 has no inverse, which a stroke kept from
    // scaling would need. Neither "nan" nor "inf" is a number in PDF.
    const std::string operators = Operators(R"svg(
        <symbol id="s" viewBox="0 0 1e-37 1e-37"><rect/></symbol><use href="#s" width="3e38" height="3e38"/>
        <g transform="scale(3e38) scale(3e38) rotate(30)" viewBox="0 0 3e38 3e38" opacity="0%" fill="rgb(3e38%,0,0)">
          <path d="M3e38 0 l3e38 0 a3e38 1e-37 3e38 3e38 -3e38 1 1 A1 1 0 0 1 0 0" vector-effect="non-scaling-stroke"/>
          <circle r="3e38in" stroke-width="50%" stroke-dasharray="3e38in" stroke="hsl(3e38,3e38,3e38)"/>
        </g>
        <g transform="scale(0)"><line x2="5" vector-effect="non-scaling-stroke"/></g>)svg");
    EXPECT_THAT(operators, Not(testing::ContainsRegex("nan|inf")));
}

TEST(Paint, ChoosesTheOperatorByFillStrokeAndRule) {
    // "f" fills, "S" strokes, "B" does both, "n" does neither, and a star marks the even-odd rule,
    // which has no meaning for a stroke alone. A line has no inside, so its fill is dropped. A
    // stroke width of 0 counts as no stroke: fill and stroke then become "f", not "B". Path data
    // without a leading move and a polygon with half a point write no operator at all.
    ExpectLines({"f", "*", "B", "S", "n"},
                {
                    {"<rect fill='' stroke=''/>", "f|"},
                    {"<rect fill-rule='evenodd'/>", "f*|"},
                    {"<rect stroke='red'/>", "B|"},
                    {"<rect stroke='red' fill-rule='evenodd'/>", "B*|"},
                    {"<rect stroke='red' fill='none' fill-rule='evenodd'/>", "S|"},
                    {"<rect fill='none'/>", "n|"},
                    {"<line/>", "0.000000 0.000000 m 0.000000 0.000000 l n|"},
                    {"<line stroke='red' fill='red'/>", "0.000000 0.000000 m 0.000000 0.000000 l S|"},
                    {"<rect stroke='red' stroke-width='0'/>", "f|"},
                    {"<rect stroke='red' style='stroke-width:0' fill='none'/>", "n|"},
                    {"<path d='L1 1' stroke='red'/><polygon points='5'/>", ""},
                });
}

int PixelsNotOf(const Bitmap& page, Rgb colour) {
    return static_cast<int>(std::ranges::count_if(page.pixels, [&](Rgb pixel) { return pixel != colour; }));
}

// PDF would draw its thinnest line for a width of 0, and strokes a line in white when it has no stroke.
// What is kept for recent paints must be what their colours give, whatever came between them.
TEST(Paint, WritesRecentPaintsAsTheirColours) {
    PaintOperators paints("rg\n");
    // More paints than are kept come between the first ones and their return.
    for (const std::u16string_view paint :
         {u"#102030", u"#102030", u"none",    u"#102030", u"red",     u"none", u"#102030", u"",
          u"",        u"#abc",    u"none",    u"red",     u"#010203", u"blue", u"#0f0",    u"green",
          u"#123456", u"#654321", u"#102030", u"red",     u"#abc",    u"blue"}) {
        // One object writes the whole sequence, while the expected text is worked out anew from
        // the colour each time. The list holds a paint twice in a row, paints that return after a
        // few others, and both "none" and the empty string, which must not be mixed up.
        std::string written;
        paints.Append(written, paint);
        std::string expected;
        AppendColor(expected, ParseColor(Narrow(paint)), "rg\n");
        EXPECT_EQ(written, expected) << Narrow(paint);
    }
    std::string written;
    for (int time = 0; time < 2; ++time) {  // A paint that cannot be read is not kept.
        // Were the unreadable paint kept at the first attempt, the second would find it and write
        // something instead of throwing.
        EXPECT_THROW(paints.Append(written, u"#zz0000"), vk::exception);
    }
    EXPECT_EQ(written, "");
}

TEST(Paint, StrokesNothingWithoutAStrokeOrAWidth) {
    // An opaque ground in one colour, so that a single stray pixel of a stroke shows up in the
    // count.
    const std::string ground = "<rect width='4000' height='4000' fill='#000080'/>";
    // DrawSquare gives 20 twips to a pixel, so y = 2010 runs through the middle of a row of pixels
    // and y = 2000 along the edge between two. Even the thinnest line would be seen at one of
    // them. The width of 0 comes as an attribute, as a style with a unit, and from a sheet.
    for (const std::string shape : {
             "<line x1='0' y1='2010' x2='4000' y2='2010'/>",
             "<line x1='0' y1='2000' x2='4000' y2='2000' stroke='none' stroke-width='400' fill='red'/>",
             "<line x2='4000' y2='4000' stroke='red' stroke-width='0'/>",
             "<circle cx='2000' cy='2000' r='1000' fill='none' stroke='red' style='stroke-width: 0px'/>",
             "<style>.z{stroke-width:0}</style><rect class='z' width='3000' height='3000' fill='none' stroke='red'/>",
         }) {
        EXPECT_EQ(PixelsNotOf(DrawSquare(ground + shape), {0, 0, 128}), 0) << shape;
    }
}

TEST(Paint, SetsOpacityAndResetsWhatAnAncestorSet) {
    // The number in a state's name is the opacity times 255, cut off: .5 gives 127 and .8 gives
    // 204. Values are first held between 0 and 1, and full opacity is written only where an
    // ancestor set something else. An element's opacity replaces its group's instead of being
    // multiplied with it. An opacity of 1 lifts the group's 0 but leaves the element's own
    // fill-opacity of .5 in force, while a fill-opacity of 1 alone does not lift it.
    ExpectLines(
        {" gs"},
        {
            {"<rect fill-opacity='1' opacity='2' stroke-opacity=''/>", ""},
            {"<rect opacity='.8' fill-opacity='.5' stroke-opacity='-1'/>",
             "/GSAStroke0 gs|/GSAFill127 gs|/GSAFill204 gs|/GSAStroke204 gs|"},
            {"<g fill-opacity='.5'><g fill-opacity='1'><rect/></g><rect/></g>",
             "/GSAFill127 gs|/GSAFill255 gs|/GSAFill127 gs|"},
            {"<g opacity='0'><rect opacity='1'/></g>", "/GSAFill0 gs|/GSAStroke0 gs|/GSAFill255 gs|/GSAStroke255 gs|"},
            {"<g opacity='0'><rect opacity='1' fill-opacity='.5'/></g>",
             "/GSAFill0 gs|/GSAStroke0 gs|/GSAFill127 gs|/GSAStroke255 gs|"},
            {"<g opacity='0' stroke-opacity='1'><rect fill-opacity='1'/></g>", "/GSAFill0 gs|/GSAStroke0 gs|"},
        });
    Request archive;
    // For an archive page no opacity is written, neither the group's nor the reset.
    archive.pdfa = true;
    EXPECT_THAT(Operators("<g opacity='.5'><rect opacity='1'/></g>", archive), Not(HasSubstr(" gs")));
}

TEST(Paint, SetsDashesAndResetsWhatAnAncestorSet) {
    // Lengths are divided by 20 and lose their sign: 5 and -3 give 0.25 and 0.15. An inch is 96
    // units here, so 1in gives 4.8. "none" writes nothing by itself, but under a dashed ancestor
    // it has to write an empty array, or the ancestor's dashes would stay in force. Dashes whose
    // lengths are all 0 are treated in the same way.
    ExpectLines(
        {" d"},
        {
            {"<rect stroke-dasharray='5, -3' stroke-dashoffset='2'/>", "[0.250000 0.150000 ] 0.100000 d|"},
            {"<rect style='stroke-dasharray: 5 1in'/>", "[0.250000 4.800000 ] 0.000000 d|"},
            {"<rect stroke-dasharray='none'/>", ""},
            {"<g stroke-dasharray='20'><g stroke-dasharray='none'><rect/></g></g>",
             "[1.000000 ] 0.000000 d|[] 0.000000 d|"},
            // No dash has a length, which PDF forbids; SVG draws the line solid.
            {"<rect stroke-dasharray='0'/><rect stroke-dasharray='0 0' stroke-dashoffset='3'/>", ""},
            {"<g stroke-dasharray='20'><rect stroke-dasharray='0, 0%'/></g>", "[1.000000 ] 0.000000 d|[] 0.000000 d|"},
        });
}

// Children that declare no paint, or only a fill, share what the first of them writes.
TEST(Paint, WritesForEachSiblingWhatItWouldWriteAlone) {
    // Keeps just the lines that set paint: states, colours, dashes, caps, joins and widths.
    const auto paint = [](const std::string& body) {
        return LinesEndingIn(Operators(body), {" gs", " rg", " RG", " d", " J", " j", " w"});
    };
    struct SiblingsCase {
        std::string opening;  // Of the parent, which the children close.
        std::vector<std::string> children;
    };
    // The rows alternate plain children with ones that change a single property, so that sharing
    // has to stop and start again. In the second row the stroke width is a percentage, which
    // depends on the viewBox: children that declare no paint can still need different widths.
    for (const auto& [opening, children] : std::vector<SiblingsCase>{
             {"<g stroke='#00f' stroke-dasharray='5'>",
              {"<rect fill='#f00'/>", "<rect/>", "<rect fill='#0f0'/>", "<rect/>"}},
             {"<g stroke='#000' stroke-width='10%'>",
              {"<rect/>", "<rect viewBox='0 0 100 100'/>", "<rect viewBox='0 0 100 50'/>", "<rect/>"}},
             {"<g fill-opacity='.5' stroke='red'>", {"<rect/>", "<rect/>", "<rect fill='blue'/>", "<rect/>"}},
             {"<g opacity='.5'>", {"<rect/>", "<rect opacity='1'/>", "<rect/>"}},
             {"<g stroke-dasharray='4'>",
              {"<rect stroke-dasharray='none'/>", "<rect/>", "<rect stroke-dasharray='none'/>"}},
             {"<style>.c{stroke:#0f0}</style><g stroke-linecap='round'>",
              {"<rect class='c'/>", "<rect/>", "<rect style='fill:red'/>", "<rect class='c'/>", "<rect/>"}},
         }) {
        // What the parent writes without children is the common beginning of every export below.
        const std::string parent = paint(opening + "</g>");
        std::string alone = parent;
        std::string all;
        for (const std::string& child : children) {
            // Exported alone, a child repeats the parent's lines; cutting them off leaves the
            // child's own part. The parts joined in order must equal what the siblings write
            // together, so sharing may not drop or add a line.
            alone += paint(opening + child + "</g>").substr(parent.size());
            all += child;
        }
        EXPECT_EQ(paint(opening + all + "</g>"), alone) << opening;
    }
}

TEST(Paint, KeepsAStrokeFromScaling) {
    const std::string effect = " transform='scale(5)' vector-effect='non-scaling-stroke'/>";
    // PDF scales the pen along with the path. So the group's scale of 2 is undone by its inverse,
    // 0.5, before the path, and the points are multiplied beforehand instead. The rect of 20 twips
    // is 1 point wide and reaches 5 after its own scale of 5. It is written as lines rather than
    // "re", because a transform may turn or skew it.
    ExpectLines({" cm", "S", "h"},
                {
                    {"<g transform='scale(2)'><line x2='20' stroke='red'" + effect + "</g>",
                     "2 0 0 2 0 0 cm|0.5 0 0 0.5 0 0 cm|0.000000 0.000000 m 2.000000 0.000000 l S|"},
                    {"<rect width='20' height='20'" + effect,
                     "0.000000 0.000000 m 0.000000 5.000000 l 5.000000 5.000000 l 5.000000 0.000000 l h|"},
                });
}

TEST(Clip, JoinsTheOutlinesOfItsChildren) {
    // Inside a clipPath a use counts only with the "#" before the id, its x is ignored, and a
    // group adds no outline; so "one" holds a single rect. In "two" xlink:href is taken before
    // href. The loop refers to itself both as a clip and through a use.
    const std::string defs = R"svg(<defs>
        <rect id="r" width="20"/>
        <clipPath id="one"><use href="#r" x="99"/><use href="r"/><g><rect/></g></clipPath>
        <clipPath id="two"><rect width="40" clip-rule="evenodd"/><use href="#one" xlink:href="#r"/></clipPath>
        <clipPath id="nested" clip-path="url(#one)"><rect width="60" style="clip-rule:evenodd"/></clipPath>
        <clipPath id="loop" clip-path="url(#loop)"><use id="u" href="#u"/><use href="#r"/></clipPath></defs>)svg";
    const auto rect = [](int width) { return "0.000000 0.000000 " + std::to_string(width) + ".000000 0.000000 re|"; };
    // The outlines of all children form one path, and a single child with an even-odd clip-rule
    // attribute makes it "W*"; the rule given by a style leaves "W". A clip that is itself clipped
    // writes the outer one first, as PDF intersects one clip after the other. The loop is cut at
    // its second visit and still clips once. A url without its closing bracket names no clip.
    ExpectLines({" re", " n"}, {
                                   {defs + "<g clip-path='one'/>", rect(1) + "W n|"},
                                   {defs + "<g clip-path='url(#two)'/>", rect(2) + rect(1) + "W* n|"},
                                   {defs + "<g clip-path='url(#nested)'/>", rect(1) + "W n|" + rect(3) + "W n|"},
                                   {defs + "<g clip-path='url(#loop)'/>", rect(1) + "W n|"},
                                   {defs + "<g clip-path='url(#one'/><g clip-path='url(#'/>", ""},
                               });
}

// Readers ignore a clip without a path, and would draw everything.
TEST(Clip, ToNoOutlineHidesAllThatItClips) {
    // Each of these has children or data, yet yields no outline: text, a reference without "#" or
    // to nothing, a path without a first move, a polygon with half a point, a group. "nested" does
    // have one, but its own clip is empty.
    const std::string defs = R"svg(<defs><rect id="r" width="4000" height="4000"/>
        <clipPath id="empty"/><clipPath id="words">words<text>words</text></clipPath>
        <clipPath id="broken"><use href="r"/><use href="#none"/><path d="L0 0 H4000 V4000"/><polygon points="5"/>
          <path/><g><rect width="4000" height="4000"/></g></clipPath>
        <clipPath id="odd"><path d="Z" clip-rule="evenodd"/></clipPath>
        <clipPath id="nested" clip-path="url(#empty)"><use href="#r"/></clipPath></defs>)svg";
    for (const std::string clip : {"empty", "words", "broken", "odd", "nested"}) {
        std::string body = defs;
        body.append("<rect width='4000' height='4000' fill='red' clip-path='url(#").append(clip).append(")'/>");
        // Poppler lets the one pixel at the corner of an empty rectangle through.
        EXPECT_LE(PixelsNotOf(DrawSquare(body), {255, 255, 255}), 1) << clip;
    }
    // A rectangle without size stands in for the missing path, so that "W" has something to
    // intersect with. It keeps the clip's rule, as "W*" shows, and in the nested case the larger
    // outline that follows cannot widen it again.
    ExpectLines({" re", " n"}, {
                                   {defs + "<g clip-path='url(#empty)'/>", "0 0 0 0 re|W n|"},
                                   {defs + "<g clip-path='url(#odd)'/>", "0 0 0 0 re|W* n|"},
                                   {defs + "<g clip-path='url(#nested)'/>",
                                    "0 0 0 0 re|W n|0.000000 0.000000 200.000000 200.000000 re|W n|"},
                               });
}

TEST(Clip, WritesTheElementsTransformOnce) {
    // The clip lies in the coordinates of the element that it clips, so the matrix (140 / 20 = 7)
    // has to come before it. Written a second time for the content, it would move the drawing by
    // 14. Each kind of element here may carry both attributes.
    for (const std::string name : {"g", "use", "rect", "use imageID='1'"}) {
        const std::string operators = Operators("<defs><clipPath id='c'><rect/></clipPath></defs><" + name +
                                                " clip-path='url(#c)' transform='translate(140)'/>");
        EXPECT_EQ(LinesEndingIn(operators, {" 7 0 cm", "W n"}), "1 0 0 1 7 0 cm|W n|") << name;
    }
}

TEST(Use, FitsASymbolIntoItsBox) {
    const std::string symbols =
        "<symbol id='s' viewBox='20 0 100 100'/><symbol id='flat' viewBox='0 0 100 0'><rect/></symbol>";
    // A box of 100 by 100 goes into 400 by 200 at the smaller scale, 2. Its drawing is then 200
    // wide, and half of the spare 200 is 100 twips, or 5 points. The viewBox starts at 20, which
    // takes off 20 * 2 / 20 = 2, leaving the offset of 3. Without a size the symbol takes that of
    // its viewBox, 5 points. A viewBox without height cannot be fitted, so not even its rect is
    // drawn.
    ExpectLines({" cm", " re"}, {
                                    {symbols + "<use href='#s' x='20' width='400' height='200'/>",
                                     "1 0 0 1 1 0 cm|0 0 20.000000 10.000000 re|2 0 0 2 3 0 cm|"},
                                    {symbols + "<g><use href='#s'/></g>", "0 0 5.000000 5.000000 re|1 0 0 1 -1 0 cm|"},
                                    {symbols + "<use href='#flat' width='400' height='200'/>", ""},
                                });
}

TEST(Use, DrawsNothingForAReferenceThatClosesACycle) {
    const std::string once = "f|";
    // The reference that would enter an element already being drawn is skipped, and the rest of
    // that element still appears. In the last row each of the two uses passes through both groups
    // and meets the rect once.
    ExpectLines({"f"}, {
                           {"<use id='a' href='#a'/>", ""},
                           {"<g id='a'><rect/><use href='#a'/></g>", once},
                           {"<defs><g id='a'><use href='#b'/></g><g id='b'><rect/><use href='#a'/></g></defs>"
                            "<use href='#a'/><use href='#b'/>",
                            once + once},
                       });
}

TEST(Limits, TheDeepestPageFitsASmallStackAndADeeperOneFails) {
    RunOnSmallStack([] {
        // Both depths reach their limit at the same moment: the innermost element is clipped by a
        // chain of 512 clips. That needs the most stack a valid page can ask for.
        const std::string clips = Chain("clipPath", " clip-path='@'><rect/></clipPath>", 512);
        EXPECT_EQ(ResultFor(clips + Repeated("<g>", 510) + "<rect clip-path='e0'/>" + Repeated("</g>", 510)), QD_OK);
        // 510 uses and the one that starts them are accepted; one more fails. For clips the limit
        // lies between 512 and 513. Too deep a page has to end in a result code, not in an
        // overflow of the stack.
        EXPECT_EQ(ResultFor(Chain("use", " href='#@'/>", 510) + "<use href='#e0'/>"), QD_OK);
        EXPECT_EQ(ResultFor(Chain("use", " href='#@'/>", 511) + "<use href='#e0'/>"), QD_FAILURE);
        EXPECT_EQ(ResultFor(Chain("clipPath", " clip-path='@'/>", 513) + "<g clip-path='e0'/>"), QD_FAILURE);
    });
}

TEST(Limits, ReferencesCannotMultiplyWithoutEnd) {
    // The clip and its 999 children make 1000 elements, and 1000 references to it make a million
    // visits from a page of some two thousand elements. That is still accepted; a single use on
    // top of it fails.
    const std::string thousand = "<defs><clipPath id='c'>" + Repeated("<x/>", 999) + "</clipPath><x id='one'/></defs>";
    const std::string million = thousand + Repeated("<x clip-path='c'/>", 1000);
    Request request;
    request.pages = {Page(million), Page("<x id='a'/><use href='#a'/>")};
    EXPECT_EQ(Export(request).result, QD_OK);
    EXPECT_EQ(ResultFor(million + "<use href='#one'/>"), QD_FAILURE);
}

TEST(Rendering, AgreesWithAnSvgRenderer) {
    // Each body gathers one group of features, so that a failure points to its cause. The shapes
    // are large, which keeps differences at the edges small against the area compared.
    for (const char* body : {
             // Arcs and smooth curves.
             R"svg(<g fill="gold" stroke="navy" stroke-width="40">
                <path d="M600 600 a500 300 30 0 0 500 300 z m1200 0 a500 300 30 0 1 500 300 z"/>
                <path d="M600 1600 a500 300 30 1 0 500 300 z m1600 400 a500 300 -40 1 1 500 300 z"/>
                <path d="M3000 300 A10 20 0 0 1 3600 600"/>
                <path d="M200 3000 C300 2500 700 2500 800 3000 S1300 3500 1400 3000 s400 -600 600 0"/>
                <path d="M2200 3400 q200 -600 400 0 t400 0 T3800 3200" fill="none"/></g>)svg",
             // Shapes under nested transforms.
             R"svg(<g transform="translate(2000 2000) rotate(30)" stroke="#a00" stroke-width="30">
                <g transform="scale(1.5 .8) skewX(20)"><rect x="-900" y="-900" width="900" height="600" ry="200"/>
                <ellipse cx="500" rx="300" ry="600" r="5" fill="teal" transform="rotate(45 500 0)"/></g>
                <circle cy="1200" r="10%" fill="hsl(200, 80%, 60%)"/>
                <polygon points="-1800,0 -1000,600 -1300,-300 -1600,600 -800,0" fill-rule="evenodd"/></g>)svg",
             // Dashes, caps and joins.
             R"svg(<g fill="none" stroke="green" stroke-width="160" style="stroke-dasharray: 500 300">
                <line x1="200" y1="400" x2="3800" y2="400" stroke-dashoffset="200" stroke-linecap="round"/>
                <polyline points="300 1800 1200 900 2000 1800" stroke-dasharray="none" stroke-linejoin="bevel"/>
                <rect x="500" y="2300" width="3000" height="1200" stroke-linecap="square"/></g>)svg",
             // Dashes without a length draw the line solid.
             R"svg(<g stroke="maroon" stroke-width="300">
                <line x1="200" y1="400" x2="3800" y2="400" stroke-dasharray="0"/>
                <path d="M200 1200 H3800" stroke-dasharray="0 0"/>
                <path d="M600 3200 L600 3200 M1400 3200 h0" stroke-linecap="round"/>
                <path d="M3000 3200 L3000 3200"/></g>)svg",
             // Opacity.
             R"svg(<rect x="1500" width="1000" height="4000" fill="blue"/><g fill="red" fill-opacity=".4">
                <rect y="200" width="4000" height="800"/><rect y="1200" width="4000" height="800" fill-opacity="1"/></g>
                <rect y="2200" width="4000" height="800" opacity=".7"/>
                <path d="M0 3500 H4000" stroke="lime" stroke-width="500" stroke-opacity=".5"/>)svg",
             // Clips.
             R"svg(<defs><clipPath id="disc"><circle cx="1000" cy="1000" r="900"/></clipPath>
                <clipPath id="bars"><rect width="800" height="2000"/>
                <rect x="1200" width="800" height="2000"/></clipPath></defs>
                <rect width="2000" height="1200" clip-path="url(#disc)"/>
                <g clip-path="url(#bars)" transform="translate(1800 1800)">
                <rect width="4000" height="4000" clip-path="url(#disc)"/></g>)svg",
             // Lines without a stroke, and path data that does not begin with a move, draw nothing.
             R"svg(<rect width="4000" height="4000" fill="navy"/>
                <line x1="0" y1="400" x2="4000" y2="400" stroke-width="300"/>
                <path d="L0 0 M0 1000 H4000" stroke="yellow" stroke-width="300"/>
                <path d="Z M0 2000 H4000" stroke="yellow" stroke-width="300"/><polyline points="5" stroke="yellow"/>
                <path d="M0 3000 H4000 Z Z" stroke="yellow" stroke-width="300"/>)svg",
             // Nested viewports stand at their place, and fit their viewBox into their size.
             R"svg(<svg x="1000" y="500" width="2000" height="2000"><rect width="1000" height="500" fill="red"/>
                <svg x="1000" y="1000" width="1000" height="600" viewBox="0 0 10 10">
                <circle cx="5" cy="5" r="5" fill="green"/></svg></svg>
                <svg y="1800" height="1200" viewBox="0 0 400 100"><path d="M0 0 L400 100 L0 100 z"/></svg>)svg",
             // Symbols.
             R"svg(<symbol id="s" viewBox="10 10 100 100"><circle cx="50" cy="70" r="40"/></symbol>
                <use href="#s" x="200" y="200" width="3000" height="1200" fill="purple"/>
                <use href="#s" x="200" width="1200" height="2000" transform="translate(1500 1700)"/>)svg",
         }) {
        ExpectDrawnAsSvg(body);
    }
}

// As SVG draws them, though rsvg-convert does not: a square around the point, upright.
TEST(Rendering, SquaresOffASubpathWithoutALength) {
    // With a stroke 300 wide, a square cap reaches 150 to each side of the point. The point at 600
    // 2200 thus becomes a square of 300 from 450 2050, and the other corners follow in the same
    // way.
    std::string squares;
    for (const char* corner : {"450 2050", "1250 2050", "2050 2050", "2050 3050"}) {
        squares += "<path d='M" + std::string(corner) + " h300 v300 h-300 z' fill='maroon'/>";
    }
    // The last subpath has a length, so the reference strokes it as it is. It shows that the
    // points before it do not disturb an ordinary line in the same path.
    ExpectDrawnAsSvg(R"svg(<g stroke="maroon" stroke-width="300" stroke-linecap="square">
                        <path d="M600 2200 L600 2200 M1400 2200 Z M2200 2200 l0 0 0 0 M2800 2000 L3600 2400"/>
                        <line x1="2200" y1="3200" x2="2200" y2="3200"/></g>)svg",
                     squares + R"(<path d="M2800 2000 L3600 2400" stroke="maroon" stroke-width="300"
                                        stroke-linecap="square"/>)");
}

// A drawing looks the same when groups that change nothing push it past the depth at which states are no longer saved.
TEST(Rendering, DrawsTheSameBeyondTheDeepestSavedState) {
    std::string drawing = "<defs><clipPath id='round'><circle cx='1800' cy='1800' r='1700'/></clipPath></defs>";
    std::string after;
    // Each level changes transform, clip, colour and width, and every fourth one dashes and
    // opacity too, so a state restored wrongly would show in what follows it. Twelve levels alone
    // stay within the depth at which states are saved.
    for (int level = 0; level < 12; ++level) {
        const std::string x = std::to_string(level * 100);
        const std::string opacity = "." + std::to_string(9 - level / 2);
        drawing.append("<g transform='rotate(3 2000 2000)' clip-path='url(#round)' stroke='")
            .append(level % 2 == 0 ? "navy" : "red")
            .append("' stroke-width='")
            .append(std::to_string(20 + level * 5))
            .append(level % 4 == 0 ? "' stroke-dasharray='60 40' opacity='" + opacity : "")
            .append("'><line x1='")
            .append(x)
            .append("' y1='200' x2='")
            .append(x)
            .append("' y2='1400'/><rect x='")
            .append(x)
            .append("' y='1500' width='80' height='80' fill-opacity='.2' stroke-dasharray='10 10' stroke-width='9'/>")
            .append("<text x='")
            .append(x)
            .append("' y='1600' font-family='Liberation Sans' font-size='200' font-weight='bold'>")
            .append(x)
            .append("</text>");
        // Inserted at the front, because the innermost group closes first. Every piece draws a
        // rect and a line in its own group's state before it closes that group.
        after.insert(0, std::string("<rect x='")
                            .append(x)
                            .append("' y='2000' width='60' height='1200' fill='teal'/><line x1='")
                            .append(x)
                            .append("' y1='3300' x2='")
                            .append(x)
                            .append("' y2='3900'/></g>"));
    }
    drawing.append("<rect width='4000' height='4000' fill='gold' fill-opacity='.3'/>").append(after);
    const Bitmap shallow = DrawSquare(drawing);
    // 24 plain groups around the 12 make 36 levels. Both bitmaps come from the same renderer, so
    // they must be equal to the last pixel and need no tolerance.
    EXPECT_EQ(Difference(DrawSquare(Repeated("<g>", 24) + drawing + Repeated("</g>", 24)), shallow), 0);
}

// Readers keep 28 graphics states at most. Deeper groups still leave each sibling after them in their parent's state:
// its transform, clip and paint.
TEST(Rendering, DrawsGroupsOfAnyDepthAsAnSvgRenderer) {
    const std::string clips = "<defs><clipPath id='box'><rect width='3700' height='3700'/></clipPath></defs>";
    std::string nested;
    std::string after;
    // 45 levels go well past the 28 that readers keep. Each level moves the drawing by 40 and 30
    // and clips it with the box at its new place, so the shifts and clips add up.
    for (int level = 0; level < 45; ++level) {
        const std::string x = std::to_string(level * 60);
        nested += "<g transform='translate(40 30)' clip-path='url(#box)' fill='" +
                  std::string(level % 2 == 0 ? "navy" : "teal") + "'><rect x='" + x + "' width='50' height='300'/>";
        // The heights differ from level to level and the fills alternate, so a rect drawn in the
        // state of a neighbouring level would not match the reference.
        after.insert(0,
                     "<rect x='" + x + "' y='3400' width='40' height='" + std::to_string(200 + level * 4) + "'/></g>");
    }
    ExpectDrawnAsSvg(clips + nested + "<rect width='300' height='300' fill='gold'/>" + after);
}

}  // namespace
}  // namespace qd::test
