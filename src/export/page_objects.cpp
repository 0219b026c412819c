/*
 * Writes a page's dictionary, the font, graphics-state and resource dictionaries that it leads to,
 * and the tree that lists the pages. WritePage() works from a PageRecord filled while the page was
 * drawn, under object numbers reserved when the page began. References go by number, so the page
 * can name objects that are written after it. WritePageTree() needs the complete list of records.
 */
#include "export/exporter.h"
#include "export/line_breaker.h"
#include "export/syntax.h"

namespace qd {
namespace {

void WriteFontDictionary(PDFExporter& pdf, const PageRecord& page) {
    pdf.BeginObject(page.fontDictionary);
    pdf.WriteDictBegin(false);
    LineBreaker lines(pdf);
    // The map yields rising resource numbers. The digits follow /F directly, so resource 3 is
    // named /F3.
    for (const auto& [resource, font] : page.fonts) {
        lines.BeforeItem();
        pdf.WriteNameKey(Name::F);
        pdf.WriteString(IntToText(resource));
        pdf.WriteRef(font);
    }
    pdf.EndDictObject();
}

void WriteExtGStateDictionary(PDFExporter& pdf, const PageRecord& page, ObjectNumber defaultState,
                              const ContentState& content) {
    pdf.BeginObject(page.extGStateDictionary);
    pdf.WriteDictBegin(false);
    LineBreaker lines(pdf);
    pdf.WriteNameKey(Name::GS1);
    pdf.WriteRef(defaultState);
    const auto writeStates = [&](std::string_view prefix, std::span<const uint8_t> slots, const AlphaTable& table) {
        // The slot serves both as name and as index: fill slot 127 becomes /GSAFill127 and refers
        // to table[127].
        for (const uint8_t slot : slots) {
            lines.BeforeItem();
            pdf.PutChar(' ');
            pdf.WriteNameKey(FormatResourceName(prefix, slot));
            pdf.WriteRef(table[slot]);
        }
    };
    writeStates(kFillAlphaPrefix, page.fillAlphaSlots, content.fillAlphas);
    writeStates(kStrokeAlphaPrefix, page.strokeAlphaSlots, content.strokeAlphas);
    pdf.EndDictObject();
}

}  // namespace

void PDFExporter::WritePage(PageRecord& page) {
    // Comes first because annotations are objects of their own, which cannot be written inside the
    // page's object, and /Annots needs the number.
    const ObjectNumber annotations = WriteAnnotations(page);
    BeginDictObject(page.object);
    WriteType(Name::Page);
    WriteRefEntry(Name::Parent, objects_.pageTree);
    WriteRefEntry(Name::Resources, page.resources);
    if (IsTagged()) {
        page.structParents = structure_.tree->TakeParentTreeKey();
        WriteIntEntryLn(Name::StructParents, page.structParents);
        WriteNameKey(Name::Tabs);
        WriteNameKey(Name::S);
    }
    WriteRefArray(*this, Name::Contents, page.contentStreams);
    if (annotations) {
        WriteRefEntry(Name::Annots, annotations);
    }
    // The box starts at 0 0 whatever its origin in the host, as PageRecord::Flip() maps points to
    // the page's own space. A width of 12,240 twips becomes 612 points.
    WriteTextEntry(Name::MediaBox, "[0 0 " + FormatFixed(page.box.Width(), kTwipsPerPoint) + " " +
                                       FormatFixed(page.box.Height(), kTwipsPerPoint) + "]");
    EndDictObject();

    WriteFontDictionary(*this, page);
    WriteExtGStateDictionary(*this, page, objects_.extGState, content_);
    WritePageResources(page);
}

void PDFExporter::WritePageResources(const PageRecord& page) {
    BeginDictObject(page.resources);
    WriteArrayBegin(Name::ProcSet);
    WriteNameKey(Name::PDF);
    if (!page.fonts.empty()) {
        WriteNameKey(Name::Text);
    }
    if (!page.usedImages.empty()) {
        WriteNameKey(Name::ImageC);
        WriteNameKey(Name::ImageI);
    }
    WriteArrayEnd();
    WriteRefEntry(Name::Font, page.fontDictionary);
    WriteImageResources(page);
    WriteRefEntry(Name::ExtGState, page.extGStateDictionary);
    WriteDictEntryBegin(Name::ColorSpace);
    WriteNameKey(Name::CS1);
    WriteRef(objects_.colorSpace);
    WriteDictEnd();
    EndDictObject();
}

void PDFExporter::WritePageTree() {
    std::vector<ObjectNumber> kids;
    kids.reserve(pages_.records.size());
    for (const PageRecord& page : pages_.records) {
        kids.push_back(page.object);
    }
    BeginDictObject(objects_.pageTree);
    WriteType(Name::Pages);
    WriteRefArray(*this, Name::Kids, kids);
    // The tree is flat, so the number of kids is also the number of pages that /Count has to give.
    WriteIntEntryLn(Name::Count, std::ssize(kids));
    EndDictObject();
}

}  // namespace qd
