/*
 * Checks how the structure description that a host hands over becomes the tag tree of the PDF.
 * Layouts are written as JSON and compared with an outline of the exported tree. Limits and bad
 * pointers are given as the C structures themselves, where only the result code counts. A text
 * frame can have a description of its own, so the last test goes after depth, sharing and circles.
 */
#include <gmock/gmock.h>

#include <array>

#include "document/tagged_pages.h"
#include "support/tools.h"

namespace qd::test {
namespace {

// first and last are the numbers of the cell's first and last paragraphs, both included.
std::string Cell(int table, int first, int last, bool header = false) {
    return R"({"table":)" + std::to_string(table) + R"(,"first":)" + std::to_string(first) + R"(,"last":)" +
           std::to_string(last) + R"(,"header":)" + (header ? "true}" : "false}");
}

// Each table is given as its id, rows and columns.
std::string Tables(const std::vector<std::array<uint32_t, 3>>& tables, const std::vector<std::string>& cells) {
    std::string json = R"({"tables":[)";
    for (const auto& [id, rows, columns] : tables) {
        json += R"({"id":)" + std::to_string(id) + R"(,"rows":)" + std::to_string(rows) + R"(,"columns":)" +
                std::to_string(columns) + "},";
    }
    // Turns the comma after the last entry into the closing bracket. Both lists need at least one
    // entry, or the opening bracket would be overwritten.
    json.back() = ']';
    json += R"(,"cells":[)";
    for (const std::string& cell : cells) {
        json += cell + ",";
    }
    json.back() = ']';
    return json + "}";
}

int ResultOf(const StructureDescription* description) {
    Request request;
    request.pages = {Page()};
    // Puts the pointer into the settings as it is, so that an unreadable one reaches the export as
    // well.
    request.adjust = [&](HostExportSettings& settings) { settings.structure = description; };
    return Export(request).result;
}

TEST(StructureDescription, LaysOutSectionsTablesAndObjects) {
    // Paragraphs 2 to 3 lie within 1 to 9, so that section nests. A cell beyond its table's size
    // starts another table of the same id, which is why a table of one cell appears twice. 65536
    // by 65536 is 2^32 cells, which would wrap to 0 in 32 bits, yet the table must not pass for an
    // empty one. Frames come out by id, 8 before 9.
    const struct {
        const char* name;
        std::string structure;
        const char* outline;
    } rows[] = {
        {"nothing", "{}", ""},
        {"sections nest by range", R"({"sections":[{"first":1,"last":9},{"first":10,"last":12},{"first":2,"last":3}]})",
         "Part(Part) Part"},
        {"no head unless the first cell is a header", Tables({{1, 2, 1}}, {Cell(1, 1, 1), Cell(1, 2, 2, true)}),
         "Table(TR(TD) TR(TH))"},
        {"the head ends at the first data row",
         Tables({{1, 4, 1}}, {Cell(1, 1, 1, true), Cell(1, 2, 2, true), Cell(1, 3, 3), Cell(1, 4, 4, true)}),
         "Table(THead(TR(TH) TR(TH)) TBody(TR(TD) TR(TH)))"},
        {"tables in a first and in a last cell",
         Tables({{1, 1, 2}, {2, 1, 1}}, {Cell(1, 1, 2), Cell(2, 2, 2), Cell(1, 3, 4), Cell(2, 3, 3)}),
         "Table(TR(TD(Table(TR(TD))) TD(Table(TR(TD)))))"},
        {"the first table of an id counts", Tables({{1, 1, 1}, {1, 1, 2}}, {Cell(1, 1, 1), Cell(1, 2, 2)}),
         "Table(TR(TD)) Table(TR(TD))"},
        {"tables without rows or columns",
         Tables({{1, 0, 2}, {2, 1, 2}, {3, 2, 0}},
                {Cell(1, 1, 1), Cell(1, 2, 2), Cell(2, 3, 4), Cell(3, 4, 4), Cell(2, 5, 5)}),
         "Table(TR(TD TD))"},
        {"sizes and numbers at their limits", Tables({{1, 65536, 65536}}, {Cell(1, INT32_MAX, INT32_MAX, true)}),
         "Table(THead(TR(TH)) TBody)"},
        {"kinds of object",
         R"({"objects":[{"id":9,"kind":32775,"structure":{"sections":[{}]}}, {"id":8,"kind":32775}, {"kind":32768},
                        {"kind":32777}, {"kind":32792}, {"kind":32784}, {"kind":32785}, {"kind":32769}]})",
         "Figure Figure Form Figure Figure Div Div(Part)"},
        {"a second frame of an id leaves only its objects",
         R"({"objects":[{"id":8,"kind":32775}, {"id":8,"kind":32775,"structure":{"sections":[{}],"objects":[{"kind":32768}]}}]})",
         "Div(Figure)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Outline(ExportTagged("", row.structure)), row.outline) << row.name;
    }
}

