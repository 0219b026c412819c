/*
 * Checks how links and bookmarks in the page markup become annotations, actions, destinations and
 * structure elements of a PDF. The helpers build small pieces of markup; each test exports them
 * with the settings of a Request, reads the PDF back and compares one entry at a time over the
 * annotations of a page. The expected lists follow the order of the annotations, so moving a link
 * in the markup means moving its value in each list.
 */
#include <gmock/gmock.h>

#include "document/tagged_pages.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The arguments go into the markup unescaped, so an apostrophe in the target would end its
// attribute early. The description has a letter beyond ASCII, so checks of /Contents cover its
// encoding too.
std::string Link(std::string_view type, std::string_view target, std::string_view content = Text("here")) {
    return "<a linkType='FT_" + std::string(type) + "LINK' description='Über' targetName='" + std::string(target) +
           "'>" + std::string(content) + "</a>";
}

std::string Bookmark(std::string_view name, std::string_view position) {
    return "<target name='" + std::string(name) + "' position='" + std::string(position) + "'/>";
}

// Every character is 12 points wide. The font reaches 16.65 points above the baseline and 6 below it.
std::string Line(int x, int y, std::string_view text) {
    // Positions and sizes are in twentieths of a point: font size 400 is 20 points, and x 8000 is
    // 400 points.
    return "<text font-family='Liberation Mono' font-size='400' x='" + std::to_string(x) + "' y='" + std::to_string(y) +
           "'>" + std::string(text) + "</text>";
}

// One entry of each of a page's annotations, in PDF syntax.
std::vector<std::string> Entries(const PdfReader& pdf, const std::string& path, int page = 1) {
    std::vector<std::string> entries;
    for (const QPDFObjectHandle& annotation : At(pdf.Page(page), "/Annots").getArrayAsVector()) {
        QPDFObjectHandle entry = At(annotation, path);
        // An annotation without the entry adds "null" rather than nothing, which keeps the list
        // aligned with the annotations.
        entries.push_back(entry.isString() ? entry.getUTF8Value() : entry.unparse());
    }
    return entries;
}

TEST(Links, EachKindOfTargetGetsItsAction) {
    const Exported exported =
        ExportPage(Link("EXTERNAL", "https://example.org/a b/ü") + Link("EXTERNAL", R"(C:\docs\x.pdf#chap)") +
                   Link("EXTERNAL", R"(C:\docs\x.pdf)") + Link("EXTERNAL", R"(C:\tools\a.exe)"));
    const PdfReader pdf = exported.Read();
    EXPECT_THAT(Entries(pdf, "/A/S"), ElementsAre("/URI", "/GoToR", "/GoToR", "/Launch"));
    EXPECT_THAT(Entries(pdf, "/A/F/F"), ElementsAre("null", "/C/docs/x.pdf", "/C/docs/x.pdf", "/C/tools/a.exe"));
    // The fragment becomes a named destination, and the same file without one opens at its first
    // page.
    EXPECT_THAT(Entries(pdf, "/A/D"), ElementsAre("null", "chap", "[ 0 /XYZ null null null ]", "null"));
    // Three links lead to files but to only two different ones, so both links to x.pdf share one
    // specification.
    EXPECT_EQ(pdf.FindAll("/Type", "/Filespec").size(), 2);
    EXPECT_THAT(RunOn(exported.pdf, {"pdfinfo", "-url", "@"}), HasSubstr("https://example.org/a%20b/%C3%BC"));
    EXPECT_TRUE(At(pdf.Catalog(), "/AcroForm").isNull());
}

