#include <gmock/gmock.h>

#include <array>
#include <set>
#include <sstream>

#include "document/tagged_pages.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

std::string Label(std::string_view text) {
    return Text(text, "textMeaning='4'");
}

std::string InLanguage(int language, const std::string& content) {
    return "<lan_begin languageID='" + std::to_string(language) + "'/>" + content + "<lan_end/>";
}

// One entry of every structure element of a type, as text.
std::vector<std::string> Entries(const Exported& exported, const std::string& type, const std::string& path) {
    const PdfReader reader = exported.Read();
    std::vector<std::string> values;
    for (const QPDFObjectHandle& element : reader.FindAll("/S", type)) {
        QPDFObjectHandle value = At(element, path);
        values.push_back(value.isString() ? value.getUTF8Value() : value.unparse());
    }
    return values;
}

TEST(TaggedContent, GivesAReportTheTreeThatAReaderExpects) {
    Request request;
    request.structure = R"({
        "language": 1033,
        "sections": [{"first": 1, "last": 6}, {"first": 7, "last": 20}],
        "tables": [{"id": 1, "rows": 2, "columns": 2, "summary": "Totals"}, {"id": 2, "rows": 2, "columns": 1}],
        "cells": [{"table": 1, "first": 8, "last": 8, "header": true}, {"table": 1, "first": 9, "last": 9, "header": true},
                  {"table": 1, "first": 10, "last": 12},
                  {"table": 2, "first": 11, "last": 11, "header": true}, {"table": 2, "first": 12, "last": 12},
                  {"table": 1, "first": 13, "last": 13}],
        "objects": [{"id": 7, "kind": 32768, "alt": "Größe"},
                    {"id": 8, "kind": 32775, "structure": {"objects": [{"id": 9, "kind": 32777, "alt": "A logo"}]}}]})";
    const std::string footer = Paragraph(1, Text("Footer"), 0, -1);
    request.pages = {
        Page(Paragraph(1, Text("Title"), 1) + Paragraph(2, Text("Hello") + InLanguage(0x0407, Text("Hallo"))) +
             ListItem(3, 1, Label("1.") + Text("One")) + ListItem(4, 2, Label("a.") + Text("Inner"))),
        Page(ListItem(5, 1, Label("2.") + InLanguage(0x0407, Text("Zwei"))) + Paragraph(6, "") +
             Paragraph(7, Text("Sums"), 2) + Paragraph(8, Text("Site")) + Paragraph(9, Text("Sum")) +
             Paragraph(10, Text("North")) + Paragraph(11, Text("Head")) + Paragraph(12, Text("Body")) +
             Paragraph(13, Text("42")) + Paragraph(14, "<g transform='translate(0 3000)'>" + Image(7) + "</g>") +
             Paragraph(1, Text("Aside") + Image(9), 0, 8) + footer),
    };
    const Exported report = ExportOk(request);

    EXPECT_EQ(Outline(report),
              "Part(H1(Title) P(Hello Hallo) "
              "L(LI(Lbl(1.) LBody(One L(LI(Lbl(a.) LBody(Inner))))) LI(Lbl(2.) LBody(Zwei)))) "
              "Part(H2(Sums) Table(THead(TR(TH(P(Site)) TH(P(Sum)))) "
              "TBody(TR(TD(P(North) Table(THead(TR(TH(P(Head)))) TBody(TR(TD(P(Body)))))) TD(P(42)))))) "
              "Figure() Div(P(Aside) Figure())");
    using testing::UnorderedElementsAre;
    EXPECT_THAT(Entries(report, "/Figure", "/Alt"), UnorderedElementsAre("Größe", "A logo"));
    EXPECT_THAT(Entries(report, "/Table", "/A/Summary"), UnorderedElementsAre("Totals", "null"));
    EXPECT_THAT(Entries(report, "/Table", "/Alt"), testing::Each("null"));
    EXPECT_THAT(Entries(report, "/TH", "/A/Scope"), testing::Each("/Column"));
    EXPECT_THAT(Entries(report, "/LBody", "/Lang"), UnorderedElementsAre("null", "null", "de-DE"));
    EXPECT_THAT(report.Content(), HasSubstr("/P <</MCID 2/Lang(de-DE)>> \r\nBDC\r\n"));
    EXPECT_THAT(report.pdf,
                AllOf(testing::StartsWith("%PDF-1.7"), HasSubstr("/Lang(en-US)\n"), Not(HasSubstr("/RoleMap"))));
}

