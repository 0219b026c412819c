/*
 * Exports pages with SVG groups marked as signature fields and checks the widgets that come out:
 * their entries, names, signer information, structure elements and appearance. Field builds the
 * markup, and the tests read the result through PdfReader or render it and probe single pixels.
 * Lengths in the markup are twentieths of a point, and a rendered pixel is one point, so 1440 in
 * the markup is pixel 72. Requests in fieldSignatures sign fields by name, which lets several
 * tests compare a signed field with an unsigned one.
 */
#include <gmock/gmock.h>

#include "security/signature_checks.h"
#include "support/export.h"
#include "support/test_keys.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kBlue = {0, 0, 255};

// From (72, 144) to (216, 180) in points.
const std::string kBounds = R"(bounds="1440 2880 4320 3600")";
// Its upper part renders red and its lower part blue, so a picture drawn upside down is noticed.
const std::string kRedOverBlue =
    R"(href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAACCAIAAAAW4yFwAAAADUlEQVR42mP4zwAC/wEIAAH/Bs6pJQAAAABJ)"
    R"(RU5ErkJggg==")";
const std::string kAllGreen =
    R"(href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR42mNg+M8AAAICAQBF9FLUAAAAAElF)"
    R"(TkSuQmCC")";

// The attributes go in as they are, so callers may quote them with either kind of quotation mark.
std::string Field(const std::string& attributes, const std::string& content = "") {
    return R"(<g purpose="SignatureField" )" + attributes + ">" + content + "</g>";
}

std::vector<std::string> FieldNames(const PdfReader& reader) {
    std::vector<std::string> names;
    for (const QPDFObjectHandle& field : At(reader.Catalog(), "/AcroForm/Fields").getArrayAsVector()) {
        names.push_back(At(field, "/T").getUTF8Value());
    }
    return names;
}

TEST(SignatureField, IsAnEmptyWidgetOfItsPage) {
    Request request;
    request.pages = {Page(), Page(Field(kBounds + R"( name="A")") + Field(R"(bounds="1 2 3")"))};
    const Exported exported = ExportOk(request);

    const PdfReader reader = exported.Read();
    // The name is UTF-16 with a byte order mark. The length is given because the string contains a
    // zero byte, at which the constructor would otherwise stop.
    const std::string name("(\xFE\xFF\0A)\n", 7);
    // PDF measures from the bottom of the page, here 841 points high: 841 - 180 = 661 and 841 -
    // 144 = 697.
    EXPECT_THAT(exported.pdf, HasSubstr("<<\n/Rect [72 661 216 697]\n/P 8 0 R\n/FT/Sig\n/Ff 0\n/F 4\n/Subtype/Widget\n"
                                        "/Type/Annot\n/T" +
                                        name + "/TU" + name + ">>\n"));
    // Bounds with three numbers count as all zero, which puts an empty rectangle in the upper left
    // corner.
    EXPECT_EQ(At(reader.Page(2), "/Annots/1/Rect").unparse(), "[ 0 841 0 841 ]");
    // 1 says that signatures exist, 2 that the file may only be appended to.
    EXPECT_EQ(At(reader.Catalog(), "/AcroForm/SigFlags").getIntValue(), 3);
}

TEST(SignatureField, FailsForBoundsThatAreNoNumbers) {
    // Unlike bounds that merely end early, these fail the export: a second space, a letter, and a
    // number beyond 32 bits.
    for (const char* bounds : {R"(bounds="1  2 3 4")", R"(bounds="1 2 x 4")", R"(bounds="1 2 3 99999999999")"}) {
        Request request;
        request.pages = {Page(Field(bounds))};
        EXPECT_EQ(Export(request).result, QD_FAILURE) << bounds;
    }
}

TEST(SignatureField, IsPlainContentInPdfA) {
    Request request;
    request.pdfa = true;
    const Exported exported =
        ExportPage(Field(kBounds, R"(<image width="400" height="400" )" + kAllGreen + "/>"), request);

    EXPECT_TRUE(At(exported.Read().Catalog(), "/AcroForm").isNull());
    // The picture is 20 points wide and high and stays at the page's origin. The field's bounds do
    // not move it.
    EXPECT_EQ(RenderPdf(exported.pdf).At(10, 10), kGreen);
}

