#include "export/exporter.h"
#include "render/image_objects.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// The host's way to show a picture that it draws itself. With a quality, the reference leads to an `image` instead.
bool IsDrawnPicture(const SVGElement& use) {
    return use.HasAttribute(u"imageID"sv) && !use.HasAttribute(u"compressionQuality"sv);
}

SVGElementPtr FindTarget(const PageDefinitions& definitions, const StyleRecord& style) {
    const std::optional<std::u16string_view> href = style.FindValue(u"href"sv);
    return href ? definitions.Find(href->substr(href->starts_with(u'#') ? 1 : 0)) : nullptr;
}

// Of a drawn picture's transform, only the translation counts.
Point PictureOffset(const StyleRecord& style) {
    const Matrix transform = style.Transform().value_or(Matrix());
    return {transform.e, transform.f};
}

// What is left to write of that offset.
Matrix PicturePlacement(const OpenElement& use) {
    return use.transformWritten ? Matrix() : Matrix::Translation(PictureOffset(use.style));
}

template <typename Number>
Number AttributeOrZero(const SVGElement& element, std::u16string_view name, Number (*parse)(std::u16string_view)) {
    return element.HasAttribute(name) ? parse(element.GetAttribute(name)) : 0;
}

}  // namespace

void PDFExporter::PrepareUse(const SVGElement& use) {
    walk_.insideUse = true;
    // The parts of a metafile are drawn inside an image form, where no other offset of a `use` element applies.
    if (!IsDrawnPicture(use) && use.GetAttribute(u"href"sv).starts_with(u"#QD_I_EMF"sv)) {
        const Point offset = {AttributeOrZero(use, u"x"sv, ParseFloat), AttributeOrZero(use, u"y"sv, ParseFloat)};
        if (offset != Point()) {
            WriteMatrix(Matrix::Translation(offset));
        }
    }
}

void PDFExporter::ProcessUse(const SVGElement& use) {
    const SVGElementPtr target = FindTarget(walk_.definitions, Style());
    if (!IsDrawnPicture(use)) {
        if (!content_.collectingForm || use.HasAttribute(u"imageID"sv)) {
            PlaceUse();
        }
    } else if (content_.collectingForm) {
        WriteMatrix(PicturePlacement(walk_.Top()));  // Forms do not nest: it becomes part of the open one.
    } else {
        BeginImageForm(target.get());
    }
    if (target && !walk_.IsOpen(*target)) {
        walk_.definitions.CollectDefs(*target);
        RenderElement(target, true);
    }
}

void PDFExporter::FinishUse() {
    if (walk_.Top().ownsForm) {
        content_.collectingForm = false;
        WriteImageForm();
    }
    walk_.insideUse = false;
}

void PDFExporter::PlaceUse() {
    ApplyOwnTransform();
    if (Style().HasValue(u"x"sv) || Style().HasValue(u"y"sv)) {
        ApplyTransform(Matrix::Translation({Style().GetLength(u"x"sv), Style().GetLength(u"y"sv)}));
    }
    ApplyPaintStyle();
}

// The page paints the form before its content is known.
void PDFExporter::BeginImageForm(const SVGElement* target) {
    const int32_t width = target != nullptr ? AttributeOrZero(*target, u"width"sv, ParseInt) : 0;
    const int32_t height = target != nullptr ? AttributeOrZero(*target, u"height"sv, ParseInt) : 0;
    images_.openForm = images_.document.Add({.kind = ImageKind::Form, .width = width, .height = height});
    const int32_t imageId = Style().GetInteger(u"imageID"sv);
    if (signatureFields_.recording) {
        AddSignatureImage(images_.openForm);
    } else {
        pages_.current->usedImages.insert(images_.openForm);
        const Matrix placement = PicturePlacement(walk_.Top());
        BeginFigure(imageId, FigureBounds(MultiplyMatrix(placement, WrittenPlacement(walk_.Top())),
                                          {0, 0, static_cast<float>(width), static_cast<float>(height)}));
        PaintXObject(images_.openForm + 1, {placement});
        EndFigure();
    }

    content_.form.clear();
    content_.collectingForm = true;
    walk_.Top().ownsForm = true;
}

void PDFExporter::WriteImageForm() {
    for (ImageRecord& image : images_.formImages) {
        WriteImageObject(*this, image, conformance_);
    }
    ImageRecord& form = images_.document[images_.openForm];
    form.object = BeginXObject(*this, Name::Form);
    WriteRect(Name::BBox, 0, 0, form.width / kTwipsPerPoint, form.height / kTwipsPerPoint);
    CheckContentNumbers(content_.form);
    WriteIntEntryLn(Name::Length, std::ssize(content_.form));
    WriteNameKey(Name::Resources);
    WriteDictBegin();
    WriteArrayBegin(Name::ProcSet);
    for (const Name procedures : {Name::PDF, Name::Text, Name::ImageC, Name::ImageI, Name::ImageB}) {
        WriteNameKey(procedures);
    }
    WriteArrayEnd();
    WriteDictEntryBegin(Name::XObject);
    for (size_t i = 0; i < images_.formImages.size(); ++i) {
        WriteString(ImageName(i));
        WriteRef(images_.formImages[i].object);
    }
    WriteDictEnd();
    WriteRefEntry(Name::Font, pages_.current->fontDictionary);
    WriteNameKey(Name::ColorSpace);
    WriteDictBegin();
    WriteNameKey(Name::CS1);
    WriteRef(objects_.colorSpace);
    WriteDictEnd();
    WriteRefEntry(Name::ExtGState, pages_.current->extGStateDictionary);
    WriteDictEnd();
    EndStreamObject(AsBytes(content_.form));
    images_.formImages.clear();
}

}  // namespace qd
