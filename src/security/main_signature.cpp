// The invisible signature that covers the document's first revision.

#include "export/exporter.h"
#include "security/signature_widget.h"

namespace qd {
namespace {

// The signature's objects, counted from the first.
enum Object : ObjectNumber { Widget, Dictionary, TextLayer, BackgroundLayer, Layers, Appearance, ObjectCount };

// In points. The background is square.
constexpr int32_t kLayerWidth = 200;
constexpr int32_t kBackgroundWidth = 100;
constexpr int32_t kLayerHeight = 100;

void WriteWidget(PDFExporter& pdf, ObjectNumber first, ObjectNumber page) {
    pdf.BeginDictObject(first + Widget);
    pdf.WriteTextEntry(Name::Rect, "[0.0 0.0 0.0 0.0]");
    pdf.WriteAppearanceEntry(first + Appearance);
    pdf.WriteRefEntry(Name::P, page);
    pdf.WriteNameEntry(Name::FT, Name::Sig);
    pdf.WriteIntEntryLn(Name::F, kSignedWidgetFlags.annotation);
    pdf.WriteIntEntryLn(Name::Ff, kSignedWidgetFlags.field);
    pdf.WriteSubtype(Name::Widget);
    pdf.WriteRefEntry(Name::V, first + Dictionary);
    pdf.WriteType(Name::Annot);
    for (const Name key : {Name::T, Name::TU}) {
        pdf.WriteNameKey(key);
        pdf.WriteStringLine(kMainSignatureName);
    }
    pdf.EndDictObject();
}

// Empty, but in the layers that readers expect of a signature's appearance.
void WriteBlankAppearance(PDFExporter& pdf, ObjectNumber first) {
    const auto writeLayer = [&](Object object, int32_t width, const std::string& xObjects, std::string_view content) {
        const std::string resources =
            (xObjects.empty() ? "" : "/XObject <<" + xObjects + ">>") + std::string(kAppearanceProcSet);
        WriteAppearanceLayer(pdf, first + object, {width, kLayerHeight, resources, content});
    };
    const auto reference = [&](Object object) { return IntToText(first + object) + " 0 R"; };
    constexpr std::string_view kBlank = "% DSBlank\n";
    writeLayer(TextLayer, kLayerWidth, "", kBlank);
    writeLayer(BackgroundLayer, kBackgroundWidth, "", kBlank);
    writeLayer(Layers, kLayerWidth, "/n2 " + reference(TextLayer) + "/n0 " + reference(BackgroundLayer),
               "q 1 0 0 1 0 0 cm /n0 Do Q\nq 1 0 0 1 0 0 cm /n2 Do Q\n");
    writeLayer(Appearance, kLayerWidth, "/FRM " + reference(Layers), "q 1 0 0 1 0 0 cm /FRM Do Q\n");
}

}  // namespace

void PDFExporter::ReserveMainSignature() {
    if (signing_.signer) {
        signing_.mainWidget = ReserveObjectNumbers(ObjectCount);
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
    const ObjectNumber first = signing_.mainWidget;
    WriteWidget(*this, first, pages_.records.front().object);

    BeginDictObject(first + Dictionary);
    writeText(Name::Name, signing_.signer->SubjectName());
    writeText(Name::Location, signing_.signer->Location());
    WriteSignatureEntries();
    WriteType(Name::Sig);
    EndDictObject();

    WriteBlankAppearance(*this, first);
}

}  // namespace qd