TEST(TaggedContent, WritesTheTreeByteForByte) {
    const Exported exported = ExportTagged(Paragraph(1, Text("A"), 1) + "<use x='1440' y='2000'>" + Image(7) + "</use>",
                                           R"({"language": 1031, "objects": [{"id": 7, "kind": 32768}]})");
    const PdfReader reader = exported.Read();
    const int root = At(reader.Catalog(), "/StructTreeRoot").getObjectID();
    // The objects are numbered from the StructTreeRoot: "@2" is the second after it.
    const auto numbered = [&](std::string text) {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            text.replace(at, 2, std::to_string(root + text[at + 1] - '0'));
        }
        return text;
    };
    EXPECT_THAT(exported.pdf,
                HasSubstr(numbered("@0 0 obj\n<<\n/Type/StructTreeRoot\n/K [ @1 0 R]\n/ParentTree @2 0 R\n"
                                   "/ParentTreeNextKey 1\n>>\nendobj\n@3 0 obj\n<<\n/Type/Catalog\n")));
    EXPECT_THAT(exported.pdf, HasSubstr(numbered("/MarkInfo<<\n/Marked true\n>>\n/StructTreeRoot @0 0 R\n/Lang(de-DE)\n"
                                                 "/ViewerPreferences<<\n/DisplayDocTitle true\n>>\n/Metadata ")));
    EXPECT_THAT(
        exported.pdf,
        HasSubstr(numbered("@1 0 obj\n<<\n/Type/StructElem\n/S/Document\n/K[ @4 0 R @5 0 R]\n/P @0 0 R\n>>\nendobj\n"
                           "@4 0 obj\n<<\n/S/H1\n/K[ << /Type /MCR /Pg 3 0 R/MCID 0>>]\n/P @1 0 R\n>>\nendobj\n"
                           "@5 0 obj\n<<\n/S/Figure\n/K[ << /Type /MCR /Pg 3 0 R/MCID 1>>]\n/P @1 0 R\n/Pg 3 0 R\n/A "
                           "@6 0 R\n>>\nendobj\n"
                           "@6 0 obj\n<<\n/O/Layout\n/Placement/Block\n/BBox [72 691 172 742]\n>>\nendobj\n"
                           "@7 0 obj\n[ @4 0 R @5 0 R]\nendobj\n"
                           "@2 0 obj\n<<\n/Nums [ 0 @7 0 R]\n>>\nendobj\n")));
    EXPECT_THAT(exported.pdf, HasSubstr("/StructParents 0\n/Tabs/S/Contents"));
}

