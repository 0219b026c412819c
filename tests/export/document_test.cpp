/*
 * Exports small documents from a Request and checks the PDF that comes back, partly byte by byte
 * and partly through qpdf and pdfinfo. The later tests turn round and check FindFaults, the
 * checker itself: they take a sound export, damage its bytes, its page or its content stream, and
 * expect the damage to be reported. FaultsWithContent builds on FaultsWithPage, which lets qpdf
 * write the changed document anew before it is checked.
 */
#include <gmock/gmock.h>

#include "host/input.h"
#include "host/packed_settings.h"
#include "support/export.h"
#include "support/soundness.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using namespace std::string_literals;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Objects stand in the file in the order in which they are written, not by number: 7, the content,
// comes before its page 3, and 6 before 5, which refers to it. The exact text pins numbers, order
// and line breaks together.
TEST(Document, HasItsFixedObjectsInOrder) {
    const std::string pdf = ExportPage("").pdf;
    // The two header lines take 9 and 6 bytes, so object 1 starts at byte 15, which is the first
    // offset in the cross-reference table below.
    EXPECT_THAT(pdf, StartsWith("%PDF-1.4\r%\xE2\xE3\xCF\xD3\r"
                                "1 0 obj\n<<\n/Type/ExtGState\n/SA false\n/SM 0.02\n/TR2 /Default\n>>\nendobj\n"
                                "2 0 obj\n/DeviceRGB\nendobj\n7 0 obj\n<</Filter/FlateDecode/Length "));
    EXPECT_THAT(
        pdf, HasSubstr(
                 "\nendstream\nendobj\n"
                 "3 0 obj\n<<\n/Type/Page\n/Parent 8 0 R\n/Resources 5 0 R\n/Contents [ 7 0 R]\n"
                 "/MediaBox [0 0 595.3 841.85]\n>>\nendobj\n"
                 "4 0 obj\n<<>>\nendobj\n6 0 obj\n<</GS1 1 0 R>>\nendobj\n"
                 "5 0 obj\n<<\n/ProcSet [/PDF]\n/Font 4 0 R\n/ExtGState 6 0 R\n/ColorSpace <</CS1 2 0 R>>\n>>\nendobj\n"
                 "8 0 obj\n<<\n/Type/Pages\n/Kids [ 3 0 R]\n/Count 1\n>>\nendobj\n"
                 "9 0 obj\n<<\n/Type/Catalog\n/Pages 8 0 R\n/OpenAction [ 3 0 R/XYZ null null null]\n"
                 "/PageLabels <</Nums [0 << /S /D >> ]>>\n>>\nendobj\n"
                 "10 0 obj\n<<\n/Producer (QD Lorvane 34)\n>>\nendobj\n"
                 "xref\n0 11\n0000000000 65535 f \n0000000015 00000 n \n"));
    // Size is 11 because the ten objects are counted together with the free entry 0. The first
    // "xref" in the file is the table's own, since "startxref" follows later, so find gives the
    // offset that must be written here.
    EXPECT_THAT(pdf, EndsWith("trailer\n<<\n/Size 11\n/Root 9 0 R\n/Info 10 0 R\n>>\nstartxref\n" +
                              std::to_string(pdf.find("xref\n")) + "\n%%EOF\n"));
    EXPECT_THAT(RunOn(pdf, {"qpdf", "--check", "@"}), HasSubstr("No syntax or stream encoding errors"));
}

TEST(Document, IsTheSameInAFileAndInMemory) {
    Request request;
    // 700 pages make a list of kids that is long enough to be broken into lines, which is checked
    // at the end.
    request.pages.assign(700, Page());
    request.subject.assign(80000, u'x');  // One write that is larger than the buffer.
    const std::string inMemory = ExportOk(request).pdf;
    request.toFile = true;
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two large documents.
    EXPECT_TRUE(ExportOk(request).pdf == inMemory);

    // The first line break in the list of kids must come 129 to 139 characters after the bracket.
    const size_t kids = inMemory.find("/Kids [") + "/Kids ["s.size();
    EXPECT_THAT(inMemory.find('\n', kids) - kids, testing::AllOf(testing::Gt(128), testing::Lt(140)));
}

