/*
 * Exports small pages and checks the font objects the PDF gets for them: the face each request is
 * given, the entries of the font and its descriptor, the font's name, and the way back from codes
 * to text. Many tests patch a table with FontFile, hold the result of Install in a local, export
 * text in that family, and read the PDF as raw bytes or through FirstFont and PdfReader. Install
 * without a name makes the font known as "Patched". The ToUnicode tests need no page and hand
 * FontTables straight to BuildToUnicodeCMap.
 */
#include "fonts/font_export.h"
#include "fonts/to_unicode.h"

namespace qd::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr auto kBoldItalic = R"(font-weight="bold" font-style="italic")";

// A name table whose records all hold a PostScript name: the platform, the encoding, and the text as stored.
std::string NameTable(const std::vector<std::tuple<int, int, std::string>>& names) {
    const auto count = static_cast<int>(names.size());
    // The header takes 6 bytes and each record 12, so with two names the texts start at byte 30.
    std::string table = Words({0, count, 6 + 12 * count});
    std::string storage;
    for (const auto& [platform, encoding, text] : names) {
        // The 6 is the name ID of a PostScript name. The offset counts from the start of the texts
        // and is read before this text is appended, so the first one is 0.
        table += Words({platform, encoding, 0, 6, static_cast<int>(text.size()), static_cast<int>(storage.size())});
        storage += text;
    }
    return table + storage;
}

TEST(FontChoice, RequestsForOneFaceShareItsObjects) {
    // Nine requests end in four fonts: the three family names for Liberation Sans and the scaled
    // texts share one, its bold italic is a face of its own, and the bold italic request for
    // WenQuanYi Micro Hei shares the regular face.
    const Exported exported = ExportPage(
        TextIn("Arial", "a") + TextIn("Helvetica", "b") + TextIn("liberation sans", "c", R"(style="font-size:90")") +
        TextIn("Arial", "d", R"(characterScaling="80")") + TextIn("Arial", "e", R"(characterScaling="120")") +
        TextIn("Arial", "f", kBoldItalic) + TextIn("WenQuanYi Micro Hei", "g", kBoldItalic) +
        TextIn("WenQuanYi Micro Hei", "h") + TextIn("WenQuanYi Micro Hei Mono", "i"));
    EXPECT_THAT(FontNames(exported), ElementsAre("+LiberationSans", "+LiberationSans-BoldItalic", "+WenQuanYiMicroHei",
                                                 "+WenQuanYiMicroHeiMono"));
    // Scaling is set by an operator in the page's content, which is why it needs no second font.
    EXPECT_THAT(exported.Content(), testing::AllOf(HasSubstr("80 Tz"), HasSubstr("120 Tz")));
}

TEST(FontChoice, AnUnknownFamilyIsPassedOverEvenAfterItHasStoodAlone) {
    const Exported exported = ExportPage(TextIn("Unknown", "a") + TextIn("Unknown, Courier New", "b"));
    EXPECT_THAT(FontNames(exported), ElementsAre(testing::_, "+LiberationMono"));
}

TEST(FontChoice, SimulatesOnlyTheStylesThatTheFaceLacks) {
    // Offset 4 of OS/2 is the weight class, and offset 4 of post is the whole part of the italic
    // angle.
    const auto heavy = FontFile(u"Arial").Set16("OS/2", 4, 800).Install(u"Heavy");
    const auto slanted = FontFile(u"Arial").Set16("post", 4, -12).Install(u"Slanted");
    const std::tuple<const char*, bool, bool> rows[] = {
        {"Arial", false, false}, {"WenQuanYi Micro Hei", true, true}, {"Heavy", false, true}, {"Slanted", true, false}};
    for (const auto& [family, bold, italic] : rows) {
        const std::string content = ExportPage(TextIn(family, "a", kBoldItalic)).Content();
        // Text mode 2 fills and strokes, which thickens the glyphs; a text matrix slants them.
        // Arial needs neither, since it has a bold italic face.
        EXPECT_EQ(content.find("2 Tr") != std::string::npos, bold) << family;
        EXPECT_EQ(content.find(" Tm") != std::string::npos, italic) << family;
    }
}

