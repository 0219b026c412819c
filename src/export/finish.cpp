/*
 * Ends the export: writes what had to wait for the last page, then the cross-reference table and
 * the trailer. Finish drives the other functions, and its order matters because steps leave object
 * numbers in shared members, such as objects_, for later ones to refer to. A reference may point
 * forward, since a number can be reserved long before its object is written, but the table needs
 * an offset for each number. Signatures are applied after the trailer, just before the output is
 * completed.
 */
#include <algorithm>
#include <array>

#include "export/exporter.h"
#include "export/syntax.h"
#include "support/errors.h"
#include "support/numbers.h"

namespace qd {
namespace {

// Every page is labelled with its decimal number.
constexpr std::string_view kDecimalPageLabels = "<</Nums [0 << /S /D >> ]>>";
// Object 0, the head of the list of free objects.
constexpr std::string_view kFreeListHead = "0000000000 65535 f \n";

ObjectNumber WriteInfoDictionary(PDFExporter& pdf, const DocumentInfo& info) {
    // An empty text leaves its key out, instead of giving it an empty string.
    const auto writeText = [&](Name key, const std::u16string& text) {
        if (!text.empty()) {
            pdf.WriteKey(key);
            pdf.WriteTextLine(text);
        }
    };
    const auto writeAscii = [&](Name key, std::string_view text) {
        if (!text.empty()) {
            pdf.WriteKey(key);
            pdf.WriteStringLine(text);
        }
    };
    const ObjectNumber object = pdf.BeginDictObject();
    writeText(Name::Title, info.title);
    writeText(Name::Author, info.author);
    writeText(Name::Subject, info.subject);
    writeText(Name::Keywords, info.keywords);
    writeText(Name::Creator, info.creator);
    writeAscii(Name::Producer, kProducer);
    writeAscii(Name::CreationDate, info.created.ToPdfDate());
    writeAscii(Name::ModDate, info.modified.ToPdfDate());
    pdf.EndDictObject();
    return object;
}

// A number may be reserved for something that comes to nothing, such as a link to an unknown bookmark.
void WriteUnusedNumbersAsNull(PDFExporter& pdf, const ObjectTable& objects) {
    const ObjectBlock all = objects.All();
    for (uint32_t i = 0; i < all.Size(); ++i) {
        if (const ObjectNumber number = all[i]; !objects.IsWritten(number)) {
            // This records an offset but reserves nothing, so the block taken before the loop
            // stays complete.
            pdf.BeginObject(number);
            pdf.WriteString("null\n");
            pdf.EndObject();
        }
    }
}

}  // namespace

void PDFExporter::Finish() {
    // Refuses an export without pages, and one whose last page is still open.
    if (pages_.records.empty() || pages_.current != nullptr) {
        ThrowError(Result::NoPages);
    }
    WriteAlphaStates();
    WriteFonts();
    WriteSignatureWidgets();
    // A PDF page has to name its parent, so the tree's number must exist before the pages,
    // although the tree itself is written after them.
    objects_.pageTree = ReserveObjectNumber();
    WriteNames();
    for (PageRecord& page : pages_.records) {
        WritePage(page);
    }
    WritePageTree();
    WriteAcroForm();
    WriteSignatureDictionary();
    WriteXmpMetadata();
    WriteIccProfile();
    WriteStructTreeRoot();
    WriteCatalog();
    WriteStructure();
    objects_.info = WriteInfoDictionary(*this, document_.info);
    WriteEncryptDictionary();
    // Has to come before the table, which would otherwise list a number still at offset 0 as an
    // object in use at the very start of the file.
    WriteUnusedNumbersAsNull(*this, objects_);
    WriteXrefAndTrailer();
    ApplySignatures();
    output_.Complete();
}

void PDFExporter::WriteCatalog() {
    objects_.catalog = BeginDictObject();
    WriteType(Name::Catalog);
    WriteRefEntry(Name::Pages, objects_.pageTree);
    WriteCatalogStructure();
    if (objects_.acroForm) {
        WriteRefEntry(Name::AcroForm, objects_.acroForm);
    }
    if (metadata_.packet) {
        WriteRefEntry(Name::Metadata, metadata_.packet);
    }
    WriteOutputIntents();
    WriteCatalogBase();
    WriteCatalogNames();
    WriteArrayBegin(Name::OpenAction);
    // There is a first page, because Finish has refused an empty list.
    WriteRef(pages_.records.front().object);
    WriteNameKey(Name::XYZ);
    WriteString(kKeepView);
    WriteArrayEnd();
    WriteTextEntry(Name::PageLabels, kDecimalPageLabels);
    EndDictObject();
}

void PDFExporter::WriteXrefAndTrailer() {
    // Taken before the keyword is written, since startxref must give the byte at which the section
    // begins.
    objects_.xrefOffset = Offset();
    // One more than the numbers given out, because object 0 counts as well: twelve objects give "0
    // 13".
    WriteFormat("xref\n0 %u\n", objects_.Count() + 1);
    WriteString(kFreeListHead);
    // Each entry takes twenty bytes: the offset in ten digits, which any 32-bit number fits, and then the rest.
    constexpr std::string_view kEntry = "0000000000 00000 n \n";
    constexpr size_t kOffsetDigits = 10;
    std::array<char, kEntry.size()> entry{};
    std::ranges::copy(kEntry, entry.begin());
    // Skips element 0, whose entry is the free-list head just written.
    for (uint32_t offset : std::span(objects_.offsets).subspan(1)) {
        // Fills the digits from the right, two at a time. All five pairs are rewritten for each
        // entry, so none is left over from the one before: 12345 puts down 45, 23, 01, 00 and 00,
        // which reads 0000012345.
        for (char* end = entry.data() + kOffsetDigits; end > entry.data(); offset /= 100) {
            end = PutDigitPair(end, offset % 100);
        }
        WriteString({entry.data(), entry.size()});
    }
    WriteTrailer(std::nullopt);
}

// `previousXref` links an appended section to the one before it; the table that Finish writes has
// none.
void PDFExporter::WriteTrailer(std::optional<uint32_t> previousXref) {
    WriteString("trailer\n");
    WriteDictBegin();
    WriteIntEntryLn(Name::Size, objects_.Count() + 1);
    WriteRefEntry(Name::Root, objects_.catalog);
    WriteRefEntry(Name::Info, objects_.info);
    if (previousXref) {
        WriteIntEntryLn(Name::Prev, *previousXref);
    }
    if (encryption_) {
        WriteRefEntry(Name::Encrypt, objects_.encrypt);
    }
    // Encryption and PDF/A both require a file identifier, and other files go without. Its two
    // halves are the same here.
    if (encryption_ || conformance_.IsPDFA()) {
        WriteNameKey("ID");
        WriteArrayOpen();
        WriteHexString(document_.fileId);
        WriteHexString(document_.fileId);
        WriteArrayEnd();
    }
    WriteDictEnd();
    WriteFormat("startxref\n%u\n%%%%EOF\n", objects_.xrefOffset);
}

}  // namespace qd
