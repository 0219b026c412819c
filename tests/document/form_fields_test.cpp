/*
 * Exports pages whose markup holds form fields and inspects the PDF's form, or the page itself
 * where PDF/A replaces fields by drawn text. Field, Text and Symbol compose the markup, ExportPage
 * turns it into a PDF, and Entry and Appearance read one field back by its index and path. Looks
 * are tested by rendering a field and the same text without one. Markup is in twentieths of a
 * point, while the PDF values are in points.
 */
#include <gmock/gmock.h>

#include "document/tagged_pages.h"
#include "support/font_file.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// 200 by 20 points, around the place where Text() draws.
constexpr std::string_view kBounds = "1100 1737 5100 2137";

// Attribute values stand in single quotes, so they must not contain an apostrophe. `bounds` gives
// left, top, right and bottom: a left edge of 1100 becomes 55 points in the PDF.
std::string Field(std::string_view type, std::string_view attributes, std::string_view content,
                  std::string_view bounds = kBounds) {
    return "<g purpose='FormField' formFieldType='FT_" + std::string(type) + "' bounds='" + std::string(bounds) + "' " +
           std::string(attributes) + ">" + std::string(content) + "</g>";
}

// Names a font that has the check box symbols, so that the result does not hang on a substitute
// font. The size of 240 is 12 points.
std::string Symbol(std::string_view text) {
    return "<text x='1134' y='2000' font-family='DejaVu Sans' font-size='240'>" + std::string(text) + "</text>";
}

// An entry of a field: "/0/V" is the first one's value. Strings are decoded, the rest is in PDF syntax.
std::string Entry(const PdfReader& pdf, const std::string& path) {
    // A missing entry comes back as the text `null`, which the tests use to check for absence.
    QPDFObjectHandle entry = At(pdf.Catalog(), "/AcroForm/Fields" + path);
    return entry.isString() ? entry.getUTF8Value() : entry.unparse();
}

std::string Appearance(const PdfReader& pdf, const std::string& path) {
    return StreamData(At(pdf.Catalog(), "/AcroForm/Fields" + path));
}

