#include "export/exporter.h"
#include "export/support/text.h"
#include "security/signature_widget.h"

namespace qd {

void PDFExporter::BeginSignatureField(const TwipRect& bounds, std::u16string name, std::u16string information) {
    SignatureField& field = signatureFields_.records.emplace_back();
    field.bounds = bounds;
    field.pageIndex = pages_.records.size() - 1;
    field.name = std::move(name);
    field.information = std::move(information);
    if (IsTagged()) {
        field.widget = ReserveObjectNumbers(1);
        field.structParent = structure_.tree->AddSignatureField(field.widget, CurrentPosition());
    }
    signatureFields_.recording = true;
}

void PDFExporter::WriteSignatureWidgets() {
    SignatureFieldNames names;
    if (signing_.HasMainSignature()) {
        names.Take(Widen(kMainSignatureName));
        pages_.records.front().widgets.push_back(signing_.mainWidget);
    }
    for (SignatureField& field : signatureFields_.records) {
        field.uniqueName = names.Take(field.name);
        WriteSignatureWidget(field);
    }
}

void PDFExporter::WriteSignatureWidget(SignatureField& field) {
    if (field.widget == 0) {
        field.widget = ReserveObjectNumbers(1);
    }
    PageRecord& page = pages_.records[field.pageIndex];
    page.widgets.push_back(field.widget);
    WriteWidgetObject(*this, field, page, 0);
}

}  // namespace qd