// Each row of the table is one paragraph per cell, and "h" stands for a header cell.
TEST(StructureDescription, PutsEveryParagraphInItsOwnCellWhateverTheOrderOfHeaderAndDataRows) {
    // The head takes rows from the top until one begins with a data cell. In the last case "dh"
    // ends it, although its second cell is a header, and the "hh" after it belongs to the body.
    const struct {
        std::vector<std::string> rows;
        const char* outline;
    } tables[] = {
        {{"hh", "dd", "hh", "dd"},
         "Table(THead(TR(TH(P(1)) TH(P(2)))) TBody(TR(TD(P(3)) TD(P(4))) TR(TH(P(5)) TH(P(6))) TR(TD(P(7)) "
         "TD(P(8)))))"},
        {{"dd", "hd", "dd"}, "Table(TR(TD(P(1)) TD(P(2))) TR(TH(P(3)) TD(P(4))) TR(TD(P(5)) TD(P(6))))"},
        {{"hh", "hh", "dh", "hh"},
         "Table(THead(TR(TH(P(1)) TH(P(2))) TR(TH(P(3)) TH(P(4)))) TBody(TR(TD(P(5)) TH(P(6))) TR(TH(P(7)) "
         "TH(P(8)))))"},
    };
    for (const auto& [rows, outline] : tables) {
        std::vector<std::string> cells;
        std::string page;
        for (const std::string& row : rows) {
            for (const char kind : row) {
                // Numbers start at 1 and run on across the rows, so with two columns the third row
                // holds 5 and 6.
                const int number = static_cast<int>(cells.size()) + 1;
                cells.push_back(Cell(1, number, number, kind == 'h'));
                page += Paragraph(number, Text(std::to_string(number)));
            }
        }
        const Exported exported = ExportTagged(page, Tables({{1, static_cast<uint32_t>(rows.size()), 2}}, cells));
        EXPECT_EQ(Outline(exported), outline);
        const PdfReader reader = exported.Read();
        for (const QPDFObjectHandle& row : reader.FindAll("/S", "/TR")) {
            // The direct kids of a row may only be cells, so no paragraph can have landed between
            // them.
            for (const QPDFObjectHandle& kid : At(row, "/K").getArrayAsVector()) {
                EXPECT_THAT(At(kid, "/S").unparse(), testing::AnyOf("/TH", "/TD")) << outline;
            }
        }
    }
}