TEST(FormFields, EachKindHasItsTypeFlagsAndValue) {
    // Tabs separate the items, and empty ones keep their place: Red is 0, the empty item 1 and
    // Green 2, hence the index `[ 2 ]` below.
    const std::string items = "typeData='Red&#9;&#9;Green&#9;'";
    // Flags are sums of PDF field bits: 4194304 turns spell checking off, 131072 makes a combo
    // box, 262144 lets the user type in it, and 1 makes a field read-only. An editable box thus
    // has 4194304 + 262144 + 131072 = 4587520 and may hold the unlisted `Purple`. With
    // `fieldFlags='2'` only 131072 remains, and an unlisted value is dropped. A check box is on
    // when its text matches the first character of `typeData`.
    const struct {
        std::string field, type, flags, value, index;
    } rows[] = {
        {Field("FORMTEXT", "", Text("Zoë ") + Text("(я)")), "/Tx", "4194304", "Zoë (я)", "null"},
        {Field("FORMTEXT", "", Text("😀") + Text("a𠮷b")), "/Tx", "4194304", "😀a𠮷b", "null"},
        {Field("FORMTEXT", "exFieldFlags='12abc'", Text("x")), "/Tx", "4194305", "x", "null"},
        {Field("DATE", "exFieldFlags='260'", Text("1.2.2026")), "/Tx", "4194304", "1.2.2026", "null"},
        {Field("COMBOBOX", items, Text("Purple")), "/Ch", "4587520", "Purple", "null"},
        {Field("COMBOBOX", items + " fieldFlags='2'", Text("Green")), "/Ch", "131072", "Green", "[ 2 ]"},
        {Field("COMBOBOX", "typeData='Red' fieldFlags='2'", Text("Purple")), "/Ch", "131072", "", "null"},
        {Field("CHECKBOX", "typeData='☒☐'", Symbol("☒")), "/Btn", "null", "/On", "null"},
        {Field("CHECKBOX", "typeData='☒☐' exFieldFlags='4'", Symbol("?")), "/Btn", "1", "/Off", "null"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        const PdfReader pdf = ExportPage(row.field).Read();
        EXPECT_EQ(Entry(pdf, "/0/FT"), row.type);
        EXPECT_EQ(Entry(pdf, "/0/Ff"), row.flags);
        EXPECT_EQ(Entry(pdf, "/0/V"), row.value);
        EXPECT_EQ(Entry(pdf, "/0/I"), row.index);
        // The text has moved into the field's appearance. Left in the page content, it would be
        // drawn a second time beneath the field.
        EXPECT_THAT(pdf.Content(), testing::Not(HasSubstr("BT")));
    }
}

TEST(FormFields, LookLikeTheTextThatWasDrawnInThem) {
    // The first row has a backslash and an unpaired parenthesis, which need escaping in a PDF
    // string. In the last, six characters of a monospaced font take 0.6 × 240 = 144 units each, so
    // the second run starts at 1134 + 864 = 1998.
    const std::pair<std::string, std::string> rows[] = {
        {"FORMTEXT", Text(R"(5 € :-\ :-))", "fill='#c00000'")},
        {"FORMTEXT", Text("Привет")},
        {"FORMTEXT", Text("Wide text", "characterScaling='150'")},
        {"COMBOBOX", Text("Green")},
        {"CHECKBOX", Symbol("✔")},
        {"CHECKBOX", Symbol("○")},
        // As on the page, a character that the font lacks shows nothing.
        {"FORMTEXT", "<text x='1134' y='2000' font-family='Liberation Sans' font-size='240'>Ab中</text>"},
        // The second run begins where the first ends.
        {"FORMTEXT",
         "<text x='1134' y='2000' font-family='Liberation Mono' font-size='240'>Привет</text>"
         "<text x='1998' y='2000' font-family='DejaVu Sans' font-size='240'>мир</text>"},
    };
    constexpr int kDpi = 144;
    for (const auto& [type, text] : rows) {
        // `typeData` matters to the check boxes. The combo box reads it as a single item and still
        // shows `Green`, since it is editable.
        const Bitmap field = RenderPdf(ExportPage(Field(type, "typeData='✔○'", text)).pdf, 1, kDpi);
        EXPECT_LT(Difference(field, RenderPdf(ExportPage(text).pdf, 1, kDpi)), 0.02) << text;
    }
}

TEST(FormFields, WinAnsiTextIsShownInTheFontThatTheViewerEditsIn) {
    const PdfReader pdf = ExportPage(Field("FORMTEXT", "", Text("(€", "fill='blue'"))).Read();
    EXPECT_EQ(Entry(pdf, "/0/DA"), "/F2 12 Tf 0.000000 0.000000 1.000000 rg");
    // The offset is that of the text within the bounds: (1134 - 1100) / 20 = 1.7 and (2137 - 2000)
    // / 20 = 6.85. The parenthesis is escaped, and 0x80 is the euro sign in WinAnsi.
    EXPECT_EQ(Appearance(pdf, "/0/AP/N"),
              "/Tx BMC\nq\nBT\n1.7 6.85 Td\n" + Entry(pdf, "/0/DA") + "\n[(\\(\x80)] TJ\nET\nQ\nEMC\n");
    EXPECT_EQ(Entry(pdf, "/0/DR/Font/F2/Encoding"), "/WinAnsiEncoding");
}

TEST(FormFields, ACheckBoxHasAnAppearanceForTheStateThatWasNotDrawn) {
    const PdfReader on = ExportPage(Field("CHECKBOX", "typeData='✔○'", Symbol("✔"))).Read();
    const PdfReader off = ExportPage(Field("CHECKBOX", "typeData='✔○'", Symbol("○ and more"))).Read();
    // Whichever state was drawn, the other one is made up to look the same as if it had been. `○
    // and more` shows that text after the symbol does not get into the appearance.
    EXPECT_EQ(Appearance(on, "/0/AP/N/Off"), Appearance(off, "/0/AP/N/Off"));
    EXPECT_EQ(Appearance(on, "/0/AP/N/On"), Appearance(off, "/0/AP/N/On"));
    // Without this, two equally empty appearances would pass the checks above.
    EXPECT_NE(Appearance(on, "/0/AP/N/On"), Appearance(on, "/0/AP/N/Off"));
}

TEST(FormFields, FieldsWithoutTextGetAFontAndEmptyAppearances) {
    const PdfReader pdf = ExportPage(Field("FORMTEXT", "", "") + Field("CHECKBOX", "typeData='✔○'", "") +
                                     Field("CHECKBOX", "", Symbol("✔")))
                              .Read();
    // Size 0 tells the viewer to fit the text to the field by itself.
    EXPECT_EQ(Entry(pdf, "/0/DA"), "/F1 0 Tf");
    EXPECT_EQ(Entry(pdf, "/0/DR/Font/F1/Subtype"), "/TrueType");
    for (const char* path : {"/1/AP/N/On", "/1/AP/N/Off", "/2/AP/N/On", "/2/AP/N/Off"}) {
        EXPECT_THAT(Appearance(pdf, path), testing::Not(HasSubstr("Tj")));
    }
}

TEST(FormFields, AFontThatCannotBeEmbeddedServesForBothShowingAndEditing) {
    constexpr uint16_t kRestrictedLicense = 2;
    // Gives the default font's name to a font whose licence bits forbid embedding. `installed` is
    // held until the end of the test, past both exports.
    const auto installed = FontFile(u"Liberation Sans").SetFsType(kRestrictedLicense).Install(u"Arial");
    const PdfReader empty = ExportPage(Field("FORMTEXT", "", "")).Read();
    EXPECT_EQ(Entry(empty, "/0/DR/Font/F1/LastChar"), "255");

    const PdfReader filled = ExportPage(Field("FORMTEXT", "", "<text font-size='200'>€</text>")).Read();
    EXPECT_THAT(Entry(filled, "/0/DA"), StartsWith("/F1 10 Tf"));
    // The two numbers are joined without a space: 32 and 255. The font covers the whole
    // single-byte range and not just the euro sign, so that a user can type other characters.
    EXPECT_EQ(Entry(filled, "/0/DR/Font/F1/FirstChar") + Entry(filled, "/0/DR/Font/F1/LastChar"), "32255");
    EXPECT_THAT(Appearance(filled, "/0/AP/N"), HasSubstr(Entry(filled, "/0/DA") + "\n[(\x80)] TJ"));
}

TEST(FormFields, AComboBoxMakesRoomForItsButtonAndItsWidestItem) {
    const PdfReader pdf =
        ExportPage(Field("COMBOBOX", "fieldFlags='2'", Text("a")) + Field("COMBOBOX", "typeData='a&#9;b'", Text("a")) +
                   Field("COMBOBOX", "typeData='a&#9;" + std::string(50, '0') + "'", Text("a")))
            .Read();
    // Without items the box keeps its bounds. With items the right edge moves from 255 to 270 to
    // make room for the button.
    EXPECT_EQ(Entry(pdf, "/0/Rect"), "[ 55 735 255 755 ]");
    EXPECT_EQ(Entry(pdf, "/1/Rect"), "[ 55 735 270 755 ]");
    EXPECT_EQ(Entry(pdf, "/1/Opt/1/0") + Entry(pdf, "/1/Opt/1/1"), "bb");
    // Fifty digits of a font whose line is 12 points high take 299 points.
    EXPECT_NEAR(std::stoi(Entry(pdf, "/2/Rect/2")), 55 + 299 + 16, 15);
}

TEST(FormFields, ADatePatternCannotBreakOutOfItsScript) {
    const PdfReader pdf = ExportPage(Field("DATE", "typeData='x dd.MM.yyyy'", "") +
                                     Field("DATE", R"(typeData='x \");f("&#10;年')", "") + Field("DATE", "", ""))
                              .Read();
    // What stands before the space is dropped, and months change from `MM` to `mm`, because
    // Acrobat's date functions read `MM` as minutes.
    EXPECT_EQ(Entry(pdf, "/0/AA/F/JS"), R"(AFDate_FormatEx("dd.mm.yyyy");)");
    EXPECT_EQ(Entry(pdf, "/0/AA/K/JS"), R"(AFDate_KeystrokeEx("dd.mm.yyyy");)");
    EXPECT_EQ(Entry(pdf, "/1/AA/F/JS"), R"(AFDate_FormatEx("\\\");f(\"\u000A\u5E74");)");
    EXPECT_THAT(Entry(pdf, "/2/AA/F/JS"), HasSubstr("yy"));
}

TEST(FormFields, ThoseThatComeToNothingLeaveOnlyAGapInTheDefaultNames) {
    // These four come to nothing because of the type in lower case, the commas, the fifth number,
    // and bounds that start at the right edge of the page. They still count: the named field is
    // the fifth and the next one the sixth, hence `__ff6`.
    const std::string useless = Field("formtext", "", Text("a")) + Field("FORMTEXT", "", Text("b"), "1,2,300,400") +
                                Field("FORMTEXT", "", "", "1 2 300 400 5") + Field("DATE", "", "", "11906 0 12000 90");
    const std::string good = Field("FORMTEXT", "name='Näme' description='Tip'", Text("c")) +
                             "<g style='purpose:FormField' formFieldType='FT_FORMTEXT' bounds='0 0 900 900'/>";
    const Exported exported = ExportTagged(Paragraph(1, useless + good + Text("after")));
    const PdfReader pdf = exported.Read();
    EXPECT_EQ(Entry(pdf, "/0/T") + Entry(pdf, "/0/TU"), "NämeTip");
    // A tagged field without a description is announced by its name.
    EXPECT_EQ(Entry(pdf, "/1/T") + Entry(pdf, "/1/TU"), "__ff6__ff6");
    EXPECT_EQ(Entry(pdf, "/1/V"), "");
    EXPECT_EQ(Entry(pdf, "/2"), "null");
    EXPECT_EQ(pdf.FindAll("/S", "/Form").size(), 2);
    for (QPDFObjectHandle widget : At(pdf.Page(), "/Annots").getArrayAsVector()) {
        // Both sides are written as references, so equality means that the structure element
        // points to this very widget and not to a copy.
        EXPECT_EQ(At(ElementOf(pdf, widget), "/K/0/Obj").unparse(), widget.unparse());
    }
    // In a tagged document the appearance carries a marked content number, where an untagged one
    // has a plain `/Tx BMC`.
    EXPECT_THAT(Appearance(pdf, "/0/AP/N"), StartsWith("/Tx <</MCID 0 >> BDC\n"));
}

TEST(FormFields, AFieldInAFieldOrUnreadableFlagsEndTheExport) {
    // `fieldFlags` without any leading digits is an error, unlike the `12abc` that `exFieldFlags`
    // accepts above.
    for (const std::string& body : {Field("DATE", "", Field("DATE", "", "")), Field("DATE", "fieldFlags='x'", "")}) {
        Request request;
        request.pages = {Page(body)};
        EXPECT_EQ(Export(request).result, QD_FAILURE) << body;
    }
}

TEST(FormFields, InPdfATheirTextIsDrawnOnThePageAndACheckBoxPrefersTheSymbolFont) {
    // Installs a known font under the name of the symbol font, so the test does not need the real
    // one.
    const auto installed = FontFile(u"DejaVu Sans").Install(u"Segoe UI Symbol");
    Request request;
    request.pdfa = true;
    const Exported exported =
        ExportPage(Field("CHECKBOX", "typeData='✔○'", Text("✔")) + Field("DATE", "", Text("today")), request);
    const PdfReader pdf = exported.Read();
    EXPECT_TRUE(At(pdf.Catalog(), "/AcroForm").isNull());
    // One font is for the tick and the other for the date, although the markup gives both texts
    // the same one.
    EXPECT_EQ(pdf.FindAll("/Subtype", "/Type0").size(), 2);
    EXPECT_THAT(RunOn(exported.pdf, {"pdftotext", "-raw", "@", "-"}),
                testing::AllOf(HasSubstr("today"), HasSubstr("✔")));
}

}  // namespace
}  // namespace qd::test
