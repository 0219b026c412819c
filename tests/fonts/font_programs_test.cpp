/*
 * Checks the font programs embedded in exported PDFs: which glyphs and tables a subset keeps, when
 * the whole file goes in instead, what becomes of collections and CFF fonts, and when no program
 * may be embedded at all. The usual path is to patch a font, install it, export a page, pull the
 * stream from the descriptor and compare it with the original, either byte for byte or with
 * fontTools in a Python process. TableChecksum and the subset tag counter are tested directly,
 * without a page.
 */
#include <random>
#include <set>
#include <thread>

#include "fonts/font_export.h"
#include "fonts/sfnt.h"
#include "fonts/subset_tag.h"

namespace qd::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The tables of the embedded program and its glyphs, once fontTools has found that it draws the text as `original`.
std::string CheckProgram(const Exported& exported, const FontFile& original, const std::string& text, int member = 0) {
    const std::string script = QD_SOURCE_DIR "/tests/fonts/compare_outlines.py";
    const TempFolder folder;
    // RunOn is given the program's bytes first, and "@" marks where they go among the arguments.
    // The member is the font's index in a collection, 0 for a plain file.
    return RunOn(
        StreamData(FirstFont(exported).Descriptor("/FontFile2")),
        {"/usr/bin/python3", script, "@", folder.Write("original", original.bytes), std::to_string(member), text});
}

// Liberation Sans has short offsets in loca.
size_t OutlineOffset(const FontFile& file, size_t glyph) {
    // Short offsets are stored halved in two bytes each, so a stored 100 means byte 200 of glyf.
    return file.U16(file.TableOffset("loca") + 2 * glyph) * 2;
}

TEST(Subset, HoldsTheUsedGlyphsAndTheirComponents) {
    const Exported shortOffsets = ExportPage(TextIn("Arial", "Äz"));
    // A was not asked for by the text: it comes in as a component of Ä, as does the last glyph,
    // the dots. Glyph 0 is kept too.
    EXPECT_THAT(CheckProgram(shortOffsets, FontFile(u"Arial"), "Äz"),
                testing::MatchesRegex("cvt ,fpgm,glyf,head,hhea,hmtx,loca,maxp,prep\n.notdef A z Adieresis [^ ]+\n"));
    // These are composed of composite glyphs with lower numbers.
    CheckProgram(ExportPage(TextIn("DejaVu Sans", "ǕΆἏ𝔸")), FontFile(u"DejaVu Sans"), "ǕΆἏ𝔸");
}

TEST(Subset, LeavesOutTablesThatTheFontLacks) {
    // These three tables serve hinting and are optional, so their absence must not stop the
    // subsetting.
    const FontFile file = FontFile(u"Arial").Remove("cvt ").Remove("fpgm").Remove("prep");
    const auto installed = file.Install();
    EXPECT_EQ(CheckProgram(ExportPage(TextIn("Patched", "A")), file, "A"),
              "glyf,head,hhea,hmtx,loca,maxp\n.notdef A\n");
}