TEST(StructureDescription, FailsWhenItCannotBeRead) {
    // Not null, so a check for null does not catch it: the failure has to come from reading the
    // address.
    void* const bad = reinterpret_cast<void*>(8);
    const StructureSection section = {};
    const StructureTable table = {.rowCount = 1, .columnCount = 1, .summary = static_cast<const WCHAR*>(bad)};
    // Its table id is 0, like that of the table above. With that table, the summary is the only
    // thing wrong, and without it the cell belongs to no table.
    const StructureCell cell = {};
    const StructureObject figure = {.kind = QD_OBJECT_FIGURE, .alternateText = static_cast<const WCHAR*>(bad)};
    const StructureObject frame = {.kind = QD_OBJECT_TEXT_FRAME};
    const std::pair<const char*, StructureDescription> rows[] = {
        {"null sections", {.sectionCount = 1}},
        {"more sections than there is memory", {.sectionCount = UINT32_MAX, .sections = &section}},
        {"tables", {.tableCount = 1, .tables = static_cast<const StructureTable*>(bad)}},
        {"cells", {.cellCount = 1, .cells = static_cast<const StructureCell*>(bad)}},
        {"objects", {.objectCount = 1, .objects = static_cast<const StructureObject*>(bad)}},
        {"a summary", {.tableCount = 1, .tables = &table, .cellCount = 1, .cells = &cell}},
        {"an alternate text", {.objectCount = 1, .objects = &figure}},
        {"a frame without a description", {.objectCount = 1, .objects = &frame}},
        {"a cell without a table", {.cellCount = 1, .cells = &cell}},
    };
    for (const auto& [name, description] : rows) {
        EXPECT_EQ(ResultOf(&description), QD_FAILURE) << name;
    }
    // Here the description itself cannot be read, rather than something it points to.
    EXPECT_EQ(ResultOf(static_cast<const StructureDescription*>(bad)), QD_FAILURE);
}

// Descriptions of which each has two frames that share the next.
struct NestedFrames {
    // depth must be at least 1, as depth - 1 would wrap around. Both vectors get their full size
    // here because their elements point into each other, and growing either could break that. A
    // copy would still point into the original.
    explicit NestedFrames(size_t depth) : levels(depth), frames(depth - 1) {
        for (uint32_t i = 0; i < frames.size(); ++i) {
            // Both frames lead to the same next level. With 512 levels there are 2^511 ways to the
            // last one, so a reader that walked each of them would not finish.
            frames[i] = {{{.id = 2 * i, .kind = QD_OBJECT_TEXT_FRAME, .structure = &levels[i + 1]},
                          {.id = 2 * i + 1, .kind = QD_OBJECT_TEXT_FRAME, .structure = &levels[i + 1]}}};
            // The loop stops before the last level, which stays empty for a test to fill.
            levels[i] = {.objectCount = 2, .objects = frames[i].data()};
        }
    }

    std::vector<StructureDescription> levels;
    std::vector<std::array<StructureObject, 2>> frames;
};

TEST(StructureDescription, Nests512DeepOnASmallStackAndNoDeeper) {
    const StructureTable tables[] = {{.id = 0, .rowCount = 1, .columnCount = 2},
                                     {.id = 1, .rowCount = 1, .columnCount = 2}};
    std::vector<StructureCell> cells(513);
    for (uint32_t i = 0; i < cells.size(); ++i) {
        // Alternating ids put each cell in the other table than the cell before it.
        cells[i].tableId = i % 2;
    }
    NestedFrames deepest(512);
    // Reaches both limits at once: 512 levels of descriptions, with 512 cells in the deepest.
    deepest.levels.back() = {.tableCount = 2, .tables = tables, .cellCount = 512, .cells = cells.data()};
    RunOnSmallStack([&] { EXPECT_EQ(ResultOf(deepest.levels.data()), QD_OK); });

    // One cell more, and below one level more, is each enough to fail.
    deepest.levels.back().cellCount = 513;
    EXPECT_EQ(ResultOf(deepest.levels.data()), QD_FAILURE);
    EXPECT_EQ(ResultOf(NestedFrames(513).levels.data()), QD_FAILURE);

    NestedFrames circle(3);
    // The second level now leads back to the first, and the export has to fail instead of going
    // round forever.
    circle.frames.back()[1].structure = circle.levels.data();
    EXPECT_EQ(ResultOf(circle.levels.data()), QD_FAILURE);
}

}  // namespace
}  // namespace qd::test