// The file holds "head" and 5,000 bytes of filler, and its position is set to 4. The four bytes
// before it must survive, and the filler beyond the document's end must be gone. As the rest
// equals an export made on its own, the offsets inside count from where the document begins, not
// from the start of the file.
TEST(Document, BeginsAtTheFilesPositionAndCutsWhatFollows) {
    const TempFolder folder;
    const std::string path = folder.Write("out", "head" + std::string(5000, 'x'));
    const host::OwnedFile file(CreateFileA(path.c_str(), QD_FILE_WRITE));
    SetFilePointerEx(file.get(), 4, nullptr, FILE_BEGIN);
    const host::Document document;
    host::PackedSettings packed(document);
    // The released block passes to the exporter. The null for page 2 ends the document.
    packed.Record().pageCallback = [](uint32_t number, uint32_t) {
        return number == 1 ? host::MakeBlock(Page()).release() : nullptr;
    };
    ASSERT_EQ(QD_Export(nullptr, file.get(), nullptr, &packed.Record(), nullptr), QD_OK);
    EXPECT_EQ(host::ReadWholeFile(path), "head" + ExportPage("").pdf);
}

// Sizes are divided by 20: 612 gives 30.6. Width and height act as the right and bottom edges,
// from which x and y are taken, each cut to a whole number first: 212 - (-3) = 215 gives 10.75,
// and 300 - 100 = 200 gives 10. In the third row 50 - 100 is negative, so the page size of the
// settings is used, 4000 / 20 by 2000 / 20, just as for a root without attributes.
TEST(Document, TakesThePageBoxFromTheRootOrElseFromTheSettings) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {R"(width="612" height="792")", "[ 0 0 30.6 39.6 ]"},
        {R"(x="-3.5" y="100" width="212.9px" height=" 300")", "[ 0 0 10.75 10 ]"},
        {R"(x="100" width="50" height="50")", "[ 0 0 200 100 ]"},
        {"", "[ 0 0 200 100 ]"},
    };
    for (const auto& [attributes, box] : rows) {
        Request request;
        request.pages = {"<svg " + attributes + "/>"};
        request.pageWidth = 4000;
        request.pageHeight = 2000;
        EXPECT_EQ(At(ExportOk(request).Read().Page(), "/MediaBox").unparse(), box) << attributes;
    }
}

TEST(Document, PaintsTheBackgroundOnEveryPage) {
    const std::string rectangle = " scn\n0 0 595.3 841.85 re\nf\n";
    // The lowest byte is red: 0x010080FF has red 0xFF, green 0x80 and blue 0, and 128 / 255 is cut
    // to 0.501. With 0x40 on top, the page is painted white although the colour bytes are zero.
    // The last three codes paint nothing.
    const std::vector<std::pair<uint32_t, std::string>> rows = {{0x010080FF, "1 0.501 0" + rectangle},
                                                                {0x40000000, "1 1 1" + rectangle},
                                                                {0x50000000, ""},
                                                                {0x80000000, ""},
                                                                {0xFF000000, ""}};
    for (const auto& [code, painting] : rows) {
        Request request;
        request.pages.assign(2, Page());
        request.background = code;
        // The second page is read, so a background painted on the first page alone would fail.
        // What stands before the first q is the page's opening, with the background if there is
        // one.
        const std::string content = ExportOk(request).Content(2);
        EXPECT_EQ(content.substr(0, content.find('q')), "/GS1 gs\n/CS1 cs\n" + painting) << code;
    }
}

// 2023 has no 29 February, so no creation date appears between the producer and the modification
// date. The modification time is turned into UTC, 07:08:09+02:00 becoming 05:08:09Z, and the tab
// between the keywords becomes a comma.
TEST(DocumentInfo, ReachesOutsideReaders) {
    Request request;
    request.title = u"Grüße (中)\\\n😀";
    request.author = u"A";
    request.subject = u"S";
    request.creator = u"C";
    request.keywords = u"red\tgreen";
    request.created = u"2023-02-29";
    request.modified = u"2024-05-06T07:08:09+02:00";
    const Exported exported = ExportPage("", request);
    // The s suffix keeps the zero bytes of the UTF-16 text in the expected string, which would
    // otherwise end at the first of them.
    EXPECT_THAT(exported.pdf, HasSubstr("/Author (\xFE\xFF\0A)\n/Subject (\xFE\xFF\0S)\n/Keywords ("s));
    EXPECT_THAT(RunOn(exported.pdf, {"pdfinfo", "-rawdates", "@"}),
                StartsWith("Title:           Grüße (中)\\\n😀\nSubject:         S\nKeywords:        red,green\n"
                           "Author:          A\nCreator:         C\nProducer:        QD Lorvane 34\n"
                           "ModDate:         D:20240506050809Z\n"));

    // With the options cleared, the producer is the one entry left.
    request.adjust = [](HostExportSettings& settings) { settings.options = 0; };
    EXPECT_THAT(ExportPage("", request).pdf, HasSubstr("<<\n/Producer (QD Lorvane 34)\n>>"));
}

