/*
 * Exports small SVG pages that show PNG and JPEG pictures and checks how each picture ends up in
 * the PDF. The helpers build an image element around a data URI, damage or enlarge a file's
 * header, and read back the first picture's format and bytes. Most tests go from a recipe through
 * the exporter to a reader, which looks at the PDF objects, or to a renderer, which looks at
 * colours. The last two tests cover references with an imageID, which become forms holding their
 * own pictures.
 */
#include <gmock/gmock.h>
#include <png.h>
#include <zlib.h>

#include "platform/testing.h"
#include "render/drawing.h"
#include "support/pictures.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using testing::HasSubstr;

// Every picture covers the same box. SVG units are a twentieth of a PDF point, so 400,800 lands at
// 20,40 and 3200 by 2400 becomes 160 by 120.
std::string Image(const std::string& uri, const std::string& attributes = "") {
    return "<image x='400' y='800' width='3200' height='2400' preserveAspectRatio='none' href='" + uri + "' " +
           attributes + "/>";
}

std::string PngImage(const PngRecipe& recipe = {}, const std::string& attributes = "") {
    return Image(DataUri("png", MakePng(recipe)), attributes);
}

// Of the page's first picture.
std::string Format(const Exported& exported) {
    // Page pictures are numbered from I1. Each value is followed by a space, so expected strings
    // must end in one too, as in "/DeviceGray 8 /FlateDecode ".
    const PdfReader reader = exported.Read();
    std::string format;
    for (const std::string key : {"ColorSpace", "BitsPerComponent", "Filter"}) {
        format += At(reader.Page(), "/Resources/XObject/I1/" + key).unparse() + " ";
    }
    return format;
}

std::string FirstPictureData(const Exported& exported) {
    return StreamData(At(exported.Read().Page(), "/Resources/XObject/I1"));
}

// Changes the size in the header, and nothing else.
std::string ClaimingSize(std::string png, uint32_t side) {
    // The 8-byte signature and the 4-byte chunk length come first, so the header chunk's type
    // starts at 12. Width and height follow its 4 letters, and the checksum covers 4 + 13 = 17
    // bytes. It must be computed last, or the file would be refused for a bad checksum and not for
    // its size.
    auto* chunk = reinterpret_cast<uint8_t*>(png.data()) + 12;
    png_save_uint_32(chunk + 4, side);
    png_save_uint_32(chunk + 8, side);
    png_save_uint_32(chunk + 17, crc32(0, chunk, 17));
    return png;
}

TEST(Image, IsWrittenOnceForAllPagesThatShowIt) {
    Request request;
    // The first 14 characters are "data:image/png". Putting them in capitals shows that the scheme
    // and media type are matched without regard to case.
    const std::string uri = "DATA:IMAGE/PNG" + DataUri("png", MakePng()).substr(14);
    // The second page asks for the same picture at another quality, yet only two pictures are
    // expected in the file. The first use decides how it is stored, and later uses point to that
    // object.
    request.pages = {Page(Image(uri)), Page(PngImage({.width = 8}) + Image(uri, "compressionQuality='50'"))};
    const Exported exported = ExportOk(request);
    const PdfReader reader = exported.Read();

    // The matrix maps y to 120 - 120y. A PDF picture has its top edge at y = 1, so the top goes to
    // 0 and the bottom to 120, which keeps it upright on a page whose y runs down.
    EXPECT_THAT(exported.Content(1),
                HasSubstr("q\nq\n1 0 0 1 20 40 cm\n1 0 0 1 0 120 cm\n160 0 0 -120 0 0 cm\n/I1 Do\nQ\nQ\n"));
    EXPECT_THAT(exported.Content(2), testing::ContainsRegex("/I2 Do.*/I1 Do"));
    EXPECT_EQ(reader.FindAll("/Subtype", "/Image").size(), 2);
    EXPECT_EQ(At(reader.Page(1), "/Resources/XObject").getKeys().size(), 1);
    EXPECT_EQ(At(reader.Page(2), "/Resources/ProcSet").unparse(), "[ /PDF /ImageC /ImageI ]");
}