TEST(Links, OnlyAWebBaseGoesIntoTheCatalog) {
    Request request;
    // The query is dropped, the space is escaped and a slash is added, which leaves a.html as the
    // relative target.
    request.base = u"https://example.org/my docs?x";
    const PdfReader web = ExportPage(Link("EXTERNAL", "https://example.org/my docs/a.html"), request).Read();
    EXPECT_EQ(At(web.Catalog(), "/URI/Base").getStringValue(), "https://example.org/my%20docs/");
    EXPECT_THAT(Entries(web, "/A/URI"), ElementsAre("a.html"));

    // A lone surrogate has no UTF-8 form. It becomes U+FFFD, whose bytes EF BF BD are then
    // escaped.
    request.base = u"https://example.org/a" + std::u16string(1, 0xDC00) + u"b";
    const PdfReader unpaired = ExportPage("", request).Read();
    EXPECT_EQ(At(unpaired.Catalog(), "/URI/Base").getStringValue(), "https://example.org/a%EF%BF%BDb/");

    // A local folder still shortens the targets below it, though the catalog gets no base.
    request.base = uR"(C:\docs)";
    const PdfReader local = ExportPage(Link("EXTERNAL", R"(C:\docs\x.pdf)"), request).Read();
    EXPECT_TRUE(At(local.Catalog(), "/URI").isNull());
    EXPECT_THAT(Entries(local, "/A/F/F"), ElementsAre("x.pdf"));
}

TEST(Links, EveryRunIsAnAreaWithTheSameActionAcrossLinesAndPages) {
    constexpr std::string_view kTarget = R"(C:\docs\x.pdf#chap)";
    Request request;
    // Five letters of 12 points make the first area run from 400 to 460, and the space after it
    // has its own area up to 472. The text outside the link gets none.
    request.pages = {
        Page(Link("EXTERNAL", kTarget, Line(8000, 2000, "first") + Line(9200, 2000, " ") + Line(1000, 2500, "2nd")) +
             Line(4000, 2500, "plain")),
        Page(Link("EXTERNAL", kTarget, Line(1000, 1000, "last")))};
    const PdfReader pdf = ExportOk(request).Read();
    EXPECT_THAT(Entries(pdf, "/Rect"), ElementsAre("[ 400 735 460 758 ]", "[ 460 741 472 758 ]", "[ 50 710 86 733 ]"));
    EXPECT_THAT(Entries(pdf, "/Rect", 2), ElementsAre("[ 50 785 98 808 ]"));
    for (const int page : {1, 2}) {
        EXPECT_THAT(Entries(pdf, "/A/F/F", page), testing::Each("/C/docs/x.pdf"));
        EXPECT_THAT(Entries(pdf, "/A/D", page), testing::Each("chap"));
    }
}

TEST(Links, AnInternalLinkLeadsToTheFirstBookmarkOfItsName) {
    Request request;
    // The first "end" counts: x 1000 is 50 points, and y 2000 is 100 points below the top edge, at
    // 741. The position of "far" lies off the page and is brought back to 0 0.
    request.pages = {Page(Link("INTERNAL", "end") + Link("INTERNAL", "far")),
                     Page(Bookmark("end", "1000 2000") + Bookmark("end", "0 0") + Bookmark("far", "-5 99999"))};
    const PdfReader pdf = ExportOk(request).Read();
    const std::string page = "[ " + pdf.Page(2).unparse();
    EXPECT_THAT(Entries(pdf, "/Dest"), ElementsAre(page + " /XYZ 50 741 null ]", page + " /XYZ 0 0 null ]"));

    // With a password, the link holds the destination's name instead of page and position, so
    // pdfinfo is used to see that the name resolves to the same place.
    request.userPassword = u"secret";
    const Exported encrypted = ExportOk(request);
    EXPECT_THAT(Entries(encrypted.Read(), "/Dest"), ElementsAre("end", "far"));
    EXPECT_THAT(RunOn(encrypted.pdf, {"pdfinfo", "-upw", "secret", "-dests", "@"}),
                testing::ContainsRegex(R"(2 \[ XYZ +50 +741 +null +\] "end")"));
}

