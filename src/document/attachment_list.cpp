/*
 * Turns the host's attachment block into records whose names, relationships and MIME types are
 * checked and ready for the PDF. ReadAttachmentList reads the header, then has ReadEntry take one
 * fixed record and its variable parts for each entry. A single cursor runs through the block, so
 * the parts must be taken in the order path, description, relationship, MIME type, XMP, inline
 * data, and also when a part is not used. A failed check ends the reading through ThrowError, with
 * no partial result.
 */
#include "document/attachment_list.h"

#include <limits>
#include <utility>

#include "document/uri.h"
#include "export/syntax.h"
#include "qd/records.h"
#include "support/encodings.h"
#include "support/errors.h"
#include "support/record_cursor.h"
#include "support/text.h"

namespace qd {
namespace {

constexpr std::string_view kUnspecified = "Unspecified";

void Require(bool condition) {
    if (!condition) {
        ThrowError(Result::BadAttachmentList);
    }
}

// As a file specification string (ISO 32000-1, 7.11.2).
std::u16string NormalizePath(std::u16string path) {
    const UriComponents uri = ParseUri(path);
    if (uri.type == UriType::Invalid) {
        ThrowError(Result::Failure);
    }
    if (uri.type == UriType::DrivePath) {
        // The colon goes and a slash comes first: "C:/docs/a.txt" becomes "/C/docs/a.txt".
        return u'/' + path.erase(1, 1);
    }
    // A path from the root without a drive gets a second slash, so "/docs/a.txt" becomes
    // "//docs/a.txt". A lone "/" stays as it is.
    const bool fromRoot = uri.type == UriType::Relative && path.starts_with(u'/') && uri.path.size() > 1;
    return fromRoot ? u'/' + path : path;
}

// A name of the host's own, under a prefix of four characters (ISO 32000-1, Annex E).
bool IsSecondClassName(std::string_view name) {
    constexpr size_t kPrefixLength = 4;
    const auto isPrefixChar = [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; };
    // At least one character must follow the underscore: "ABCD_x" passes, and "ABCD_" does not.
    return name.size() > kPrefixLength + 1 && name[kPrefixLength] == '_' &&
           std::ranges::all_of(name.substr(0, kPrefixLength), isPrefixChar);
}

std::string ToRelationship(std::u16string_view text) {
    constexpr std::string_view kStandard[] = {"Alternative", "Data", "Source", "Supplement", kUnspecified};
    if (text.empty()) {
        return std::string(kUnspecified);
    }
    std::string name;
    Require(ToPDFDocEncoding(text, name));
    for (const std::string_view standard : kStandard) {
        // Case is ignored in the comparison, but the spelling of the table is returned: "source"
        // becomes "Source".
        if (EqualsNoCaseA(name, standard)) {
            return std::string(standard);
        }
    }
    Require(IsSecondClassName(name));
    return EscapePDFName(name);
}

// A token of RFC 2045: printable ASCII but the blank and the characters that separate tokens. PDF/A validators take
// only letters, digits and "-+._" of them.
bool IsMimeToken(std::u16string_view text, bool forPDFA) {
    constexpr std::u16string_view kSeparators = u"()<>@,;:\\\"/[]?=";
    const auto isTokenChar = [&](char16_t c) {
        if (forPDFA) {
            return IsLetter(c) || IsDigit(c) || c == u'-' || c == u'+' || c == u'.' || c == u'_';
        }
        return c > u' ' && c < 0x7F && kSeparators.find(c) == kSeparators.npos;
    };
    return !text.empty() && std::ranges::all_of(text, isTokenChar);
}

// type/subtype, which the file's /Subtype names (ISO 32000-1, 7.11.4); parameters have no place there.
std::string ToMimeType(std::u16string_view text, bool forPDFA) {
    if (text.empty()) {
        return EscapePDFName("application/octet-stream");
    }
    const size_t slash = text.find(u'/');
    // Only the first slash divides the text. A second one fails as part of the subtype, as do the
    // semicolon of a parameter and an empty half such as in "text/".
    Require(slash != text.npos && IsMimeToken(text.substr(0, slash), forPDFA) &&
            IsMimeToken(text.substr(slash + 1), forPDFA));
    std::string type;
    Require(Utf16ToUtf8(text, type));
    return EscapePDFName(type);
}

DateTime ToDate(FILETIME time) {
    // A zero FILETIME stands for a date not given. Converted, it would be a date in 1601.
    return time.dwLowDateTime == 0 && time.dwHighDateTime == 0 ? DateTime() : DateTime::FromFileTime(time);
}

// Counts from the handle's current position, which the zero move only queries: a file of 100 bytes
// positioned at 40 has 60 left. A file with nothing left is refused.
uint32_t BytesLeftIn(HANDLE file) {
    int64_t size = 0;
    int64_t position = 0;
    Require(GetFileSizeEx(file, &size) && SetFilePointerEx(file, 0, &position, FILE_CURRENT));
    // The first test keeps the difference positive and the second keeps it within 32 bits, so the
    // cast below loses nothing.
    Require(size > position && size - position <= std::numeric_limits<uint32_t>::max());
    return static_cast<uint32_t>(size - position);
}

// The NUL must begin inside the field, but in a field of odd size it may end in the byte after it.
std::u16string TakeText(RecordCursor& cursor, size_t size) {
    // For a size of 5, up to 6 bytes are examined, but the cursor moves on by 5 only, so the next
    // part still starts where the entry's sizes put it.
    const ByteReader field = cursor.Rest().Sub(0, std::min(size + size % 2, cursor.Rest().size()));
    cursor.Take(size);
    std::optional<std::u16string> text = field.TerminatedWideText();
    // A size of 0 means that the text was not given, and yields an empty string. Any other size
    // needs a terminator.
    Require(text || size == 0);
    return std::move(text).value_or(u"");
}

size_t VariableSize(const AttachmentEntry& entry) {
    // Widening the first operand makes the whole sum a size_t.
    return size_t{entry.pathSize} + entry.descriptionSize + entry.relationshipSize + entry.mimeTypeSize +
           entry.xmpSize + entry.inlineSize;
}

EmbeddedFileRecord ReadEntry(RecordCursor& cursor, bool forPDFA) {
    const auto entry = cursor.TakeRecord<AttachmentEntry>();
    Require(cursor.Rest().Has(0, VariableSize(entry)));
    std::u16string path = TakeText(cursor, entry.pathSize);
    Require(!path.empty());

    EmbeddedFileRecord record;
    record.name = NormalizePath(std::move(path));
    record.description = TakeText(cursor, entry.descriptionSize);
    if (record.description.empty()) {
        record.description = record.name;
    }
    if (forPDFA) {
        record.relationship = ToRelationship(TakeText(cursor, entry.relationshipSize));
    } else {
        // The bytes are skipped, not ignored, or the MIME type would be read from the wrong place.
        cursor.Take(entry.relationshipSize);
    }
    record.mimeType = ToMimeType(TakeText(cursor, entry.mimeTypeSize), forPDFA);
    record.xmp = TakeText(cursor, entry.xmpSize);
    record.inlineData = cursor.Take(entry.inlineSize).Slice(0, entry.inlineSize);
    record.file = entry.file;
    // Inline data takes precedence, and the file is asked for its size only when there is none.
    record.size = entry.inlineSize != 0 ? entry.inlineSize : BytesLeftIn(entry.file);
    record.created = ToDate(entry.creationTime);
    record.modified = ToDate(entry.modificationTime);
    return record;
}

}  // namespace

std::vector<EmbeddedFileRecord> ReadAttachmentList(const ByteReader& list, bool forPDFA) {
    RecordCursor cursor(list, Result::BadAttachmentList);
    const auto header = cursor.TakeRecord<AttachmentListHeader>();
    // This must come before the subtraction below, which is unsigned and would wrap for a smaller
    // size. A larger header is accepted, and its additional bytes are skipped.
    Require(header.headerSize >= sizeof header);
    cursor.Take(header.headerSize - sizeof header);

    std::vector<EmbeddedFileRecord> records;
    // No memory is reserved by the host's count; the vector grows only with entries that were
    // really read.
    while (records.size() < header.entryCount) {
        records.push_back(ReadEntry(cursor, forPDFA));
    }
    return records;
}

}  // namespace qd