TEST(SignatureField, HasANameOfItsOwnThatSigningKeeps) {
    std::string fields;
    for (const std::string name : {"Sig", "Sig", "", "", "Sig_3", "Sig", "Signature1"}) {
        fields += Field("name='" + name + "'");
    }
    // One counter serves all the fields. The second "Sig" takes 0, the nameless ones 1 and 2, and
    // the last "Sig" finds "Sig_3" taken and moves on to 4.
    EXPECT_THAT(FieldNames(ExportPage(fields).Read()),
                ElementsAre("Sig", "Sig_0", "1", "2", "Sig_3", "Sig_4", "Signature1"));

    Request request;
    request.certificate = EcCertificate();
    // The main signature also wants the name "Signature1", and that clash uses up number 5. The
    // name with the trailing zero is another string than "Sig", yet it finds the next field that
    // was called so, now "Sig_0".
    request.fieldSignatures = {
        {u"Signature1", EcCertificate()}, {u"Sig", EcCertificate()}, {std::u16string(u"Sig") + u'\0', EcCertificate()}};
    ExpectValidSignatures(ExportPage(fields, request).pdf, {"Signature1", "Signature1_5", "Sig", "Sig_0"});
}

TEST(SignatureField, TellsTheSignerFromItsInformation) {
    // Tabs separate name, location, contact and reason, in that order. A part counts once a tab
    // ends it, empty parts leave no entry, and what follows the fourth is ignored. The missing
    // names show that a field's signature does not fall back on its certificate for one.
    const std::pair<std::string, std::string> rows[] = {
        {"Åsa&#9;Lund&#9;a@b&#9;Agreed&#9;more&#9;", "/ContactInfo=a@b/Location=Lund/Name=Åsa/Reason=Agreed"},
        {"&#9;Lund&#9;&#9;unended", "/Location=Lund"},
        {"unended", ""},
    };
    for (const auto& [information, entries] : rows) {
        Request request;
        request.fieldSignatures = {{u"A", EcCertificate()}};
        const PdfReader reader = ExportPage(Field("name='A' infoData='" + information + "'"), request).Read();

        std::string found;
        for (auto [key, value] : At(reader.Page(), "/Annots/0/V").getDictAsMap()) {
            // The date and the signature itself are strings too, but no part of the information.
            // The map is sorted by key, hence the order in the rows.
            found += value.isString() && key != "/M" && key != "/Contents" ? key + "=" + value.getUTF8Value() : "";
        }
        EXPECT_EQ(found, entries);
        // 132 is 4 for printing and 128 for locked, and /Ff 1 is read-only. An unsigned field has
        // 4 and 0.
        EXPECT_EQ(At(reader.Page(), "/Annots/0/F").getIntValue(), 132);
        EXPECT_EQ(At(reader.Page(), "/Annots/0/Ff").getIntValue(), 1);
    }
}

TEST(SignatureField, TakesAFormElementOfATaggedDocument) {
    Request request;
    request.structure = R"({"objects": [{"id": 1, "kind": 32792}]})";
    request.fieldSignatures = {{u"A", EcCertificate()}};
    const PdfReader reader = ExportPage(Field("name='A'") + Field("name='B'"), request).Read();

    QPDFObjectHandle widget = At(reader.Page(), "/Annots/0");
    EXPECT_EQ(At(widget, "/StructParent").unparse(), "0");
    EXPECT_EQ(At(reader.Page(), "/Annots/1/StructParent").unparse(), "1");
    // unparse gives an indirect object as its reference, so this compares object numbers and not
    // contents.
    EXPECT_THAT(reader.FindAll("/S", "/Form").at(0).unparseResolved(), HasSubstr("/Obj " + widget.unparse()));
}

TEST(SignatureAppearance, IsThePictureUprightInTheBoundsBeforeAndAfterSigning) {
    // 2880 by 720 is 144 by 36 points, exactly the size of the bounds.
    const std::string image = R"(<image width="2880" height="720" )" + kRedOverBlue + "/>";
    const std::string form = R"(<defs><g id="f" width="2880" height="720">)" + image + "</g></defs>";
    // Here the content is moved to the bounds, while the bare image lies at the origin. Both must
    // end up in the same place.
    const std::string use = R"svg(<use href="#f" imageID="1" transform="translate(1440 2880)"/>)svg";
    // The page's own use of the same picture must not stand in for the field's.
    const std::string elsewhere = R"(<image x="6000" width="100" height="100" )" + kRedOverBlue + "/>";
    for (const std::string& content : {image, use}) {
        // No field is called "none", so the first round leaves the field unsigned.
        for (const std::u16string signedField : {u"none", u"A"}) {
            Request request;
            request.fieldSignatures = {{signedField, EcCertificate()}};
            const Exported exported = ExportPage(form + elsewhere + Field(kBounds + " name='A'", content), request);

            const Bitmap page = RenderPdf(exported.pdf);
            // The first two points lie just inside opposite corners of the bounds and the third
            // just right of them. The last would be red if the picture were also drawn at the
            // page's origin.
            EXPECT_THAT((std::array{page.At(75, 148), page.At(212, 177), page.At(220, 177), page.At(10, 10)}),
                        ElementsAre(kRed, kBlue, kWhite, kWhite))
                << content;
        }
    }
}

