/*
 * Sets aside room for a signature in the document, signs the bytes around it and writes the result
 * into the gap. PrepareSigning comes first: it reads the requests and selects the main signer.
 * WriteSignatureEntries later lays out the slot, and SignDocument fills it once the revision has
 * its cross-reference table. If the signature does not fit, PatchByteRange widens the slot and the
 * signing is repeated. The signer and the slot serve one signature at a time, so one must be
 * finished before the next begins.
 */
#include "security/signing.h"

#include <algorithm>
#include <limits>

#include "export/exporter.h"
#include "support/errors.h"
#include "support/host_memory.h"

namespace qd {
namespace {

constexpr int kMaxEnlargements = 10;
constexpr size_t kDigitsPerByte = 2;

std::string ByteRangeEntry(uint32_t firstSize, uint32_t secondOffset, size_t secondSize) {
    return "/ByteRange [0 " + IntToText(firstSize) + ' ' + IntToText(secondOffset) + ' ' +
           IntToText(static_cast<int64_t>(secondSize)) + "]\n";
}

// The entry is itself signed, so it has to be final before the signature is made.
void FillByteRange(MutableBytes document, const SignatureSlot& slot) {
    // The two ranges leave out the slot: with a begin of 1000, an end of 9002 and 10000 bytes in
    // all, the entry reads [0 1000 9002 998].
    std::string entry = ByteRangeEntry(slot.begin, slot.end, document.size() - slot.end);
    if (entry.size() > slot.byteRangeSize) {
        ThrowError(Result::SigningFailed);
    }
    // Blanks fill the rest of the placeholder, so nothing behind it moves.
    entry.resize(slot.byteRangeSize, ' ');
    // One further on, past the line break that follows the ">".
    std::ranges::copy(entry, document.begin() + slot.end + 1);
}

void FillContents(MutableBytes document, const SignatureSlot& slot, Bytes signature) {
    std::string digits;
    AppendHex(digits, signature);
    // Starts behind the "<". Digits that the signature does not need remain the zeros of the
    // filling.
    std::ranges::copy(digits, document.begin() + slot.begin + 1);
}

}  // namespace

void PDFExporter::PrepareSigning() {
    GlobalMemoryBlock block(Settings().signatureRequestCount > 0 ? Settings().signatureRequests : nullptr,
                            GlobalMemoryBlock::Ownership::Kept);
    if (const ByteReader records = block.Reader(); records.size() > 0) {
        signing_.requests = ReadSignatureRequests(records, Settings().signatureRequestCount);
    }
    if (Settings().signingCertificate != nullptr) {
        SelectSigningCertificate(Settings().signingCertificate,
                                 HostMemory().ReadOptionalText(Settings().timestampUrl, Result::TimestampFailed));
    }
    // Signing goes back to bytes already written, so the output has to stay within reach until the
    // end.
    if (signing_.signer || !signing_.requests.empty()) {
        output_.KeepInMemory();
    }
}

void PDFExporter::SelectSigningCertificate(PCCERT_CONTEXT certificate, std::u16string timestampAddress) {
    // Replaces the signer of the signature before, along with its room.
    signing_.signer.emplace(certificate, std::move(timestampAddress), document_.seed);
}

// What every signature dictionary has, from the time to the filter, with a slot for the signature.
void PDFExporter::WriteSignatureEntries() {
    WriteNameKey(Name::M);
    WriteStringLine(document_.exportTime.ToPdfDate());

    SignatureSlot& slot = signing_.slot;
    WriteKey(Name::Contents);
    slot.begin = Offset();
    PutChar('<');
    WriteFill(signing_.signer->Room() * kDigitsPerByte, '0');
    PutChar('>');
    slot.end = Offset();
    WriteNewline();

    // The largest 32-bit size takes ten digits, which leaves spare places for the real numbers.
    const std::string placeholder = ByteRangeEntry(slot.begin, slot.end - 1, std::numeric_limits<int32_t>::max());
    slot.byteRangeSize = placeholder.size();
    WriteString(placeholder);
    WriteNameKey(Name::SubFilter);
    WriteNameLine("adbe.pkcs7.detached");
    WriteNameKey(Name::Filter);
    WriteNameLine("Adobe.PPKLite");
}

// Signs the revision that has just been ended: `update`, or without one the document's first.
void PDFExporter::SignDocument(const std::optional<IncrementalUpdate>& update) {
    const SignatureSlot& slot = signing_.slot;
    for (int enlargements = 0; enlargements <= kMaxEnlargements; ++enlargements) {
        // Fetched anew in each round, since PatchByteRange cuts and extends the output.
        const MutableBytes document = output_.Document();
        FillByteRange(document, slot);
        // These are views of the document, so they include the byte range just filled in. The slot
        // lies in neither, so the signature can be written there without changing what it signs.
        const std::array<Bytes, 2> ranges = {document.first(slot.begin), document.subspan(slot.end)};
        if (const std::optional<std::string> signature = signing_.signer->Sign(ranges)) {
            FillContents(document, slot, AsBytes(*signature));
            return;
        }
        PatchByteRange(update);
    }
    ThrowError(Result::SigningFailed);
}

// Widens the slot to the room that the signer now asks for, and ends the revision anew.
void PDFExporter::PatchByteRange(const std::optional<IncrementalUpdate>& update) {
    SignatureSlot& slot = signing_.slot;
    const uint32_t digitsEnd = slot.end - 1;
    // With a begin of 100 and 4000 digits, the end is 4102 and digitsEnd 4101. A room of 2050
    // bytes needs 4100 digits, so the slot grows by 100.
    const auto growth = static_cast<uint32_t>(signing_.signer->Room() * kDigitsPerByte - (digitsEnd - slot.begin - 1));

    // The table and the trailer hold offsets that are about to change, so they are cut off and
    // written again below.
    output_.Truncate(objects_.xrefOffset);
    WriteFill(growth, '0');
    const MutableBytes moved = output_.Document().subspan(digitsEnd);
    // The zeros were added at the very end. The rotation brings them in front of the ">" and
    // shifts the rest back by as much.
    std::rotate(moved.begin(), moved.end() - growth, moved.end());
    slot.end += growth;
    // Objects behind the slot have moved with it. The signature dictionary itself starts before
    // the slot and keeps its offset.
    for (uint32_t& offset : objects_.offsets) {
        offset += offset > slot.begin ? growth : 0;
    }

    if (update) {
        WriteIncrementalXref(*update);
    } else {
        WriteXrefAndTrailer();
    }
}

}  // namespace qd