TEST(FontObjects, DescribeAnEmbeddedFont) {
    const Exported exported = ExportPage(TextIn("Times New Roman", "Whig 012", kBoldItalic));
    // Flags 70 is 64 for italic, 4 for symbolic and 2 for serif.
    EXPECT_THAT(exported.pdf,
                HasSubstr("+LiberationSerif-BoldItalic\n/Flags 70\n/FontBBox [-178 -303 1150 981]\n"
                          "/ItalicAngle -16.3\n/Ascent 891\n/Descent -216\n/CapHeight 655\n/StemV 133\n"));
    // Widths are listed by glyph number, here the character code less 29: the space is 3, "012" is
    // the range 19 to 21 with one width, W is 58, and "ghi" starts at 74.
    EXPECT_THAT(exported.pdf, HasSubstr("/CIDSystemInfo <</Registry(Adobe)/Ordering(Identity)/Supplement 0>>\n"
                                        "/CIDToGIDMap/Identity\n/DW 1000\n"
                                        "/W [3 [250]\n19 21 500\n58 [889]\n74 [500 556 278]]\n>>"));
    EXPECT_THAT(exported.pdf, Not(HasSubstr("/CIDSet")));
    // Every glyph has the default width, so no exception is left to list.
    EXPECT_THAT(ExportPage(TextIn("Courier New", "Wi")).pdf, HasSubstr("/DW 600\n/W []\n"));

    // Offset 34 of hhea counts the full entries in hmtx. With just one, its advance holds for all
    // glyphs, and /W is left out altogether.
    const auto oneWidth = FontFile(u"Courier New").Set16("hhea", 34, 1).Install();
    EXPECT_THAT(ExportPage(TextIn("Patched", "Wi")).pdf, HasSubstr("/DW 600\n>>"));
}

TEST(FontObjects, GiveAFontThatIsNotEmbeddedItsWinAnsiWidths) {
    const auto installed = FontFile(u"Arial").SetFsType(kRestricted).Install();
    const FirstFont font(ExportPage(TextIn("Patched", "i€™")));
    EXPECT_EQ(font["/Subtype"].getName(), "/TrueType");
    EXPECT_EQ(font["/Encoding"].getName(), "/WinAnsiEncoding");
    EXPECT_EQ(font["/FirstChar"].getIntValue(), 'i');
    EXPECT_EQ(font["/LastChar"].getIntValue(), 0x99);
    EXPECT_EQ(font["/Widths/0"].getIntValue(), 222);
    // The codes are those of WinAnsi, where the euro sign is 0x80 and the trademark sign 0x99. The
    // widths run from the lowest code used to the highest, so the last index is 0x99 - 0x69 = 48.
    EXPECT_EQ(font["/Widths/" + std::to_string(0x99 - 'i')].getIntValue(), 1000);
    EXPECT_EQ(font.Descriptor("/Flags").getIntValue(), 32);
}

TEST(FontObjects, GiveASymbolFontTheWidthsOfItsSymbols) {
    const auto embedded = SymbolFont().Install(u"Embedded");
    EXPECT_EQ(RenderPdf(ExportPage(TextIn("Embedded", "Wi i")).pdf).pixels,
              RenderPdf(ExportPage(TextIn("Arial", "Wi i")).pdf).pixels);

    const auto restricted = SymbolFont().SetFsType(kRestricted).Install();
    const FirstFont font(ExportPage(TextIn("Patched", "i")));
    // Unlike the WinAnsi case, the range does not shrink to the characters used: it covers 32 to
    // 255, and "i" is at index 105 - 32 = 73.
    EXPECT_EQ(font["/FirstChar"].getIntValue(), 32);
    EXPECT_EQ(font["/LastChar"].getIntValue(), 255);
    EXPECT_EQ(font["/Widths/" + std::to_string('i' - 32)].getIntValue(), 222);
    EXPECT_TRUE(font["/Encoding"].isNull());
    EXPECT_EQ(font.Descriptor("/Flags").getIntValue(), 4);
}