// The title "Tit" has no terminator before its block ends, and the info block breaks off in the
// middle of the last unit of "Subje". Both texts are left out, while "A", which has its
// terminator, is written as the author.
TEST(DocumentInfo, IsReadNoFurtherThanItsBlock) {
    const host::OwnedBlock title = host::MakeBlock("T\0i\0t\0"s);
    const host::OwnedBlock info = host::MakeBlock("\0\0\0\0A\0\0\0S\0u\0b\0j\0e"s);
    Request request;
    request.adjust = [&](HostExportSettings& settings) {
        settings.title = title.get();
        settings.documentInfo = info.get();
    };
    EXPECT_THAT(ExportPage("", request).pdf, HasSubstr("<<\n/Author (\xFE\xFF\0A)\n/Producer"s));
}

// The faults of the document once `change` has changed its first page.
std::vector<std::string> FaultsWithPage(const std::string& pdf, const std::function<void(QPDFObjectHandle)>& change) {
    const PdfReader reader(pdf);
    change(reader.Page());
    // Writing the document anew gives it matching offsets and lengths, so what FindFaults reports
    // stems from the change to the page.
    QPDFWriter writer(reader.Qpdf());
    writer.setOutputMemory();
    writer.write();
    const auto written = writer.getBufferSharedPointer();
    return FindFaults({reinterpret_cast<char*>(written->getBuffer()), written->getSize()});
}

