// The invisible signature that covers the document's first revision.

#include "export/exporter.h"
#include "security/signature_widget.h"

namespace qd {
namespace {

// The signature's objects, counted from the first.
enum Object : uint32_t { Widget, Dictionary, TextLayer, BackgroundLayer, Layers, Appearance, ObjectCount };

// In points. The background is square.
constexpr int32_t kLayerWidth = 200;
constexpr int32_t kBackgroundWidth = 100;
constexpr int32_t kLayerHeight = 100;

// The widget is also the field's dictionary. Its rectangle has no area, so it shows nothing on the
// page, and it has the flags of a signed field from the start, since its signature belongs to this
// same revision.
void WriteWidget(PDFExporter& pdf, const ObjectBlock& objects, ObjectNumber page) {
    pdf.BeginDictObject(objects[Widget]);
    pdf.WriteTextEntry(Name::Rect, "[0.0 0.0 0.0 0.0]");
    pdf.WriteAppearanceEntry(objects[Appearance]);
    pdf.WriteRefEntry(Name::P, page);
    pdf.WriteNameEntry(Name::FT, Name::Sig);
    pdf.WriteIntEntryLn(Name::F, kSignedWidgetFlags.annotation);
    pdf.WriteIntEntryLn(Name::Ff, kSignedWidgetFlags.field);
    pdf.WriteSubtype(Name::Widget);
    // The dictionary is written after this widget, but its number is already reserved, so the
    // reference can stand first.
    pdf.WriteRefEntry(Name::V, objects[Dictionary]);
    pdf.WriteType(Name::Annot);
    for (const Name key : {Name::T, Name::TU}) {
        pdf.WriteNameKey(key);
        pdf.WriteStringLine(kMainSignatureName);
    }
    pdf.EndDictObject();
}

// Empty, but in the layers that readers expect of a signature's appearance.
void WriteBlankAppearance(PDFExporter& pdf, const ObjectBlock& objects) {
    const auto writeLayer = [&](Object object, int32_t width, std::span<const XObjectResource> xObjects,
                                std::string_view content) {
        // Runs inside WriteAppearanceLayer while the resource dictionary is open, so it writes
        // entries only and leaves the closing to that function.
        const auto resources = [&] {
            // The two blank layers pass no objects and so get no /XObject dictionary.
            if (!xObjects.empty()) {
                pdf.WriteDictEntryBegin(Name::XObject);
                WriteXObjectResources(pdf, xObjects);
                pdf.WriteDictEnd(false);
            }
            pdf.WriteString(kAppearanceProcSet);
        };
        WriteAppearanceLayer(pdf, objects[object], {width, kLayerHeight, resources, content});
    };
    constexpr std::string_view kBlank = "% DSBlank\n";
    writeLayer(TextLayer, kLayerWidth, {}, kBlank);
    writeLayer(BackgroundLayer, kBackgroundWidth, {}, kBlank);
    // The content paints /n0 before /n2, so the text layer lies over the background, whatever the
    // order of this list.
    const std::array<XObjectResource, 2> layers = {{{"n2", objects[TextLayer]}, {"n0", objects[BackgroundLayer]}}};
    writeLayer(Layers, kLayerWidth, layers, "q 1 0 0 1 0 0 cm /n0 Do Q\nq 1 0 0 1 0 0 cm /n2 Do Q\n");
    const std::array<XObjectResource, 1> form = {{{"FRM", objects[Layers]}}};
    writeLayer(Appearance, kLayerWidth, form, "q 1 0 0 1 0 0 cm /FRM Do Q\n");
}

}  // namespace

// Needs the signer that PrepareSigning selects. The reserved block is what makes HasMainSignature
// true, so this has to run before WriteSignatureWidgets lists the widget. Without a signer the
// block stays empty.
void PDFExporter::ReserveMainSignature() {
    if (signing_.signer) {
        signing_.mainSignature = ReserveObjectNumbers(ObjectCount);
    }
}

void PDFExporter::WriteSignatureDictionary() {
    if (!signing_.HasMainSignature()) {
        return;
    }
    const auto writeText = [&](Name key, const std::u16string& text) {
        if (!text.empty()) {
            WriteNameKey(key);
            WriteTextString(text);
            WriteNewline();
        }
    };
    const ObjectBlock& objects = signing_.mainSignature;
    // WriteSignatureWidgets lists this widget on the first page, so its page entry must name the
    // same one.
    WriteWidget(*this, objects, pages_.records.front().object);

    BeginDictObject(objects[Dictionary]);
    writeText(Name::Name, signing_.signer->SubjectName());
    writeText(Name::Location, signing_.signer->Location());
    // Leaves the signature's place in signing_.slot for SignDocument. Another signature dictionary
    // written before that would overwrite the slot.
    WriteSignatureEntries();
    WriteType(Name::Sig);
    EndDictObject();

    WriteBlankAppearance(*this, objects);
}

}  // namespace qd