TEST(FontObjects, GiveAFormFieldTheInstalledFontUnderANameOfItsOwn) {
    const auto whole = FontFile(u"Arial").SetFsType(kNoSubsetting).Install();
    for (const char* family : {"Arial", "Patched"}) {
        const Exported exported =
            ExportPage("<g purpose='FormField' formFieldType='FT_FORMTEXT' bounds='1100 1737 5100 2137'>" +
                       TextIn(family, "a") + "</g>");
        // One name has a subset's tag and the other has none, even for "Patched", whose program
        // may not be subset. Without the tag, the field's font and the page's font would share a
        // name.
        EXPECT_THAT(FontNames(exported), ElementsAre("LiberationSans", "+LiberationSans"));
        const PdfReader reader = exported.Read();
        const QPDFObjectHandle font = reader.FindAll("/Subtype", "/TrueType").at(0);
        // Codes 32 to 255 make 224 widths, the first being that of the space.
        EXPECT_EQ(At(font, "/Widths").getArrayNItems(), 224);
        EXPECT_EQ(At(font, "/Widths/0").getIntValue(), 278);
        EXPECT_TRUE(At(font, "/FontDescriptor/FontFile2").isNull());
    }
}

// A tagged document is read by those who may not have the font: it carries all of it, since any character may be typed.
TEST(FontObjects, EmbedAFormFieldsWholeFontInATaggedDocumentAndSayWhetherItIsSymbolic) {
    constexpr int64_t kSymbolic = 4;
    constexpr int64_t kNonsymbolic = 32;
    const auto symbol = SymbolFont().Install(u"Symbolic");
    const std::string trueType = FontFile(u"Arial").bytes;
    const struct {
        const char* family;
        bool tagged;
        int64_t kind;
        const char* subtype;
        const char* fontFile;  // With the subtype of its stream.
        std::string program;
    } rows[] = {
        {"Arial", false, kNonsymbolic, "/TrueType", "", ""},
        {"Arial", true, kNonsymbolic, "/TrueType", "/FontFile2 null", trueType},
        {"Symbolic", false, kSymbolic, "/TrueType", "", ""},
        {"Symbolic", true, kSymbolic, "/TrueType", "/FontFile2 null", SymbolFont().bytes},
        {"Nimbus Sans", true, kNonsymbolic, "/Type1", "/FontFile3 /OpenType", FontFile(u"Nimbus Sans").bytes},
    };
    for (const auto& [family, tagged, kind, subtype, fontFile, program] : rows) {
        Request request;
        request.structure = tagged ? R"({"language": 1033})" : "";
        const PdfReader reader =
            ExportPage("<g purpose='FormField' formFieldType='FT_FORMTEXT' bounds='1100 1737 5100 2137'>" +
                           TextIn(family, "a") + "</g>",
                       request)
                .Read();
        // The page's own font is a Type0 font.
        const QPDFObjectHandle font = reader.FindAll("/Subtype", subtype).at(0);
        EXPECT_EQ(At(font, "/FontDescriptor/Flags").getIntValue() & (kSymbolic | kNonsymbolic), kind) << family;
        EXPECT_EQ(At(font, "/Encoding").isNull(), kind == kSymbolic) << family;
        std::string embedded;
        for (const char* key : {"/FontFile2", "/FontFile3"}) {
            if (QPDFObjectHandle file = At(font, std::string("/FontDescriptor") + key); !file.isNull()) {
                // A FontFile2 stream has no subtype, which unparses as "null"; FontFile3 must name
                // one.
                EXPECT_EQ(std::string(key) + " " + At(file, "/Subtype").unparse(), fontFile) << family;
                embedded = StreamData(file);
            }
        }
        // In the untagged rows this is the check that no program was embedded, because the
        // comparison above runs only when a stream exists.
        EXPECT_EQ(embedded, program) << family << tagged;
    }
}