TEST(Image, ShowsEveryKindOfPngRawAndAsJpeg) {
    // Fields without names are colour type, bit depth and width. Gray keeps its depth, a palette
    // is expanded to 8-bit RGB, and alpha never shows up in the colour space. The width of 61
    // becomes 317 below, which is 39 full bytes and 5 bits, so one-bit rows end inside a byte.
    const std::vector<std::pair<PngRecipe, std::string>> cases = {
        {{PNG_COLOR_TYPE_GRAY, 1, 61}, "/DeviceGray 1"},
        {{.colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 4, .transparentColor = true}, "/DeviceGray 4"},
        {{PNG_COLOR_TYPE_GRAY, 16}, "/DeviceGray 16"},
        {{PNG_COLOR_TYPE_GRAY_ALPHA, 8}, "/DeviceGray 8"},
        {{.colorType = PNG_COLOR_TYPE_PALETTE, .bitDepth = 2, .transparentColor = true}, "/DeviceRGB 8"},
        {{.interlaced = true, .transparentColor = true}, "/DeviceRGB 8"},
        {{PNG_COLOR_TYPE_RGBA, 8}, "/DeviceRGB 8"},
        {{PNG_COLOR_TYPE_RGBA, 16}, "/DeviceRGB 16"},
    };
    // Taken by value because the recipe's size is changed for each round.
    for (auto [recipe, format] : cases) {
        SCOPED_TRACE(format);
        recipe.width += 256;  // About one pixel for each that is rendered, so that no renderer smooths the edges.
        recipe.height = 240;
        // A quality of 101 lies above the scale and keeps the samples raw. At 95 the picture is
        // encoded again, and then even gray or 16-bit sources come out as 8-bit RGB.
        EXPECT_EQ(Format(ExportPage(PngImage(recipe, "compressionQuality='101'"))), format + " /FlateDecode ");
        EXPECT_EQ(Format(ExportPage(PngImage(recipe, "compressionQuality='95'"))), "/DeviceRGB 8 /DCTDecode ");
        ExpectDrawnAsSvg(PngImage(recipe));
        ExpectDrawnAsSvg(PngImage(recipe, "compressionQuality='95'"));
    }
}

TEST(Image, FlattensOntoThePngsOwnBackground) {
    const PngRecipe recipe = {.colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .width = 2, .height = 2, .blackBackground = true};
    // Two by two gray pixels give four bytes, and the length is passed because the string holds
    // zeros. The first two samples are black here but white in the PDF/A test below, where the
    // file names no background.
    EXPECT_EQ(FirstPictureData(ExportPage(PngImage(recipe))), std::string("\0\0\0\x95", 4));
}

TEST(Image, HasEightBitSamplesInPdfA1) {
    Request request;
    request.pdfa = true;
    const Exported exported = ExportPage(PngImage({PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2, 2}), request);
    // Outside PDF/A the same kind of picture keeps its 16 bits. Here four pixels must come to four
    // bytes, one for each sample.
    EXPECT_EQ(Format(exported), "/DeviceGray 8 /FlateDecode ");
    EXPECT_EQ(FirstPictureData(exported), std::string("\xFF\xFF\0\x95", 4));
}

TEST(Image, FollowsTheQualityAndStaysRawWhenTheEncoderFails) {
    EXPECT_LT(FirstPictureData(ExportPage(PngImage({.width = 61}, "compressionQuality='1'"))).size(),
              FirstPictureData(ExportPage(PngImage({.width = 61}, "compressionQuality='100'"))).size());
    // A JPEG frame header stores each side in 16 bits, so 70000 cannot be written. The export must
    // then fall back to raw samples and still succeed.
    const std::string tooWideForJpeg = PngImage({.width = 70000, .height = 1}, "compressionQuality='80'");
    EXPECT_EQ(Format(ExportPage(tooWideForJpeg)), "/DeviceRGB 8 /FlateDecode ");
}