TEST(TaggedContent, PlacesParagraphsAndListItems) {
    const auto items = [](std::initializer_list<int> levels) {
        std::string body;
        int number = 0;
        for (const int level : levels) {
            ++number;
            body += ListItem(number, level, Text(std::to_string(number)));
        }
        return body;
    };
    const struct {
        const char* name;
        std::string body;
        const char* outline;
    } rows[] = {
        {"text before any marker", Text("a") + Text("b"), "P(a b)"},
        {"paragraphs are read by number", Paragraph(2, Text("b")) + Paragraph(1, Text("a")), "P(a) P(b)"},
        {"an unknown level keeps the type",
         "<par_begin number='1' textPart='0' structureLevel='3'/>" + Paragraph(2, Text("a"), 12), "H3 H3(a)"},
        {"a frame that was not described", Paragraph(1, Text("a"), 0, 5), "P(a)"},
        {"a paragraph ends the list", items({1}) + Paragraph(2, Text("a")) + ListItem(3, 1, Text("b")),
         "L(LI(LBody(1))) P(a) L(LI(LBody(b)))"},
        {"an item without text holds a list", ListItem(1, 1, Label("-")) + ListItem(2, 2, Text("a")),
         "L(LI(Lbl(-) LBody(L(LI(LBody(a))))))"},
        {"two levels back", items({1, 2, 3, 1, 1}),
         "L(LI(LBody(1 L(LI(LBody(2 L(LI(LBody(3)))))))) LI(LBody(4)) LI(LBody(5)))"},
        {"back to a skipped level", items({1, 3, 2, 1}),
         "L(LI(LBody(1 L(LI(LBody(2))) L(LI(LBody(3))))) LI(LBody(4)))"},
        {"back past the first level", items({2, 1, 2}), "L(LI(LBody(1))) L(LI(LBody(2 L(LI(LBody(3))))))"},
        {"only a later paragraph changes the level", items({1}) + ListItem(1, 2, Text("a")), "L(LI(LBody(1 a)))"},
        {"a number that comes again begins a paragraph beside the last",
         Paragraph(1, Text("a")) + Paragraph(1, Text("b")) + Paragraph(1, Text("c")), "P(a) P(b) P(c)"},
        {"numbers that go back leave the list",
         ListItem(1, 1, Text("a")) + ListItem(2, 1, Text("b")) + Paragraph(1, Text("c")),
         "L(LI(LBody(a)) LI(LBody(b))) P(c)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Outline(ExportTagged(row.body)), row.outline) << row.name;
    }
}

// A host that numbers the paragraphs of each page from 1. Placing one would cost more on every page if each went inside
// the last.
TEST(TaggedContent, GivesEachParagraphOfARepeatedNumberItsOwnPlace) {
    constexpr int kPages = 2000;
    Request request;
    request.structure = R"({"sections": [{"first": 1, "last": 2}]})";
    for (int page = 0; page < kPages; ++page) {
        request.pages.push_back(Page(Paragraph(1, Text("a")) + Paragraph(2, Text("b"))));
    }
    const Exported exported = ExportOk(request);
    const PdfReader reader = exported.Read();
    const std::vector<QPDFObjectHandle> paragraphs = reader.FindAll("/S", "/P");
    ASSERT_EQ(paragraphs.size(), 2 * kPages);
    std::set<std::string> texts;  // Each its page's own.
    for (const QPDFObjectHandle& paragraph : paragraphs) {
        ASSERT_EQ(At(paragraph, "/P/S").unparse(), "/Part");
        ASSERT_EQ(At(paragraph, "/K").getArrayNItems(), 1);
        texts.insert(At(paragraph, "/K").unparse());
    }
    EXPECT_EQ(texts.size(), paragraphs.size());
}

TEST(TaggedContent, MapsTheDeepHeadingsInUseToH6) {
    const Exported exported =
        ExportTagged(Paragraph(1, Text("a"), 6) + Paragraph(2, Text("b"), 10) + Paragraph(1, Text("c"), 7, 8),
                     R"({"objects": [{"id": 8, "kind": 32775}]})");
    EXPECT_EQ(At(exported.Read().Catalog(), "/StructTreeRoot/RoleMap").unparse(), "<< /H10 /H6 /H7 /H6 >>");
    EXPECT_THAT(exported.Content(), HasSubstr("/H10 <</MCID 1>> \r\nBDC\r\n"));
}

// The operators that paint, each with the tag of the marked content around it.
std::string Painting(const std::string& content) {
    std::istringstream words(content);
    std::string painting;
    std::string tag;
    for (std::string word; words >> word;) {
        if (word == "/Artifact" || word == "/P" || word == "/Figure") {
            tag = word;
        } else if (word == "EMC") {
            tag.clear();
        } else if (word == "f" || word == "S" || word == "TJ" || word == "Do") {
            painting.append(word).append(tag).append(" ");
        }
    }
    return painting;
}

TEST(TaggedContent, MarksEverythingOnThePageAndNothingInAPicture) {
    const std::string shapes = "<rect width='90' height='90'/><line x2='90' stroke='red'/>";
    const std::string body = "<defs><g id='drawing' width='2000' height='1000'>" + shapes + Text("a") + "</g></defs>" +
                             shapes + Paragraph(1, Text("b")) + Paragraph(2, Text("c"), 0, -1) + Image(7) + Image(1) +
                             "<use href='#drawing' imageID='8' transform='translate(1440 2000)'/>"
                             "<use href='#drawing' imageID='2'/>";
    Request request;
    request.background = 0xEEEEEE;
    EXPECT_EQ(Painting(ExportPage(body, request).Content()), "f f S TJ TJ Do Do Do Do ");

    request.structure = R"({"objects": [{"id": 7, "kind": 32768}, {"id": 8, "kind": 32768}]})";
    const Exported tagged = ExportPage(body, request);
    EXPECT_EQ(Painting(tagged.Content()),
              "f/Artifact f/Artifact S/Artifact TJ/P TJ/Artifact Do/Figure Do/Artifact Do/Figure Do/Artifact ");
    EXPECT_THAT(Entries(tagged, "/Figure", "/A/BBox"), testing::ElementsAre("[ 0 791 100 842 ]", "[ 72 691 172 742 ]"));
    const PdfReader reader = tagged.Read();
    EXPECT_EQ(Painting(StreamData(reader.FindAll("/Subtype", "/Form").at(0))), "f S TJ ");
}

// The figure's box, and that the picture fills it: its middle is drawn and just beyond each edge nothing is.
TEST(TaggedContent, BoundsAFigureByWhereItsPictureIsDrawn) {
    const std::string placed = "<image x='1000' y='1000'" + Image(7).substr(6);
    const std::string drawing = "<defs><g id='d' width='2000' height='1000'>" + Image(1) + "</g></defs>";
    const std::pair<std::string, std::array<int, 4>> rows[] = {
        {placed, {50, 741, 150, 792}},
        {"<use x='1440' y='2000'>" + placed + "</use>", {122, 641, 222, 692}},
        {"<g transform='scale(2)'><g transform='translate(500 0)'>" + placed + "</g></g>", {150, 641, 350, 742}},
        {"<g transform='translate(5000 0) rotate(90)'>" + placed + "</g>", {150, 691, 200, 792}},
        {drawing + "<g transform='scale(2)'><use href='#d' imageID='7' transform='translate(1000 1000)'/></g>",
         {100, 641, 300, 742}},
    };
    constexpr int kPageHeight = 842;
    constexpr Rgb kWhite = {255, 255, 255};
    for (const auto& [body, box] : rows) {
        const Exported exported = ExportTagged(body, R"({"objects": [{"id": 7, "kind": 32768}]})");
        ASSERT_EQ(Entries(exported, "/Figure", "/A/BBox"),
                  std::vector<std::string>{"[ " + std::to_string(box[0]) + " " + std::to_string(box[1]) + " " +
                                           std::to_string(box[2]) + " " + std::to_string(box[3]) + " ]"})
            << body;
        const auto [left, bottom, right, top] = box;
        const int x = (left + right) / 2;
        const int y = kPageHeight - (bottom + top) / 2;
        const Bitmap page = RenderPdf(exported.pdf);
        EXPECT_NE(page.At(x, y), kWhite) << body;
        EXPECT_THAT((std::array{page.At(left - 2, y), page.At(right + 1, y), page.At(x, kPageHeight - top - 2),
                                page.At(x, kPageHeight - bottom + 1)}),
                    testing::Each(kWhite))
            << body;
    }
}

TEST(TaggedContent, TakesTheDocumentLanguageFromTheDescriptionOrTheFirstRun) {
    const std::string runs = InLanguage(0, "") + InLanguage(0x0407, "") + InLanguage(0x040C, "");
    const std::tuple<const char*, std::string, const char*> rows[] = {
        {"{}", "", "null"},
        {"{}", runs, "(de-DE)"},
        {R"({"language": 0})", runs, "(de-DE)"},
        {R"({"language": 1033})", runs, "(en-US)"},
        {R"({"language": 30000})", runs, "()"},
    };
    for (const auto& [structure, body, language] : rows) {
        EXPECT_EQ(At(ExportTagged(body, structure).Read().Catalog(), "/Lang").unparse(), language) << structure;
    }
}

TEST(TaggedContent, FailsOnAMarkerThatCannotBeRead) {
    const std::tuple<const char*, const char*, int> rows[] = {
        {"<par_begin textPart='0'/>", "", QD_FAILURE},
        {"<par_begin number='1'/>", "", QD_FAILURE},
        {"<par_begin number='1' textPart='0' listLevel='x'/>", "", QD_FAILURE},
        {"<par_begin number='1' textPart='0'/>", "", QD_OK},
        {"<par_begin number='1' textPart='0'/>", "{}", QD_FAILURE},
        {"<lan_begin/>", "", QD_FAILURE},
        {"<text textMeaning='x'>a</text>", "", QD_OK},
        {"<text textMeaning='x'>a</text>", "{}", QD_FAILURE},
    };
    for (const auto& [body, structure, result] : rows) {
        Request request;
        request.pages = {Page(body)};
        request.structure = structure;
        EXPECT_EQ(Export(request).result, result) << body << structure;
    }
}

TEST(TaggedContent, WritesTheDeepestTreeThatAPageCanMakeOnASmallStack) {
    std::string body;
    for (int i = 0; i < 4200; ++i) {
        body += Paragraph(1, "", 1);
    }
    for (int i = 1; i < 600; ++i) {
        body += ListItem(i, i, "");
    }
    Exported exported;
    RunOnSmallStack([&] { exported = ExportTagged(body + Text("a")); });
    const PdfReader reader = exported.Read();
    EXPECT_EQ(reader.FindAll("/S", "/H1").size(), 4200);
    EXPECT_EQ(reader.FindAll("/S", "/LI").size(), 599);
    EXPECT_EQ(reader.FindAll("/S", "/L").size(), 512);
}

}  // namespace
}  // namespace qd::test