TEST(FontObjects, KeepTheirCharacterCollectionUnderEncryption) {
    Request request;
    request.userPassword = u"secret";
    const FirstFont font(ExportPage(TextIn("Arial", "a"), request));
    // Strings are encrypted along with the rest, so one written in the clear would come back
    // garbled once the reader decrypts it.
    EXPECT_EQ(font["/DescendantFonts/0/CIDSystemInfo/Registry"].getStringValue(), "Adobe");
    EXPECT_EQ(font["/DescendantFonts/0/CIDSystemInfo/Ordering"].getStringValue(), "Identity");
}

TEST(FontObjects, ListUsedGlyphsForPDFA1AndAllGlyphsForPDFA3) {
    const auto cidSet = [](bool tagged) {
        return StreamData(FirstFont(ExportPage(TextIn("Arial", "A"), Archival(tagged))).Descriptor("/CIDSet"));
    };
    // Bits count from the top of each byte: 0x90 sets 0 and 3, and A at 36 is byte 4, bit 0x80 >>
    // 4 = 0x08. The explicit length keeps the zero bytes.
    EXPECT_EQ(cidSet(false), std::string("\x90\0\0\0\x08", 5)) << "glyph 0, the space at 3, and A at 36";
    const FontFile file(u"Arial");
    const size_t numGlyphs = file.U16(file.TableOffset("maxp") + 4);
    // The cast keeps the low byte, whose top bits are the glyphs left over: with three left,
    // 0xFF00 >> 3 is 0x1FE0, giving 0xE0.
    EXPECT_EQ(cidSet(true), std::string(numGlyphs / 8, '\xFF') + static_cast<char>(0xFF00 >> numGlyphs % 8));
}

TEST(FontObjects, ShowReorderedGlyphsThroughCodesBeyondTheGlyphs) {
    const FontFile file(u"Noto Sans Devanagari");
    const size_t numGlyphs = file.U16(file.TableOffset("maxp") + 4);
    for (const bool tagged : {false, true}) {
        // The i-sign is drawn before its consonant, and so stands for it.
        const Exported exported = ExportPage(TextIn("Noto Sans Devanagari", "कि पि"), Archival(tagged));
        const FirstFont font(exported);
        const std::string map = StreamData(font["/DescendantFonts/0/CIDToGIDMap"]);
        const std::string cidSet = StreamData(font.Descriptor("/CIDSet"));
        // The map holds two bytes for each code. It must reach past the glyphs, or the loop would
        // never test a code of the second kind.
        ASSERT_GT(map.size(), 2 * numGlyphs);
        for (size_t code = 0; code < map.size() / 2; ++code) {
            const size_t glyph = static_cast<uint8_t>(map[2 * code]) * 256 + static_cast<uint8_t>(map[2 * code + 1]);
            // Codes below the glyph count map to themselves; those above must lead to a real glyph
            // other than 0.
            EXPECT_TRUE(code < numGlyphs ? glyph == code : glyph != 0 && glyph < numGlyphs) << code;
            if (code >= numGlyphs) {
                EXPECT_TRUE(code / 8 < cidSet.size() && (cidSet[code / 8] & (0x80 >> code % 8)) != 0) << code;
            }
        }
    }
}