TEST(Image, PassesAJpegThroughInItsOwnColorSpace) {
    std::string padded = MakeJpeg({200, 30, 30});
    // Inserted after the two-byte start marker: a fill byte, then a segment marker with its
    // length. 0x4E22 is 20002, the 2 length bytes plus 20000 of payload. Finding the frame header
    // means skipping the segment by its length.
    padded.insert(2, "\xFF\xFF\xE1\x4E\x22" + std::string(20000, '\xC0'));
    struct Case {
        std::string file;
        std::string colorSpace;
        Rgb shown;
    };
    // The two ink cases describe the same yellow. With the Adobe marker, set by the last argument,
    // the inks are stored inverted, so 255, 255, 0, 255 means 0, 0, 255, 0.
    for (const auto& [file, colorSpace, shown] : std::vector<Case>{
             {MakeJpeg({100}), "/DeviceGray", {100, 100, 100}},
             {MakeJpeg({200, 30, 30}, true, true), "/DeviceRGB", {200, 30, 30}},
             {padded, "/DeviceRGB", {200, 30, 30}},
             {MakeJpeg({0, 0, 255, 0}), "/DeviceCMYK", {255, 242, 0}},
             {MakeJpeg({255, 255, 0, 255}, false, true), "/DeviceCMYK", {255, 242, 0}},
             {MakeJpeg(JpegRecipe{.color = {200, 30, 30}, .coding = JpegCoding::Arithmetic}),
              "/DeviceRGB",
              {200, 30, 30}},
             {MakeJpeg(JpegRecipe{.color = {100}, .restartRows = 1}), "/DeviceGray", {100, 100, 100}},
         }) {
        const Exported exported = ExportPage(Image(DataUri("jpeg", file)));
        EXPECT_THAT(exported.pdf, HasSubstr("/Type/XObject\n/Subtype/Image\n/Width 48\n/Height 32\n/ColorSpace " +
                                            colorSpace + "\n/BitsPerComponent 8\n"));
        EXPECT_TRUE(FirstPictureData(exported) == file) << colorSpace;
        EXPECT_THAT(RenderPdf(exported.pdf).At(100, 100), testing::Pointwise(testing::FloatNear(16), shown))
            << colorSpace;
    }
    // Readers pad a scan that breaks off.
    const std::string gray = MakeJpeg({100});
    // Cuts halfway between the start of the scan and the end of the file, so the headers stay
    // whole. Such a file must still be passed through byte for byte.
    const std::string cut = gray.substr(0, (gray.find("\xFF\xDA") + gray.size()) / 2);
    EXPECT_EQ(FirstPictureData(ExportPage(Image(DataUri("jpeg", cut)))), cut);
}

TEST(Image, IsRgbInAnArchiveWhenItsJpegHoldsInks) {
    Request archive;
    archive.pdfa = true;
    Request tagged = archive;
    tagged.structure = "{}";  // Which makes it the archive of the later part.
    struct Case {
        std::vector<uint8_t> inks;
        bool adobeMarker;
        Rgb shown;
    };
    // Each channel is (255 - ink) * (255 - black) / 255. Black at 128 alone gives 127. With the
    // Adobe marker the values are inverted first: 0, 255, 255, 255 is full cyan, and 0, 0, 255, 0
    // has full black, so it ends as 0, 0, 0.
    for (const auto& [inks, adobeMarker, shown] : std::vector<Case>{
             {{255, 0, 0, 0}, false, {0, 255, 255}},
             {{0, 255, 255, 255}, true, {0, 255, 255}},
             {{0, 255, 0, 0}, false, {255, 0, 255}},
             {{0, 0, 255, 0}, true, {0, 0, 0}},
             {{0, 0, 0, 128}, false, {127, 127, 127}},
         }) {
        // Only the first entry spells out its type, which the loop needs to deduce the type of the
        // whole list.
        for (const auto& [request, quality, format] : {std::tuple{archive, "", "/DeviceRGB 8 /FlateDecode "},
                                                       {archive, "compressionQuality='90'", "/DeviceRGB 8 /DCTDecode "},
                                                       {tagged, "", "/DeviceRGB 8 /FlateDecode "}}) {
            const Exported exported =
                ExportPage(Image(DataUri("jpeg", MakeJpeg(inks, false, adobeMarker)), quality), request);
            SCOPED_TRACE(testing::PrintToString(inks) + quality);
            EXPECT_EQ(Format(exported), format);
            // Searches the whole file, so a colour space left anywhere outside the picture's own
            // dictionary would count too.
            EXPECT_THAT(exported.pdf, testing::Not(HasSubstr("CMYK")));
            EXPECT_THAT(RenderPdf(exported.pdf).At(100, 100), testing::Pointwise(testing::FloatNear(8), shown));
        }
    }
}