TEST(SignatureAppearance, SharesThePicturesObjectWithThePage) {
    const std::string image = R"(<image width="2880" height="720" )" + kRedOverBlue + "/>";
    const std::string elsewhere = R"(<image x="6000" width="100" height="100" )" + kRedOverBlue + "/>";
    const std::string twice = Field(kBounds + " name='A'", image + image);
    const std::string once = Field(kBounds + " name='A'", image);
    // The page uses the picture after the field in one case, and both before and after it in the
    // other. Neither order may lead to a second image object.
    for (const std::string& page : {twice + elsewhere, std::string(elsewhere).append(once).append(elsewhere)}) {
        const Exported exported = ExportPage(page);
        const PdfReader reader = exported.Read();
        EXPECT_EQ(reader.FindAll("/Subtype", "/Image").size(), 1U) << page;
        const QPDFObjectHandle layer = At(reader.Page(), "/Annots/0/AP/N/Resources/XObject/FRM");
        // Even a field that holds the picture twice has it once in its appearance.
        EXPECT_EQ(At(layer, "/Resources/XObject").getKeys().size(), 1U);

        const Bitmap drawn = RenderPdf(exported.pdf);
        // x = 6000 is pixel 300 and the page's copy is 5 points wide, so (302, 1) lies in its
        // upper half.
        EXPECT_THAT((std::array{drawn.At(75, 148), drawn.At(212, 177), drawn.At(302, 1), drawn.At(10, 10)}),
                    ElementsAre(kRed, kBlue, kRed, kWhite));
    }
}

TEST(SignatureAppearance, LeavesAllElseWhereThePageDrawsIt) {
    const std::string definitions = R"(<defs><rect id="dot" width="400" height="400" fill="#0f0"/>)"
                                    R"(<g id="f" width="400" height="400"><image width="400" height="400" )" +
                                    kRedOverBlue +
                                    "/></g>"
                                    R"(<g id="g" width="400" height="400"><image width="400" height="400" )" +
                                    kAllGreen + "/></g></defs>";
    // The first picture, #f, becomes the field's appearance. The rectangles around it are not part
    // of it and must keep their places on the page, at pixels 0 and 50 across and 300 down.
    const std::string inField =
        R"svg(<g transform="translate(0 6000)"><rect width="400" height="400" fill="red"/></g>)svg"
        R"(<use href="#f" imageID="1"/><use href="#dot" x="1000" y="6000"/>)";
    // Content behind the field must not be swallowed with it: these land at pixels 100 and 150.
    const std::string after = R"(<rect x="2000" y="6000" width="400" height="400" fill="blue"/>)"
                              R"svg(<use href="#g" imageID="2" transform="translate(3000 6000)"/>)svg";
    const Exported exported = ExportPage(definitions + Field(kBounds, inField) + after);

    const Bitmap page = RenderPdf(exported.pdf);
    EXPECT_THAT(
        (std::array{page.At(10, 310), page.At(60, 310), page.At(110, 310), page.At(160, 310), page.At(80, 148)}),
        ElementsAre(kRed, kGreen, kBlue, kGreen, kRed));
    const PdfReader reader = exported.Read();
    // The form of the field's picture has gone to the widget, so the page is left with the one for
    // imageID 2.
    EXPECT_EQ(At(reader.Page(), "/Resources/XObject").getKeys().size(), 1U);
    EXPECT_EQ(At(reader.Page(), "/Resources/XObject/I2/Resources/XObject").getKeys().size(), 1U);
}

TEST(SignatureAppearance, IsMissingForAPictureThatCannotBeShown) {
    // An image type, a payload and an address that give no picture. The export still succeeds, for
    // the signed field A as for the unsigned B.
    for (const std::string source : {"data:image/emf;base64,AAAA", "data:image/png;base64,AAAA", "elsewhere.png"}) {
        Request request;
        request.fieldSignatures = {{u"A", EcCertificate()}};
        const std::string image = "<image href='" + source + "'/>";
        const PdfReader reader = ExportPage(Field("name='A'", image) + Field("name='B'", image), request).Read();

        EXPECT_TRUE(At(reader.Page(), "/Annots/0/AP").isNull()) << source;
        EXPECT_TRUE(At(reader.Page(), "/Annots/1/AP").isNull()) << source;
    }
}

}  // namespace
}  // namespace qd::test
