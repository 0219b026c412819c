/*
 * Writes the PDF objects that signatures share: the widget of a field and the nested forms of its
 * appearance. The widget is written once unsigned and again, under the same number, by the update
 * that signs it. A form's resources come from a callback, which can use WriteXObjectResources to
 * list what the form paints.
 */
#include "security/signature_widget.h"

namespace qd {

void WriteWidgetObject(PDFExporter& pdf, const SignatureField& field, const PageRecord& page, ObjectNumber signature) {
    // The field's y runs down from the top of the page and PDF's runs up from the bottom: on a
    // page 15840 high, 1440 becomes 14400. The subtraction is done in 64 bits, so it cannot
    // overflow before it is clamped.
    const auto upwards = [&](int32_t y) { return ClampToInt(int64_t{page.box.Height()} - y); };
    const TwipRect& bounds = field.bounds;
    const WidgetFlags flags = signature ? kSignedWidgetFlags : kUnsignedWidgetFlags;

    // A signing update replaces the whole object, so the entries of the unsigned widget have to be
    // written again too.
    pdf.BeginDictObject(field.widget);
    pdf.WriteRectEntry(Name::Rect, {bounds.left, upwards(bounds.top), bounds.right, upwards(bounds.bottom)});
    pdf.WriteRefEntry(Name::P, page.object);
    pdf.WriteNameEntry(Name::FT, Name::Sig);
    pdf.WriteIntEntryLn(Name::Ff, flags.field);
    pdf.WriteIntEntryLn(Name::F, flags.annotation);
    pdf.WriteSubtype(Name::Widget);
    pdf.WriteType(Name::Annot);
    for (const Name key : {Name::T, Name::TU}) {
        pdf.WriteNameKey(key);
        pdf.WriteTextLine(field.uniqueName);
    }
    if (field.structParent) {
        pdf.WriteIntEntryLn(Name::StructParent, *field.structParent);
    }
    if (signature) {
        pdf.WriteRefEntry(Name::V, signature);
    }
    // Still 0 when the field has no picture to show.
    if (field.normalAppearance) {
        pdf.WriteAppearanceEntry(field.normalAppearance);
    }
    pdf.EndDictObject();
}

void WriteXObjectResources(PDFExporter& pdf, std::span<const XObjectResource> xObjects) {
    for (const XObjectResource& xObject : xObjects) {
        pdf.WriteNameKey(xObject.name);
        pdf.WriteRef(xObject.object);
    }
}

void WriteAppearanceLayer(PDFExporter& pdf, ObjectNumber object, const AppearanceLayer& layer) {
    pdf.BeginDictObject(object);
    pdf.WriteRect(Name::BBox, 0, 0, layer.width, layer.height);
    pdf.WriteIdentityMatrix();
    pdf.WriteIntEntryLn(Name::FormType, 1);
    pdf.WriteDictEntryBegin(Name::Resources);
    layer.resources();
    pdf.WriteDictEnd();
    pdf.WriteType(Name::XObject);
    pdf.WriteSubtype(Name::Form);
    // Must match the bytes of the stream exactly, so the content goes out below just as it was
    // measured.
    pdf.WriteIntEntryLn(Name::Length, std::ssize(layer.content));
    pdf.EndStreamObject(AsBytes(layer.content));
}

}  // namespace qd