// Arithmetic coding spends next to nothing on flat colour, so the size of the file says little about its pixels.
TEST(Image, IsRgbInAnArchiveWhateverTheCodingOfItsJpeg) {
    Request archive;
    archive.pdfa = true;
    for (const JpegRecipe& recipe : std::vector<JpegRecipe>{
             {.color = {0, 255, 0, 0}, .coding = JpegCoding::Progressive},
             {.color = {0, 255, 0, 0}, .coding = JpegCoding::Arithmetic, .width = 3000, .height = 2000},
             {.color = {0, 255, 0, 0}, .coding = JpegCoding::ProgressiveArithmetic, .width = 1500, .height = 1000},
             {.color = {0, 255, 0, 0}, .width = 400, .height = 300, .restartRows = 1},
         }) {
        const Exported exported = ExportPage(Image(DataUri("jpeg", MakeJpeg(recipe))), archive);
        SCOPED_TRACE(testing::PrintToString(static_cast<int>(recipe.coding)));
        EXPECT_EQ(Format(exported), "/DeviceRGB 8 /FlateDecode ");
        EXPECT_THAT(RenderPdf(exported.pdf).At(100, 100), testing::Pointwise(testing::FloatNear(8), Rgb{255, 0, 255}));
    }
}

// Changes the size in the frame header, and nothing else.
std::string ClaimingJpegSize(std::string jpeg, std::string_view frameMarker, uint16_t side) {
    // After the frame marker come a 2-byte length and a 1-byte precision, so height and width
    // start at 5 and take 4 bytes, high byte first. 60000 is 0xEA60 and is written as EA 60 EA 60.
    // The marker passed must be the one the file's coding uses, such as FF C0 for baseline or FF
    // C2 for progressive.
    const std::string size = {static_cast<char>(side >> 8), static_cast<char>(side & 0xFF)};
    return jpeg.replace(jpeg.find(frameMarker) + 5, 4, size + size);
}