TEST(FontName, IsThePostScriptNameAndCannotBreakOutOfItsToken) {
    const std::string windows = Words({'W', ' ', '/', '\n', 0x4E2D});
    // A Windows name wins over the Mac names around it. An empty one is passed over, and then the
    // later Mac name wins, with 0xAA read as Mac Roman. With neither platform present, the family
    // name serves. The "+" and the line break in each expected text pin both ends of the name.
    const std::pair<std::string, std::string> rows[] = {
        {NameTable({{1, 0, "Mac"}, {3, 1, windows}, {1, 0, "Late"}}), "+W#20#2F#0A中\n"},
        {NameTable({{1, 0, "Mac"}, {3, 1, ""}, {1, 0, "Late\xAA"}}), "+Late™\n"},
        {NameTable({{2, 0, "Other"}}), "+My#28Family#29\n"},
    };
    for (const auto& [table, name] : rows) {
        const auto installed = FontFile(u"Arial").Replace("name", table).Install(u"My (Family)");
        EXPECT_THAT(ExportPage(TextIn("My (Family)", "a")).pdf, HasSubstr(name));
    }
}

TEST(FontName, CarriesTheStyleOfAFontWithoutUsableTables) {
    // A head table has 54 bytes, so 53 is one too few.
    const auto installed = FontFile(u"Arial").SetLength("head", 53).Install();
    const Exported exported = ExportPage(TextIn("Patched", "a") + TextIn("Patched", "b", kBoldItalic) +
                                         TextIn("Patched", "c", R"(font-weight="bold" characterScaling="50")"));
    // The style is part of the name here, and each style has its own font. The content must not
    // thicken the glyphs as well.
    EXPECT_THAT(FontNames(exported), ElementsAre("Patched", "Patched,BoldItalic", "Patched,Bold"));
    EXPECT_THAT(exported.Content(), Not(HasSubstr("2 Tr")));
}

TEST(ToUnicode, MapsCharactersAndSequencesInBlocksOfAHundred) {
    FontTables tables;
    tables.unicodeOfGlyph = {FontTables::kUsedWithoutUnicode, FontTables::kUnused, FontTables::kUsedWithoutUnicode};
    EXPECT_EQ(BuildToUnicodeCMap(tables), "");

    // Each sequence is its length followed by its units, and a glyph refers to it by kSequence
    // plus its offset. Offset 4 promises two units where only one is left, so glyph 4 gets no line
    // in the map.
    tables.sequences = {3, 'f', 'f', 'i', 2, 'x'};
    tables.unicodeOfGlyph.insert(tables.unicodeOfGlyph.end(),
                                 {FontTables::kSequence, FontTables::kSequence + 4, 0x1F600});
    // Glyphs 6 to 104 now map to "a". With glyphs 3 and 5 that makes 101 entries, one more than a
    // block may hold, so glyph 0x68 opens a second block.
    tables.unicodeOfGlyph.resize(tables.unicodeOfGlyph.size() + 99, 'a');
    const std::string cmap = BuildToUnicodeCMap(tables);
    EXPECT_EQ(cmap.find("100 beginbfchar\n<0003> <006600660069>\n<0005> <D83DDE00>\n<0006> <0061>\n"), 238);
    EXPECT_THAT(cmap, HasSubstr("endbfchar\n1 beginbfchar\n<0068> <0061>\nendbfchar\nendcmap\n"));
}

// Unused glyphs are passed over, but not the codes after the font's glyphs that stand for other texts.
TEST(ToUnicode, MapsTheCodesAfterTheGlyphsOfTheFont) {
    FontTables tables;
    tables.unicodeOfGlyph = {FontTables::kUsedWithoutUnicode, FontTables::kUnused, 'a', FontTables::kUnused};
    // Codes go on from the four glyphs: 4 is "b", 5 and 6 have no text, and 7 is "c". The skipped
    // entries still use up their codes.
    tables.extraCodes = {{2, 'b'}, {2, FontTables::kUnused}, {3, FontTables::kUsedWithoutUnicode}, {3, 'c'}};
    EXPECT_THAT(BuildToUnicodeCMap(tables), HasSubstr("3 beginbfchar\n<0002> <0061>\n<0004> <0062>\n<0007> <0063>\n"));
}

}  // namespace
}  // namespace qd::test
