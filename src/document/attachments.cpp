/*
 * Embeds the host's attachments in the PDF. CollectEmbeddedFiles runs first: it reads the list
 * into attachments_, passes on custom XMP and raises the conformance. WriteEmbeddedFiles later
 * writes a stream and a file specification for each record, then the name tree that lists the
 * specifications. Inline data points into the list's block, so the block has to stay attached
 * until the streams are written.
 */
#include <map>

#include "export/exporter.h"
#include "export/file_io.h"
#include "export/syntax.h"
#include "support/encodings.h"

namespace qd {
namespace {

// The first of the entry's own date, the document's and the time of the export.
std::string PdfDateOf(const DateTime& own, const DateTime& ofDocument, const DateTime& ofExport) {
    const DateTime& fallback = ofDocument.empty() ? ofExport : ofDocument;
    return (own.empty() ? fallback : own).ToPdfDate();
}

ObjectNumber WriteFileStream(PDFExporter& pdf, const EmbeddedFileRecord& record, const DocumentSettings& document) {
    ByteBuffer fromFile;
    // Inline data is used where it lies. Otherwise the buffer gets the size measured while the
    // list was read, so the file's length and position must not change in between.
    if (record.inlineData.empty()) {
        fromFile.Resize(record.size);
        ReadFileAll(record.file, fromFile.Span(), Result::AttachmentUnreadable);
    }
    const ObjectNumber object = pdf.BeginDictObject();
    pdf.WriteType(Name::EmbeddedFile);
    pdf.WriteNameKey(Name::Subtype);
    pdf.WriteNameLine(record.mimeType);
    // The data is compressed while the dictionary is still open, because /Length needs the stored
    // size. A file of 1000 bytes that shrinks to 300 has 300 there, and 1000 in /DL and /Size.
    const Bytes stored = pdf.WriteFlateFilter(fromFile.empty() ? record.inlineData : fromFile.Span());
    pdf.WriteIntEntryLn(Name::Length, std::ssize(stored));
    pdf.WriteIntEntryLn(Name::DL, record.size);
    pdf.WriteNameLine(Name::Params);
    pdf.WriteDictBegin();
    pdf.WriteKey(Name::CreationDate);
    pdf.WriteStringLine(PdfDateOf(record.created, document.info.created, document.exportTime));
    pdf.WriteKey(Name::ModDate);
    pdf.WriteStringLine(PdfDateOf(record.modified, document.info.modified, document.exportTime));
    pdf.WriteIntEntryLn(Name::Size, record.size);
    pdf.WriteDictEnd();
    pdf.EndStreamObject(stored);
    return object;
}

// Characters that the encoding lacks become '.', so different names can come out alike.
std::string NarrowName(const EmbeddedFileRecord& record) {
    std::string name;
    ToPDFDocEncoding(record.name, name, '.');
    return name;
}

bool NameFits(const EmbeddedFileRecord& record) {
    // A code of 0 counts as false here, and means that the character has no place in the encoding.
    return std::ranges::all_of(record.name, UnicodeToPDFDocEncoding);
}

void WriteFileSpecification(PDFExporter& pdf, ObjectNumber object, const EmbeddedFileRecord& record,
                            ObjectNumber stream) {
    pdf.BeginDictObject(object);
    pdf.WriteType(Name::Filespec);
    if (!record.relationship.empty()) {
        pdf.WriteNameKey(Name::AFRelationship);
        pdf.WriteNameLine(record.relationship);
    }
    pdf.WriteNameKey(Name::Desc);
    pdf.WriteTextString(record.description);
    pdf.WriteNewline();
    pdf.WriteNameKey(Name::F);
    pdf.WriteLiteralString(NarrowName(record));
    pdf.WriteNewline();
    pdf.WriteNameKey(Name::UF);
    pdf.WriteTextString(record.name);
    pdf.WriteNewline();
    pdf.WriteNameLine(Name::EF);
    pdf.WriteDictBegin();
    // Both keys lead to the same stream, whichever of the two names a reader goes by.
    pdf.WriteRefEntry(Name::UF, stream);
    pdf.WriteRefEntry(Name::F, stream);
    pdf.WriteDictEnd();
    pdf.EndDictObject();
}

// Readers search the tree by the keys' bytes, so all keys take one encoding and are sorted in it.
void WriteFileTree(PDFExporter& pdf, const Attachments& attachments) {
    // One name that does not fit moves all keys to UTF-16BE, including those of plain ASCII names.
    const bool allNamesFit = std::ranges::all_of(attachments.records, NameFits);
    // A multimap keeps attachments of the same name, where a map would drop all but one.
    // std::string compares bytes as unsigned, so those from 0x80 up sort after ASCII, as the
    // tree's order requires.
    std::multimap<std::string, ObjectNumber> entries;
    for (size_t i = 0; i < attachments.records.size(); ++i) {
        const EmbeddedFileRecord& record = attachments.records[i];
        entries.emplace(allNamesFit ? NarrowName(record) : ToUtf16BE(record.name), attachments.fileSpecifications[i]);
    }
    pdf.BeginDictObject(attachments.nameTree);
    pdf.WriteArrayBegin(Name::Names);
    pdf.WriteNewline();
    for (const auto& [key, object] : entries) {
        pdf.WriteLiteralString(key);
        pdf.WriteRef(object);
        pdf.WriteNewline();
    }
    pdf.WriteArrayEnd();
    pdf.EndDictObject();
}

}  // namespace

void PDFExporter::CollectEmbeddedFiles(HGLOBAL list) {
    attachments_.list.Attach(list, GlobalMemoryBlock::Ownership::Kept);
    // A block too small for a header counts as no attachments, not as an error.
    if (attachments_.list.size() < sizeof(AttachmentListHeader)) {
        return;
    }
    attachments_.records = ReadAttachmentList(attachments_.list.Reader(), conformance_.IsPDFA());
    for (const EmbeddedFileRecord& record : attachments_.records) {
        if (!record.xmp.empty() && !SetCustomXmp(record.xmp)) {
            ThrowError(Result::BadAttachmentList);
        }
    }
    if (!attachments_.records.empty()) {
        // This turns PDF/A-1, which forbids embedded files, into PDF/A-3. Whether the document is
        // PDF/A stays the same, so the records read above remain right.
        SetConformance(PDFVersion::V17);
    }
}

void PDFExporter::WriteEmbeddedFiles() {
    if (attachments_.records.empty()) {
        return;
    }
    attachments_.nameTree = ReserveObjectNumber();
    const ObjectBlock specifications = ReserveObjectNumbers(static_cast<uint32_t>(attachments_.records.size()));
    for (uint32_t i = 0; i < specifications.Size(); ++i) {
        const EmbeddedFileRecord& record = attachments_.records[i];
        // The stream is an argument and thus written in full before the specification's object
        // begins. The two never overlap.
        WriteFileSpecification(*this, specifications[i], record, WriteFileStream(*this, record, document_));
        attachments_.fileSpecifications.push_back(specifications[i]);
    }
    WriteFileTree(*this, attachments_);
}

}  // namespace qd