// In an archive the inks have to be decoded to become RGB, so a broken scan cannot be passed
// through as it is elsewhere. The size claims must be refused without failing the export.
TEST(Image, WithInksThatCannotBeDecodedIsAnEmptyFormInAnArchive) {
    const std::string jpeg = MakeJpeg({255, 0, 0, 0});
    // libjpeg holds 8 bytes of coefficients for each pixel of these: 1.1 GB.
    const std::string progressive = MakeJpeg(JpegRecipe{.color = {255, 0, 0, 0}, .coding = JpegCoding::Progressive});
    const std::string arithmetic =
        MakeJpeg(JpegRecipe{.color = {255, 0, 0, 0}, .coding = JpegCoding::ProgressiveArithmetic});
    Request request;
    request.pdfa = true;
    // libjpeg's default error handler prints to stderr. One capture spans the loop, and it has to
    // be ended by the matching call after it.
    testing::internal::CaptureStderr();
    for (const std::string& file :
         {jpeg.substr(0, jpeg.size() - 40), ClaimingJpegSize(jpeg, "\xFF\xC0", 60000),
          ClaimingJpegSize(progressive, "\xFF\xC2", 12000), ClaimingJpegSize(arithmetic, "\xFF\xCA", 12000)}) {
        const Exported exported = ExportPage(Image(DataUri("jpeg", file)), request);
        EXPECT_TRUE(exported.Read().FindAll("/Subtype", "/Image").empty());
        // The name I1 must still resolve, since the page refers to it, but its stream draws
        // nothing.
        EXPECT_EQ(FirstPictureData(exported), "");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A chunk after the header whose length reaches far beyond the end of the file.
std::string WithChunk(std::string png, const std::string& type, uint32_t length, const std::string& data) {
    std::string chunk(4, '\0');
    png_save_uint_32(reinterpret_cast<uint8_t*>(chunk.data()), length);
    // The checksum covers type and data but not the length field, hence the offset of 4. It is
    // added only when the length is true, because a chunk that claims more has no end to put it
    // at.
    chunk += type + data;
    std::string crc(4, '\0');
    png_save_uint_32(reinterpret_cast<uint8_t*>(crc.data()),
                     crc32(0, reinterpret_cast<const uint8_t*>(chunk.data()) + 4, type.size() + data.size()));
    // Signature 8, length 4, type 4, header data 13 and checksum 4 make 33. PNG requires the
    // header chunk to come first, so this is the earliest place for another.
    constexpr size_t kAfterHeader = 33;
    return png.insert(kAfterHeader, chunk + (length == data.size() ? crc : ""));
}

TEST(Image, PngChunkThatClaimsMoreThanTheFileCostsOnlyItsBytes) {
    // Just below the largest length PNG allows, 0x7FFFFFFF, so the length field itself is valid
    // and only the file's end contradicts it.
    constexpr uint32_t kClaimed = 0x7FFFFFF0;
    // The picture's own samples, 400 * 400 * 3 = 480000 bytes, fit under this limit, while a
    // buffer of the claimed size would not.
    constexpr size_t kFewBytes = 1 << 20;
    const std::string png = MakePng({.width = 400, .height = 400});
    for (const std::string type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "sCAL", "iCCP", "prVt"}) {
        SCOPED_TRACE(type);
        // The hook keeps its maximum between exports, so it is cleared for each type. It is also
        // checked before the PDF is read back, which keeps the reader's allocations out of the
        // figure.
        platform::testing::Hooks().largestHeapBlock = 0;
        const Exported exported = ExportPage(PngImage({.width = 1, .height = 1}) +
                                             Image(DataUri("png", WithChunk(png, type, kClaimed, "abcdefgh"))));
        EXPECT_LT(platform::testing::Hooks().largestHeapBlock, kFewBytes);
        // The one picture is the intact 1 by 1 PNG. The damaged one is dropped without taking its
        // neighbour along.
        EXPECT_EQ(exported.Read().FindAll("/Subtype", "/Image").size(), 1);
    }
}

TEST(Image, PngKeepsItsRowsBesideChunksThatTheFilterDoesNotRead) {
    const std::string png = MakePng();
    const std::string expected = FirstPictureData(ExportPage(Image(DataUri("png", png))));
    // The lengths are given because the data holds zero bytes: "Comment", a zero and "hello" make
    // 13. As the chunk length is true here, WithChunk adds a valid checksum.
    for (const auto& [type, data] : std::vector<std::pair<std::string, std::string>>{
             {"tEXt", std::string("Comment\0hello", 13)},
             {"zTXt", std::string("Comment\0\0\x78\x9C\x03\0\0\0\0\x01", 17)},
             {"prVt", "private"},
         }) {
        const std::string withChunk = WithChunk(png, type, data.size(), data);
        EXPECT_EQ(FirstPictureData(ExportPage(Image(DataUri("png", withChunk)))), expected) << type;
    }
}

TEST(Image, ThatCannotBeEmbeddedIsAnEmptyFormAndPrintsNothing) {
    const std::string png = MakePng();
    const std::string jpeg = MakeJpeg({100});
    testing::internal::CaptureStderr();
    for (const std::string& uri : {
             // In order: half a PNG, an interlaced PNG claiming 10^12 pixels, and each format
             // under the other's media type. Then come JPEGs cut right after the frame's width and
             // before the scan, one claiming the largest side, one whose precision byte is 12
             // instead of 8, and one with two components. An empty file and a metafile end the
             // list.
             DataUri("png", png.substr(0, png.size() / 2)),
             DataUri("png", ClaimingSize(MakePng({.interlaced = true}), 1'000'000)),
             DataUri("png", jpeg),
             DataUri("jpeg", png),
             DataUri("jpeg", jpeg.substr(0, jpeg.find("\xFF\xC0") + 9)),
             DataUri("jpeg", jpeg.substr(0, jpeg.find("\xFF\xDA"))),
             DataUri("jpeg", ClaimingJpegSize(jpeg, "\xFF\xC0", 65535)),
             DataUri("jpeg",
                     jpeg.substr(0, jpeg.find("\xFF\xC0") + 4) + "\x0C" + jpeg.substr(jpeg.find("\xFF\xC0") + 5)),
             DataUri("jpeg", MakeJpeg({1, 2})),
             DataUri("jpeg", ""),
             DataUri("emf", "metafile"),
         }) {
        // Shows the picture both directly and through a reference with an imageID, so neither way
        // may leave an image object behind.
        const Exported exported =
            ExportPage(Image(uri) + "<defs>" + Image(uri, "id='p'") + "</defs><use imageID='1' href='#p'/>");
        EXPECT_TRUE(exported.Read().FindAll("/Subtype", "/Image").empty()) << uri;
        EXPECT_EQ(FirstPictureData(exported), "") << uri;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Unlike a picture that fails to decode, this one is not drawn by the page at all, though the file
// still receives a form for it.
TEST(Image, OfAnUnknownKindLeavesOnlyAPlaceholder) {
    const Exported exported = ExportPage(Image("https://example.com/a.png"));
    EXPECT_THAT(exported.Content(), testing::Not(HasSubstr("Do")));
    EXPECT_THAT(exported.pdf, HasSubstr("/Subtype/Form\n/Width 100\n/Height 100\n/Length 35\n>>\nstream\n0 0 m "));
}

// A malformed attribute or base64 text stops the whole export, whereas readable base64 that holds
// a bad picture only leaves an empty form.
TEST(Image, WithUnreadableValuesFailsTheExport) {
    for (const std::string& body :
         {Image("data:image/png;base64,QU*D"), PngImage({}, "imageID='x'"), PngImage({}, "compressionQuality=''")}) {
        EXPECT_EQ(ResultFor(body), QD_FAILURE) << body;
    }
}

TEST(ImageForm, HoldsWhatTheReferenceDrawsWithPicturesOfItsOwn) {
    // The form's box is 4019 / 20 = 200.95 by 2000 / 20 = 100, and the fraction is dropped, giving
    // 200 by 100.
    const std::string drawing = "<defs><g id='p' width='4019' height='2000'>" + PngImage() + PngImage() + "</g></defs>";
    const Exported exported = ExportPage(drawing + PngImage() +
                                         "<use href='#p' imageID='1' transform='translate(20 40) scale(9)'/>"
                                         "<use href='#missing' imageID='2'/>");
    const PdfReader reader = exported.Read();
    const QPDFObjectHandle form = At(reader.Page(), "/Resources/XObject/I2");

    // Only the translation reaches the page: 20 and 40 units become 1 and 2 points, and scale(9)
    // has no effect. A reference to a missing element still takes the next name, I3, and draws an
    // empty form.
    EXPECT_THAT(exported.Content(),
                HasSubstr("Q\nq\nq\n1 0 0 1 1 2 cm\n/I2 Do\nQ\nQ\nq\nq\n1 0 0 1 0 0 cm\n/I3 Do\nQ\nQ\n"));
    EXPECT_EQ(At(form, "/BBox").unparse(), "[ 0 0 200 100 ]");
    // Inside a form the numbering starts at I0 and is separate from the page's, so its pictures
    // are found in the form's own resources.
    EXPECT_THAT(StreamData(form), testing::ContainsRegex("/I0 Do.*/I1 Do"));
    EXPECT_EQ(At(reader.Page(), "/Resources/XObject/I3/Resources/XObject").unparse(), "<< >>");
    EXPECT_EQ(StreamData(At(reader.Page(), "/Resources/XObject/I3")), "");
}

TEST(ImageForm, DrawsNestedPicturesAndMetafilePartsInPlace) {
    const std::string parts = "<circle id='QD_I_EMF1' r='300'/><rect id='bar' width='900' height='300' opacity='.5'/>" +
                              PngImage({.width = 320, .height = 240}, "id='photo'");
    // The last rectangle starts at 3800, below the form's lower edge at 300 + 3400 = 3700. It is
    // drawn after the reference, so it would be misplaced if the form's transform were left in
    // effect.
    const std::string page = "<defs>" + parts + R"svg(<g id="p" width="3600" height="3400">
          <use href="#photo" imageID="3" compressionQuality="95" y="100"/>
          <use href="#bar" imageID="2" transform="translate(2000 200)"/>
          <use href="#QD_I_EMF1" x="1000" y="400"/>
        </g></defs><use href="#p" imageID="1" transform="translate(200 300)"/><rect y="3800" width="900" height="200"/>)svg";
    ExpectDrawnAsSvg(page);
    // Only the outer reference becomes a form. The inner ones are drawn into it directly, although
    // two of them have an imageID as well.
    EXPECT_EQ(ExportPage(page).Read().FindAll("/Subtype", "/Form").size(), 1);
}

}  // namespace
}  // namespace qd::test