TEST(Links, OnlyThoseThatLeadSomewhereAreAnnotationsAndEachHasItsOwnElement) {
    Request request;
    request.structure = "{}";
    request.pdfa = true;
    // In order: a bookmark that does not exist, an unknown type, a program, which PDF/A may not
    // launch, an empty target, no content, and text that ends 33 points left of the page.
    const std::string useless = Link("INTERNAL", "missing", Text("a")) + Link("OTHER", "https://h/", Text("b")) +
                                Link("EXTERNAL", R"(C:\a.exe)", Text("c")) + Link("EXTERNAL", "", Text("d")) +
                                Link("EXTERNAL", "https://h/", "") + Link("EXTERNAL", "https://h/", Line(-900, 0, "e"));
    // Two runs, hence two annotations with the same address.
    const std::string good = Link("EXTERNAL", "https://example.org/", Text("f") + Text("g"));
    const std::string inFooter = Paragraph(0, Text("artifact") + Link("EXTERNAL", "mailto:a@b", Text("h")), 0, -1);
    const PdfReader pdf = ExportPage(inFooter + Paragraph(1, useless + good), request).Read();

    EXPECT_THAT(Entries(pdf, "/A/URI"), ElementsAre("mailto:a@b", "https://example.org/", "https://example.org/"));
    EXPECT_THAT(Entries(pdf, "/Contents"), testing::Each("Über"));
    // 4 is the print flag, which PDF/A requires.
    EXPECT_THAT(Entries(pdf, "/F"), testing::Each("4"));
    for (QPDFObjectHandle annotation : At(pdf.Page(), "/Annots").getArrayAsVector()) {
        const QPDFObjectHandle element = ElementOf(pdf, annotation);
        EXPECT_EQ(At(element, "/S").unparse(), "/Link");
        EXPECT_EQ(At(element, "/K/0/Type").unparse(), "/MCR");
        // Each element points back to its own annotation, so no two annotations can share one.
        EXPECT_EQ(At(element, "/K/1/Obj").unparse(), annotation.unparse());
    }
}

TEST(Links, ALinkInsideAPictureHasAnElementWithoutMarkedContent) {
    const std::string picture = "<defs><symbol id='s' viewBox='0 0 4000 4000'>" + Link("EXTERNAL", "https://h/") +
                                "</symbol></defs><use href='#s' imageID='1' width='4000' height='4000'/>";
    const PdfReader pdf = ExportTagged("<g>" + picture + "</g>").Read();
    const QPDFObjectHandle element = ElementOf(pdf, At(pdf.Page(), "/Annots/0"));
    EXPECT_EQ(At(element, "/S").unparse(), "/Link");
    // The object reference comes first here, where a link in the page's own text has its marked
    // content.
    EXPECT_EQ(At(element, "/K/0/Type").unparse(), "/OBJR");
}

// In PDF/A-3, a file specification dictionary would have to be one of the document's own associated files.
TEST(Links, LeadToAnotherFileByAStringInPDFA3) {
    Request request;
    request.pdfa = true;
    request.structure = "{}";
    const PdfReader pdf = ExportPage(Link("EXTERNAL", R"(C:\docs\x.pdf#chap)"), request).Read();
    // The path is the entry itself, not the /F of a dictionary as in the other exports.
    EXPECT_THAT(Entries(pdf, "/A/F"), ElementsAre("/C/docs/x.pdf"));
    EXPECT_THAT(Entries(pdf, "/A/D"), ElementsAre("chap"));
    EXPECT_TRUE(pdf.FindAll("/Type", "/Filespec").empty());
}

// Assistive technology reads out what a tagged link says of itself.
TEST(Links, WithoutADescriptionAreDescribedByTheirTextOrTarget) {
    const std::string covered =
        "<a linkType='FT_EXTERNALLINK' targetName='https://example.org/'>" + Text("  Our\n web  site ") + "</a>";
    // A lone space leaves no text to describe the link, so the target stands in.
    const std::string bare =
        "<a linkType='FT_EXTERNALLINK' targetName='https://example.org/x'>" + Line(1000, 5000, " ") + "</a>";
    const PdfReader tagged = ExportTagged(Paragraph(1, covered + bare)).Read();
    EXPECT_THAT(Entries(tagged, "/Contents"), ElementsAre("Our web site", "https://example.org/x"));
    EXPECT_THAT(Entries(ExportPage(covered).Read(), "/Contents"), ElementsAre("null"));
}

}  // namespace
}  // namespace qd::test
