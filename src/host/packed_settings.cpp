/*
 * Turns a Document into the settings record that the filter reads, and files into global memory
 * blocks. Variable data is laid out as bytes in strings and copied into blocks that PackedSettings
 * owns, while single texts are passed as pointers into the document. The record holds only raw
 * handles and pointers, so it is usable only as long as both the PackedSettings object and the
 * document live.
 */
#include "host/packed_settings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "host/input.h"

namespace qd::host {
namespace {

template <typename Record>
std::string BytesOf(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof record};
}

// Sizes are in bytes, two for each UTF-16 unit: "Sig1" gives 8 bytes here and 10 with its NUL from
// Terminated.
std::string Unterminated(const std::u16string& text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::string Terminated(const std::u16string& text) {
    return Unterminated(text + u'\0');
}

// The result points into `text`, which must neither change nor go while the record is in use.
const WCHAR* OrNull(const std::u16string& text) {
    return text.empty() ? nullptr : text.c_str();
}

// Refuses a value that the record's field would cut off: a uint16_t holds 65535, and 65536 throws.
template <typename Field>
Field Fit(size_t value, const std::string& what) {
    if (!std::in_range<Field>(value)) {
        throw UsageError(what + " is too long");
    }
    return static_cast<Field>(value);
}

// Six texts in a fixed order, each ended by a NUL even when empty, so a text's place tells which
// it is. With all of them empty the block has 14 bytes.
std::string PackInfo(const Document& document) {
    // The final NUL makes the block large enough to be read when it holds a single character.
    return Terminated(document.created) + Terminated(document.modified) + Terminated(document.author) +
           Terminated(document.subject) + Terminated(document.creator) + Terminated(document.keywords) +
           Terminated(u"");
}

// After the header comes, for each attachment, its entry, the texts that it has, and then its
// data, with no padding between them.
std::string PackAttachments(const std::vector<Attachment>& attachments) {
    std::string list = BytesOf(AttachmentListHeader{sizeof(AttachmentListHeader),
                                                    Fit<uint16_t>(attachments.size(), "the list of attachments")});
    for (const Attachment& attachment : attachments) {
        std::string fields;
        // Appends a text and returns its size in bytes with the NUL. An empty text adds nothing
        // and has size 0. The longest that fits has 32766 units, which make 65534 bytes.
        const auto addField = [&](const std::u16string& text) {
            const std::string field = text.empty() ? "" : Terminated(text);
            fields += field;
            return Fit<uint16_t>(field.size(), "a text of an attachment");
        };
        // Braces evaluate their items from left to right, so the texts gather in `fields` in the
        // order of their sizes in the entry. Parentheses would not promise that order.
        list += BytesOf(AttachmentEntry{
            addField(attachment.name), addField(attachment.description), addField(attachment.relationship),
            addField(attachment.mimeType), addField(attachment.xmp), attachment.file,
            Fit<uint32_t>(attachment.data.size(), "an attachment"), attachment.created, attachment.modified});
        list += fields + attachment.data;
    }
    return list;
}

// Each request is followed by its field name and its timestamp address, both without a NUL, so the
// byte sizes in the request alone tell where they end.
std::string PackSignatureRequests(const std::vector<FieldSignature>& signatures) {
    std::string list;
    for (const FieldSignature& signature : signatures) {
        const std::string name = Unterminated(signature.field);
        const std::string url = Unterminated(signature.timestampUrl);
        list += BytesOf(SignatureRequest{.certificate = signature.certificate,
                                         .nameSize = static_cast<uint32_t>(name.size()),
                                         .timestampUrlSize = static_cast<uint32_t>(url.size())});
        list += name + url;
    }
    return list;
}

}  // namespace

OwnedBlock MakeBlock(std::string_view bytes) {
    OwnedBlock block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!block) {
        throw std::bad_alloc();
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(block.get()), bytes.data(), bytes.size());
    }
    GlobalUnlock(block.get());
    return block;
}

OwnedBlock ReadFileBlock(const std::string& path) {
    // The host reads hundreds of pages, so a page takes one call for its size and one for its bytes.
    const HANDLE handle = CreateFileA(path.c_str(), QD_FILE_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        return MakeBlock(ReadWholeFile(path));  // Which says why it cannot be read.
    }
    const OwnedFile file(handle);
    int64_t size = 0;
    if (!GetFileSizeEx(file.get(), &size) || size == 0) {
        // A pipe, or a file that gives no size, read through this handle.
        return MakeBlock(ReadRest(file.get(), path));
    }
    // ReadFile takes a 32-bit count, so a larger file cannot be read in one call.
    if (size <= std::numeric_limits<uint32_t>::max()) {
        OwnedBlock block(GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(size)));
        if (void* data = block ? GlobalLock(block.get()) : nullptr) {
            const auto wanted = static_cast<uint32_t>(size);
            uint32_t read = 0;
            uint32_t beyond = 0;
            char extra = 0;
            // Reading one byte past the expected size must succeed and yield nothing; otherwise
            // the file has grown since its size was taken, and the block would lack its end.
            const bool whole = ReadFile(file.get(), data, wanted, &read) && read == wanted &&
                               ReadFile(file.get(), &extra, 1, &beyond) && beyond == 0;
            GlobalUnlock(block.get());
            if (whole) {
                return block;
            }
        }
    }
    // A file too large for a block, a block that could not be had, or a file that changed while it was read.
    return MakeBlock(ReadWholeFile(path));
}

PackedSettings::PackedSettings(const Document& document) {
    record_.referenceDC = context_.get();
    record_.options = QD_OPTION_TITLE | QD_OPTION_DOCUMENT_INFO | (document.pdfa ? QD_OPTION_PDFA : 0);
    record_.title = Keep(Terminated(document.title));
    record_.documentInfo = Keep(PackInfo(document));
    record_.pageWidth = document.pageWidth;
    record_.pageHeight = document.pageHeight;
    record_.background = document.background;
    if (!document.structure.empty()) {
        record_.structure = structure_.emplace(document.structure).Description();
    }

    record_.documentBase = OrNull(document.base);
    // Each script ends with a NUL, and the one that c_str() adds ends the list: "a" and "b" become
    // a, NUL, b, NUL, NUL. The pointer is taken only after the loop, since appending may move the
    // text.
    for (const std::u16string& script : document.scripts) {
        scripts_ += script.empty() ? u"" : script + u'\0';  // An empty one would end the list.
    }
    record_.documentScripts = OrNull(scripts_);
    if (!document.attachments.empty()) {
        record_.attachments = Keep(PackAttachments(document.attachments));
    }

    record_.userPassword = OrNull(document.userPassword);
    record_.ownerPassword = OrNull(document.ownerPassword);
    record_.securityOptions = document.securityOptions;
    record_.signingCertificate = document.certificate;
    record_.timestampUrl = OrNull(document.timestampUrl);
    if (!document.fieldSignatures.empty()) {
        record_.signatureRequestCount = Fit<uint16_t>(document.fieldSignatures.size(), "the list of signatures");
        record_.signatureRequests = Keep(PackSignatureRequests(document.fieldSignatures));
    }
}

// The vector may move its owners as it grows, but the handles they hold stay the same, so those
// already in the record remain valid.
HGLOBAL PackedSettings::Keep(std::string_view bytes) {
    return blocks_.emplace_back(MakeBlock(bytes)).get();
}

}  // namespace qd::host