std::vector<std::string> FaultsWithContent(const std::string& pdf, const std::string& content) {
    return FaultsWithPage(pdf, [&](const QPDFObjectHandle& page) {
        // The null filter and null parameters mark the new data as uncompressed, so the content
        // can be given as plain operators.
        At(page, "/Contents/0").replaceStreamData(content, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    });
}

TEST(SoundnessCheck, SeesWhatIsBroken) {
    const std::string sound = ExportPage("").pdf;
    // Each damage goes into a fresh copy. The first "/Font" row also adds a byte, which shifts
    // later offsets. The last row swallows the line break to keep the length, so there the missing
    // object 44 alone can give the damage away.
    const std::vector<std::pair<std::string, std::string>> damages = {{"0000000015", "0000000016"},
                                                                      {"/Font 4 0 R", "/Font 44 0 R"},
                                                                      {"/GS1 1", "/GS2 1"},
                                                                      {"/Font 4 0 R\n", "/Font 44 0 R"}};
    for (const auto& [from, to] : damages) {
        EXPECT_THAT(FindFaults(std::string(sound).replace(sound.find(from), from.size(), to)), Not(testing::IsEmpty()))
            << to;
    }
    // Among these are unbalanced saves, a restore inside a text object, a save inside an open
    // path, numbers that are none, a font that the page lacks, and path operators without a
    // current point. In the last one, f has already ended the path when the curve begins.
    for (const std::string content : {"q", "Q", "q BT Q ET", "0 0 m q Q", "nan 0 m n", "BT [nan] TJ ET", "/F1 1 Tf",
                                      "0 0 l S", "h", "W n", "n", "0 0 1 1 re f S", "0 0 m h f 1 1 2 2 3 3 c"}) {
        EXPECT_THAT(FaultsWithContent(sound, content), testing::Contains(StartsWith("page 1: "))) << content;
    }
}

// Every file saves at most 28 states at once; PDF/A-1 keeps arrays to 8,191 elements and reals within ±32,767, and
// PDF/A-3 pages to 3 to 14,400 units each way.
TEST(SoundnessCheck, HoldsAFileToTheLimitsOfWhatItClaims) {
    const std::string plain = ExportPage("").pdf;
    Request request;
    request.pdfa = true;
    const std::string archive = ExportPage("", request).pdf;
    request.structure = "{}";
    const std::string tagged = ExportPage("", request).pdf;
    std::string longArray = "[";
    // 8,192 elements are one more than the limit. The dash operator after the array makes it the
    // operand of a valid instruction.
    for (int i = 0; i < 8192; ++i) {
        longArray += "1 ";
    }
    longArray += "] 0 d";
    // The counts are exact, so a row also fails if one fault is reported twice. In the row with
    // -40000.5, the width 40000 is an integer and not held to the limit for reals, which leaves
    // one fault.
    const struct {
        std::string content;
        size_t plainFaults;
        size_t archiveFaults;
    } rows[] = {
        {std::string(28, 'q') + std::string(28, 'Q'), 0, 0},
        {std::string(29, 'q') + std::string(29, 'Q'), 1, 1},
        {"32767.0 0 m 1 1 l S", 0, 0},
        {"32767.5 0 m 1 1 l S", 0, 1},
        {"-40000.5 0 40000 1 re f", 0, 1},
        {longArray, 0, 1},
    };
    for (const auto& [content, plainFaults, archiveFaults] : rows) {
        std::string spaced;
        for (const char c : content) {
            // Saves and restores need a space after them, or a run of 28 would be read as one
            // unknown operator.
            spaced.append(1, c).append(c == 'q' || c == 'Q' ? " " : "");
        }
        EXPECT_EQ(FaultsWithContent(plain, spaced).size(), plainFaults) << content.substr(0, 40);
        EXPECT_EQ(FaultsWithContent(archive, spaced).size(), archiveFaults) << content.substr(0, 40);
    }
    // True marks a box that is faulty in the tagged file. The last box ends at 14411 but starts at
    // 10, so its height is 14,401: the size counts, not the edge.
    const std::pair<std::string, bool> boxes[] = {
        {"[0 0 2.9 800]", true}, {"[0 0 3 14400]", false}, {"[10 10 600 14411]", true}};
    for (const auto& row : boxes) {
        const std::string box = row.first;
        const auto resize = [&box](QPDFObjectHandle page) {
            page.replaceKey("/MediaBox", QPDFObjectHandle::parse(box));
        };
        EXPECT_EQ(FaultsWithPage(tagged, resize).size(), row.second ? 1U : 0U) << box;
        EXPECT_THAT(FaultsWithPage(plain, resize), testing::IsEmpty()) << box;
    }
}

TEST(SoundnessCheck, SeesAGlyphWithoutText) {
    const Exported exported =
        ExportPage(R"(<text x="500" y="2000" font-size="400" font-family="DejaVu Sans">a</text>)");
    const std::string content = exported.Content();
    // Six characters are one code with its brackets, four hex digits between < and >, taken from
    // what the exporter itself wrote for the letter.
    const std::string a = content.substr(content.find("[<") + 1, 6);
    // Code 0FFF, glyph 4095, has no text in the font. ActualText around it supplies some, but a
    // marked-content number alone does not.
    const std::vector<std::pair<std::string, bool>> rows = {
        {"BT /F1 10 Tf " + a + " Tj ET", false},
        {"BT /F1 10 Tf [" + a + " 5 <0FFF>] TJ ET", true},
        {"/Span <</ActualText (x)>> BDC BT /F1 10 Tf <0FFF> Tj ET EMC", false},
        {"/P <</MCID 0>> BDC BT /F1 10 Tf <0FFF> Tj ET EMC", true},
    };
    for (const auto& [shown, faulty] : rows) {
        const std::vector<std::string> faults = FaultsWithContent(exported.pdf, shown);
        EXPECT_EQ(std::ranges::count_if(faults,
                                        [](const std::string& fault) {
                                            return fault.starts_with("page 1: glyph 4095 of ") &&
                                                   fault.ends_with(" has no text");
                                        }),
                  faulty ? 1 : 0)
            << shown;
        // The total must match as well, so the new content may not give rise to some other fault.
        EXPECT_EQ(faults.size(), faulty ? 1U : 0U) << shown;
    }
}

}  // namespace
}  // namespace qd::test