TEST(Subset, KeepsAOneWordDocumentUnder15KB) {
    for (const char* family : {"Arial", "Times New Roman", "Courier New", "No Such Family"}) {
        EXPECT_LT(ExportPage(TextIn(family, "Hello")).pdf.size(), 15'000) << family;
    }
}

TEST(Subset, EndsWhereGlyphsReferToEachOther) {
    constexpr int kGlyphOfA = 36;
    FontFile file(u"Arial");
    for (const auto& [glyph, component] : {std::pair(kGlyphOfA, kGlyphOfA + 1), {kGlyphOfA + 1, kGlyphOfA}}) {
        // A contour count of -1 marks a composite, followed by an empty box. Flag 0x02 says that
        // the arguments are offsets and 0x20 that another component follows. The glyph thus refers
        // to the other glyph, to itself and to glyph 0xFFFF, which the font does not have.
        const std::string composite = Words({-1, 0, 0, 0, 0, 0x22, component, 0, 0x22, glyph, 0, 0x02, 0xFFFF, 0});
        // Overwriting the same number of bytes keeps loca and the table directory valid.
        file.bytes.replace(file.TableOffset("glyf") + OutlineOffset(file, glyph), composite.size(), composite);
    }
    const auto installed = file.Install();
    // Glyphs that contain each other have no finite outline, so no text is given to draw; the
    // glyph list alone shows that each was taken once.
    EXPECT_THAT(CheckProgram(ExportPage(TextIn("Patched", "A")), file, ""), HasSubstr("\n.notdef A B\n"));
}

// A word at a time; the last word, when cut short, as padded with zeros; and from wherever the table lies in memory.
TEST(TableChecksum, SumsTheBigEndianWordsAndWrapsAround) {
    const std::vector<uint8_t> bytes = {0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};
    // Offset, size and sum. From offset 6, 0xFFFFFFFF and the cut word 0x80000000 add up to
    // 0x17FFFFFFF, of which the low 32 bits, 0x7FFFFFFF, remain.
    const std::tuple<size_t, size_t, uint32_t> rows[] = {
        {1, 0, 0},          {1, 1, 0x01000000},  {1, 3, 0x01020300}, {1, 4, 0x01020304}, {1, 5, 0x06020304},
        {1, 9, 0x06020303}, {1, 10, 0x06820303}, {0, 8, 0x0B070202}, {6, 5, 0x7FFFFFFF},
    };
    for (const auto& [offset, size, sum] : rows) {
        EXPECT_EQ(TableChecksum(Bytes(bytes).subspan(offset, size)), sum) << offset << ' ' << size;
    }
}

TEST(FontProgram, IsTheWholeFileWhenItMayNotOrCannotBeSubset) {
    // The first is held back by its licence; the others have a table that is too short or runs
    // past the end of the file.
    const FontFile files[] = {
        FontFile(u"Arial").SetFsType(kNoSubsetting),
        FontFile(u"Arial").SetLength("loca", 100),
        FontFile(u"Arial").SetLength("glyf", 100),
        FontFile(u"Arial").SetLength("fpgm", 0x7FFFFFFF),
    };
    for (const FontFile& file : files) {
        const auto installed = file.Install();
        const FirstFont font(ExportPage(TextIn("Patched", "A"), Archival()));
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole fonts.
        EXPECT_TRUE(StreamData(font.Descriptor("/FontFile2")) == file.bytes);
        EXPECT_EQ(font.Descriptor("/FontFile2/Length1").getIntValue(), file.bytes.size());
        // Nothing was left out, so there is neither a subset's tag nor a list of the glyphs
        // present.
        EXPECT_EQ(font["/BaseFont"].getName(), "/LiberationSans");
        EXPECT_TRUE(font.Descriptor("/CIDSet").isNull());
    }
}

TEST(FontProgram, OfACollectionIsTheMemberThatWasAskedFor) {
    FontFile file(u"WenQuanYi Micro Hei");
    const Exported subset = ExportPage(TextIn("WenQuanYi Micro Hei Mono", "i中"));
    EXPECT_THAT(FontNames(subset), ElementsAre("+WenQuanYiMicroHeiMono"));
    CheckProgram(subset, file, "i中", 1);

    // The second member's licence, which the first one's directory does not lead to.
    const size_t secondOS2 = file.U32(file.bytes.find("OS/2", file.U32(16)) + 8);
    // The second directory's offset is at byte 16 of a collection, a table's offset is 8 bytes
    // into its record, and fsType is 8 bytes into OS/2.
    file.bytes.replace(secondOS2 + 8, 2, Words({kNoSubsetting}));
    const auto installed = file.Install(u"Patched", 1);
    // The page never uses 文, and subsets carry no cmap. Finding both shows that the whole member
    // was embedded.
    EXPECT_THAT(CheckProgram(ExportPage(TextIn("Patched", "i中")), file, "i中文", 1), HasSubstr("cmap"));
}

TEST(FontProgram, OfACffFontIsItsWholeCffTable) {
    const Exported exported = ExportPage(TextIn("Nimbus Sans", "Compact"));
    const FirstFont font(exported);
    const FontFile file(u"Nimbus Sans");
    // Finding the stream at the table's own offset shows that it is an unchanged run of the file's
    // bytes from the start of the table.
    EXPECT_EQ(file.bytes.find(StreamData(font.Descriptor("/FontFile3"))), file.TableOffset("CFF "));
    EXPECT_EQ(font.Descriptor("/FontFile3/Subtype").getName(), "/CIDFontType0C");
    EXPECT_EQ(font["/DescendantFonts/0/Subtype"].getName(), "/CIDFontType0");
    // Only CIDFontType2 fonts have this map. In a CFF font the program itself turns CIDs into
    // glyphs, hence the copies in the next test.
    EXPECT_TRUE(font["/DescendantFonts/0/CIDToGIDMap"].isNull());
    EXPECT_EQ(ReadBack(exported), "Compact");
    EXPECT_LT(Difference(RenderPdf(exported.pdf), RenderPdf(ExportPage(TextIn("Arial", "Compact")).pdf)), 0.05);
}

TEST(FontProgram, OfACffFontWhoseGlyphsTakeCodesOfTheirOwnHoldsCopiesOfThemUnderNewCids) {
    // A reordered cluster gives its glyphs codes of their own.
    const Exported exported = ExportPage(TextIn("FreeSerif", "कि क्षि"));
    const FirstFont font(exported);
    EXPECT_EQ(font["/DescendantFonts/0/Subtype"].getName(), "/CIDFontType0");
    EXPECT_EQ(font["/Encoding"].getName(), "/Identity-H");
    // CIDs below the original glyph count must draw exactly what those glyphs draw, and each CID
    // above it must repeat the outline of some original glyph. The final True proves that there
    // are such extra CIDs, without which the second assertion would hold for nothing.
    const std::string check =
        "import io, sys\n"
        "from fontTools.cffLib import CFFFontSet\n"
        "from fontTools.ttLib import TTFont\n"
        "program = CFFFontSet()\n"
        "program.decompile(io.BytesIO(open(sys.argv[1], 'rb').read()), None)\n"
        "ours = program[program.fontNames[0]]\n"
        "theirs = TTFont(sys.argv[2])['CFF '].cff[0]\n"
        "count = len(theirs.charset)\n"
        "drawn = {theirs.CharStrings[name].bytecode for name in theirs.charset}\n"
        "assert all(ours.CharStrings[ours.charset[cid]].bytecode == theirs.CharStrings[theirs.charset[cid]].bytecode\n"
        "           for cid in range(count))\n"
        "assert all(ours.CharStrings[ours.charset[cid]].bytecode in drawn for cid in range(count, ours.CIDCount))\n"
        "print(*ours.ROS, ours.CIDCount > count)\n";
    const TempFolder folder;
    EXPECT_EQ(RunOn(StreamData(font.Descriptor("/FontFile3")),
                    {"/usr/bin/python3", "-c", check, "@", folder.Write("original", FontFile(u"FreeSerif").bytes)}),
              "Adobe Identity 0 True\n");
}

TEST(FontProgram, ComesFromTheScreenWhenTheHostsContextWithholdsIt) {
    // PDF/A demands a program for every font, so falling back to a font without one would not go
    // unnoticed.
    Request request = Archival();
    request.adjust = [](HostExportSettings& settings) { platform::testing::WithholdFontData(settings.referenceDC); };
    const Exported exported = ExportPage(TextIn("Arial", "A") + TextIn("Nimbus Sans", "B"), request);
    // The CFF font goes in whole, and so without a tag.
    EXPECT_THAT(FontNames(exported), ElementsAre("+LiberationSans", "NimbusSans-Regular"));
    CheckProgram(exported, FontFile(u"Arial"), "A");
}

TEST(FontProgram, IsLeftOutForTheLicenceOrForDamageUnlessPDFARequiresIt) {
    const FontFile sound(u"Arial");
    // Each row changes a copy, so the damage of one does not reach the next.
    const auto copy = [&] { return FontFile(sound); };
    // Licences that allow embedding, and tables that are short but not needed for drawing, leave
    // the program in. With 0x000A, the editable bit 0x0008 outweighs the restricted bit 0x0002.
    // The other rows separate a font that may not or cannot be embedded from one whose tables are
    // broken, by the error that PDF/A reports.
    const struct {
        const char* what;
        FontFile file;
        int archivalResult;
    } rows[] = {
        {"preview and print", copy().SetFsType(0x0004), QD_OK},
        {"restricted, but editable", copy().SetFsType(0x000A), QD_OK},
        {"short OS/2", copy().SetLength("OS/2", 77), QD_OK},
        {"short name", copy().SetLength("name", 7), QD_OK},
        {"short post", copy().SetLength("post", 31), QD_OK},
        {"restricted", copy().SetFsType(0x0002), QD_FONT_NOT_EMBEDDABLE},
        {"bitmaps only", copy().SetFsType(0x0200), QD_FONT_NOT_EMBEDDABLE},
        {"restricted CFF", FontFile(u"Nimbus Sans").SetFsType(0x0002), QD_FONT_NOT_EMBEDDABLE},
        {"no outlines", copy().Remove("glyf").Remove("loca"), QD_FONT_NOT_EMBEDDABLE},
        {"no loca", copy().Remove("loca"), QD_FAILURE},
        {"no hmtx", copy().Remove("hmtx"), QD_FAILURE},
        {"no OS/2", copy().Remove("OS/2"), QD_FAILURE},
        {"no em", copy().Set16("head", 18, 0), QD_FAILURE},
        {"unknown loca format", copy().Set16("head", 50, 2), QD_FAILURE},
        {"no glyphs", copy().Set16("maxp", 4, 0), QD_FAILURE},
        {"no metrics", copy().Set16("hhea", 34, 0), QD_FAILURE},
        {"no character map", copy().Set16("cmap", 2, 0xFFFF), QD_FAILURE},
        {"cmap beyond the file", copy().SetLength("cmap", 0xFFFFFFFF), QD_FAILURE},
        {"CFF beyond the file", FontFile(u"Nimbus Sans").SetLength("CFF ", 1 << 24), QD_FAILURE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto installed = row.file.Install();
        Request request = Archival();
        request.pages = {Page(TextIn("Patched", "Word"))};
        EXPECT_EQ(Export(request).result, row.archivalResult);

        const Exported plain = ExportPage(TextIn("Patched", "Word"));
        // Without PDF/A the same fonts lose their program instead of failing the export, and the
        // text must still read back.
        EXPECT_EQ(plain.pdf.find("/FontFile") != std::string::npos, row.archivalResult == QD_OK);
        EXPECT_EQ(ReadBack(plain), "Word");
    }
}

TEST(FontProgram, WithRandomDamageStillGivesASoundFile) {
    const FontFile sound(u"Arial");
    // The default seed gives the same sequence in every run, so a failure can be repeated.
    std::minstd_rand random;
    for (const char* tag : {"cmap", "name", "head", "hhea", "maxp", "OS/2", "loca", "glyf"}) {
        for (int round = 0; round < 10; ++round) {
            // A fresh copy each round limits the damage to four words, at even offsets from 0 to
            // 78 of one table.
            FontFile file = sound;
            for (int i = 0; i < 4; ++i) {
                file.Set16(tag, random() % 40 * 2, random() % 2 == 0 ? 0xFFFF : random());
            }
            const auto installed = file.Install();
            // Nothing is compared here, since random damage leaves no fixed outcome to expect.
            ExportPage(TextIn("Patched", "Ä bç") + TextIn("Patched", "Ж", R"(characterScaling="80")"));
        }
    }
}

TEST(SubsetTag, CountsOnFromItsFirstSeed) {
    // Each seed byte is scaled to a letter, the first byte giving the last letter: 128 * 26 / 256
    // = 13 is N, and 10 gives 1, which is B. Counting carries to the left, from AAAAAZ to AAAABA,
    // and wraps around after ZZZZZZ.
    const struct {
        std::array<uint8_t, 6> seed;
        const char *first, *second;
    } rows[] = {
        {{10, 0, 0, 0, 0, 128}, "NAAAAB+", "NAAAAC+"},
        {{255, 0, 0, 0, 0, 0}, "AAAAAZ+", "AAAABA+"},
        {{255, 255, 255, 255, 255, 255}, "ZZZZZZ+", "AAAAAA+"},
    };
    for (const auto& row : rows) {
        SubsetTagCounter counter;
        counter.Seed(row.seed);
        EXPECT_EQ(counter.Next(), row.first);
        // Seeding again must not restart the count, or the same tag would come out twice.
        counter.Seed(row.seed);
        EXPECT_EQ(counter.Next(), row.second);
    }
}

TEST(SubsetTag, IsNeverGivenTwiceOnSeveralThreads) {
    constexpr size_t kTagsPerThread = 5000;
    std::array<std::set<std::string>, 4> tags;
    std::vector<std::jthread> threads;
    threads.reserve(tags.size());
    for (std::set<std::string>& own : tags) {
        // Each thread fills a set of its own, so the tag counter is all they share.
        threads.emplace_back([&own] { std::generate_n(std::inserter(own, own.end()), kTagsPerThread, NextSubsetTag); });
    }
    // Destroying the threads joins them, so the sets are complete before they are read.
    threads.clear();
    std::set<std::string> all;
    for (std::set<std::string>& own : tags) {
        all.merge(own);
    }
    // A tag repeated within a thread shrinks that thread's set, and one repeated between threads
    // is left behind by merge. Either way the total falls short of 20000.
    EXPECT_EQ(all.size(), tags.size() * kTagsPerThread);
}

}  // namespace
}  // namespace qd::test
