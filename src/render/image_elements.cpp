/*
 * Paints pictures by resource name and, apart from that, writes the objects behind the names. A
 * figure on a page goes into the document's list, and its position there gives the name; the
 * object may not exist yet. WritePageImages must therefore run before WriteImageResources, which
 * refers to those objects. Pictures inside an image form go into a list of their own, with their
 * own numbers.
 */
#include <algorithm>
#include <limits>

#include "export/exporter.h"
#include "export/line_breaker.h"
#include "render/image_objects.h"
#include "support/text.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

std::optional<int> ReadQuality(const StyleRecord& style) {
    constexpr int kBest = 100;
    const int quality = style.GetInteger(u"compressionQuality"sv);
    // Outside 1 to 100 there is no quality, and a PNG is then not turned into a JPEG.
    return quality >= 1 && quality <= kBest ? std::optional(quality) : std::nullopt;
}

ImageRecord ReadPicture(const StyleRecord& style, ImageKind kind) {
    return {.kind = kind, .source = PictureSource(style.GetValue(u"href"sv)), .quality = ReadQuality(style)};
}

// Makes the picture's unit square fill the box, upright on a page whose y axis points down.
void PaintPicture(PDFExporter& pdf, size_t number, const Box& box) {
    // WriteMatrix converts only the offsets to points, so the scale is divided here. For a box 400
    // twips high, d is -20 and the second offset 20: the picture's top edge, y = 1, lands at 0,
    // the top of the box.
    pdf.PaintXObject(number, {Matrix::Translation({box.x, box.y}), Matrix::Translation({0, box.height}),
                              Matrix{.a = box.width / kTwipsPerPoint, .d = -box.height / kTwipsPerPoint}});
}

}  // namespace

void PDFExporter::PaintXObject(size_t number, std::initializer_list<Matrix> placement) {
    // The q and Q keep these matrices from whatever is drawn next.
    ContentWrite("q\n");
    for (const Matrix& matrix : placement) {
        WriteMatrix(matrix);
    }
    ContentWrite(ImageName(number) + " Do\nQ\n");
}

BoundingBox PDFExporter::FigureBounds(const Matrix& placement, const Box& box) const {
    BoundingBox bounds = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // All four corners count, since a rotation can make any of them the outermost.
    for (const Point corner : {Point{box.x, box.y}, Point{box.x + box.width, box.y}, Point{box.x, box.y + box.height},
                               Point{box.x + box.width, box.y + box.height}}) {
        const Point p = TransformPoint(corner, placement);
        const Point onPage = {p.x / kTwipsPerPoint, (walk_.rootHeight - p.y) / kTwipsPerPoint};
        bounds = {std::min(bounds.left, onPage.x), std::min(bounds.bottom, onPage.y), std::max(bounds.right, onPage.x),
                  std::max(bounds.top, onPage.y)};
    }
    return bounds;
}

void PDFExporter::RenderFigure() {
    const Box box = Style().GetBox();
    const int32_t imageId = Style().GetInteger(u"imageID"sv);
    const std::optional<ImageKind> kind = ImageKindOf(Style().GetValue(u"href"sv));
    if (!kind) {
        WritePlaceholderImage(*this);
        return;
    }
    const size_t position = images_.document.FindOrAdd(ReadPicture(Style(), *kind));
    // A picture for a signature is not painted here, nor added to the page's usedImages.
    if (signatureFields_.recording) {
        AddSignatureImage(position);
        return;
    }
    // Without this the page's resources would lack the name that PaintPicture writes.
    pages_.current->usedImages.insert(position);
    BeginFigure(imageId, FigureBounds(WrittenPlacement(walk_.Top()), box));
    PaintPicture(*this, position + 1, box);
    EndFigure();
}

void PDFExporter::RenderImage() {
    const std::optional<ImageKind> kind = ImageKindOf(Style().GetValue(u"href"sv));
    if (kind && kind != ImageKind::Emf) {
        // Each use gets its own record, even of a repeated source, and numbers count from 0 here.
        images_.formImages.push_back(ReadPicture(Style(), *kind));
        PaintPicture(*this, images_.formImages.size() - 1, Style().GetBox());
    }
}

void PDFExporter::WritePageImages() {
    std::set<size_t> positions = pages_.current->usedImages;
    positions.insert(pages_.current->signatureImages.begin(), pages_.current->signatureImages.end());
    for (const size_t position : positions) {
        // A picture already written for an earlier page has its object and is skipped.
        if (ImageRecord& image = images_.document[position]; !image.object) {
            WriteImageObject(*this, image, conformance_);
        }
    }
}

void PDFExporter::WriteImageResources(const PageRecord& page) {
    if (page.usedImages.empty()) {
        return;
    }
    WriteDictEntryBegin(Name::XObject);
    LineBreaker lines(*this);
    for (const size_t position : page.usedImages) {
        lines.BeforeItem();
        // Must be the same position + 1 that RenderFigure paints with.
        WriteString(ImageName(position + 1));
        WriteRef(images_.document[position].object);
    }
    WriteDictEnd();
}

}  // namespace qd
