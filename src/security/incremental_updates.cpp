// The revisions that sign signature fields, one each, behind the finished document.

#include <map>

#include "export/exporter.h"
#include "security/signature_widget.h"
#include "support/text.h"

namespace qd {
namespace {

// Only a part that a tab ends counts.
void WriteSignerInformation(PDFExporter& pdf, std::u16string_view information) {
    for (const Name key : {Name::Name, Name::Location, Name::ContactInfo, Name::Reason}) {
        if (information.find(u'\t') == std::u16string_view::npos) {
            return;
        }
        if (const std::u16string_view part = TakeUntil(information, u'\t'); !part.empty()) {
            pdf.WriteNameKey(key);
            pdf.WriteTextString(part, TextEncoding::Utf16);
        }
    }
}

}  // namespace

// The main signature comes first. Then each request signs the first field of its name that is still unsigned, and is
// ignored when there is none.
void PDFExporter::ApplySignatures() {
    if (signing_.HasMainSignature()) {
        SignDocument(std::nullopt);
    }
    std::multimap<std::u16string_view, const SignatureField*> unsignedFields;
    for (const SignatureField& field : signatureFields_.records) {
        unsignedFields.emplace(field.name, &field);
    }
    for (const FurtherSignature& request : signing_.requests) {
        const auto [match, end] = unsignedFields.equal_range(request.fieldName);
        if (match != end) {
            SignField(*match->second, request);
            unsignedFields.erase(match);
        }
    }
}

void PDFExporter::SignField(const SignatureField& field, const FurtherSignature& request) {
    SelectSigningCertificate(request.certificate, request.timestampAddress);

    const IncrementalUpdate update = {field.widget, BeginDictObject(), objects_.xrefOffset};
    WriteType(Name::Sig);
    WriteSignerInformation(*this, field.information);
    WriteSignatureEntries();
    EndDictObject();

    WriteWidgetObject(*this, field, pages_.records[field.pageIndex], update.signature);
    WriteIncrementalXref(update);
    SignDocument(update);
}

void PDFExporter::WriteIncrementalXref(const IncrementalUpdate& update) {
    objects_.xrefOffset = Offset();
    WriteString("xref\n");
    for (const ObjectNumber object : {update.widget, update.signature}) {
        WriteFormat("%zu 1\n%010u 00000 n \n", objects_.IndexOf(object), objects_.OffsetOf(object));
    }
    WriteTrailer(update.previousXref);
}

}  // namespace qd
