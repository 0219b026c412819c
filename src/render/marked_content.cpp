/*
 * Brackets page content with marked-content operators and ties the tagged brackets to the
 * structure tree. A tagged run or figure takes the page's next MCID, writes it to the stream,
 * hands it to a structure element and adds that element to page.markedContent, which thus stays in
 * step with the ids. Begin calls need their End calls; except for actual text, both ask
 * MarksContent, whose answer must not change in between.
 */
#include "export/exporter.h"
#include "export/syntax.h"

namespace qd {
namespace {

// In a list, the run's meaning says whether it is the item's label or its body.
PDFStructType TypeOfRun(const StructPosition& position) {
    if (position.listLevel > 0 && position.textMeaning == kTextMeaningBody) {
        return PDFStructType::LBody;
    }
    if (position.listLevel > 0 && position.textMeaning == kTextMeaningListLabel) {
        return PDFStructType::Lbl;
    }
    return position.type;
}

void WriteTextTag(PDFExporter& pdf, PDFStructType tag, uint32_t mcid, LanguageId language) {
    pdf.ContentPutChar('/');
    pdf.ContentWrite(ToString(tag));
    pdf.ContentWrite(" <</MCID ");
    pdf.ContentWrite(IntToText(mcid));
    if (IsLanguage(language)) {
        pdf.ContentWrite("/Lang(");
        pdf.ContentWrite(LookupNameTable482(language));
        pdf.ContentPutChar(')');
    }
    pdf.ContentWrite(">> \r\nBDC\r\n");
}

}  // namespace

void PDFExporter::BeginArtifact() {
    if (MarksContent()) {
        ContentWrite("/Artifact\r\nBMC\r\n");
    }
}

void PDFExporter::BeginTaggedText(StructPosition position) {
    if (!MarksContent()) {
        return;
    }
    // Text with a negative part number is marked as an artifact, unless it is in a link. It still
    // opens one sequence, so the one EMC that follows balances.
    if (position.textPart < 0 && !links_.insideLink) {
        BeginArtifact();
        return;
    }
    position.type = TypeOfRun(position);
    PageRecord& page = *pages_.current;
    const uint32_t mcid = page.NextMcid();
    // Outside a link, only numbered headings keep their type in the stream. A list label is
    // written there as P, while the tree receives Lbl through position.
    const PDFStructType blockTag = IsNumberedHeading(position.type) ? position.type : PDFStructType::P;
    WriteTextTag(*this, links_.insideLink ? PDFStructType::Link : blockTag, mcid, structure_.runLanguage);
    if (links_.open) {
        links_.runElement = &structure_.tree->AddLink(position);
        links_.runElement->AddMCRKid(mcid, position);
        page.markedContent.push_back(links_.runElement);
    } else {
        page.markedContent.push_back(&structure_.tree->AddText(position, mcid, structure_.runLanguage));
    }
}

void PDFExporter::EndMarkedContent() {
    if (MarksContent()) {
        ContentWrite("EMC\r\n");
    }
}

// A string in a content stream is encrypted with the stream, not on its own.
void PDFExporter::BeginActualText(std::u16string_view text) {
    std::string span = "/Span <</ActualText <";
    const std::string bytes = ToUtf16BE(text);
    AppendHex(span, AsBytes(bytes));
    // The first > ends the hexadecimal string, the other two the dictionary.
    ContentWrite(span + ">>> BDC\n");
}

void PDFExporter::EndActualText() {
    ContentWrite("EMC\n");
}

void PDFExporter::BeginFigure(int32_t imageId, const BoundingBox& box) {
    PDFStructElem* figure = MarksContent() ? structure_.tree->FindObject(imageId) : nullptr;
    if (figure == nullptr) {
        // Writes nothing when content is not marked. EndFigure makes the same check, so a bracket
        // opened here is closed there.
        BeginArtifact();
        return;
    }
    PageRecord& page = *pages_.current;
    const uint32_t mcid = page.NextMcid();
    figure->AddMCRKid(mcid, CurrentPosition());
    figure->SetPageRef(page.object);
    figure->SetBBox(box);
    page.markedContent.push_back(figure);
    ContentWrite("/Figure <</MCID " + IntToText(mcid) + " >> BDC\n");
}

void PDFExporter::EndFigure() {
    if (MarksContent()) {
        ContentWrite("EMC\n");
    }
}

}  // namespace qd
