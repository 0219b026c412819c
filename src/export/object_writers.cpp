/*
 * Turns names, numbers, references and rectangles into PDF syntax and appends it to the output.
 * The larger writers are built from the smaller ones, down to WriteString and PutChar. Starting an
 * object also records its offset for the cross-reference table and makes it the current object,
 * whether its number is fresh or was reserved earlier. Callers must pair the begin and end calls
 * themselves, since nothing here keeps track of what is open.
 */
#include <cstdarg>
#include <cstdio>

#include "export/exporter.h"
#include "support/errors.h"

namespace qd {

void PDFExporter::WriteFill(size_t count, char c) {
    WriteString(std::string(count, c));
}

void PDFExporter::WriteHexString(Bytes data) {
    std::string text = "<";
    AppendHex(text, data);
    WriteString(text + '>');
}

void PDFExporter::WriteFormat(const char* format, ...) {
    std::array<char, 1024> text;
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    // vsnprintf returns the length that the full text needs, even when it had to cut it. With the
    // terminating null, 1023 characters are the most that fit; a longer text ends the export
    // before any of it is written.
    if (length < 0 || static_cast<size_t>(length) >= text.size()) {
        ThrowError(Result::Failure);
    }
    WriteString({text.data(), static_cast<size_t>(length)});
}

ObjectNumber PDFExporter::BeginObject() {
    BeginObject(ReserveObjectNumber());
    return objects_.current;
}

void PDFExporter::BeginObject(ObjectNumber reserved) {
    // Has to come before the header, because the table must point at the first digit of the
    // object's number. A number that was never reserved throws here, with nothing written.
    objects_.OffsetOf(reserved) = Offset();
    objects_.current = reserved;
    WriteString(IntToText(objects_.IndexOf(reserved)));
    WriteString(" 0 obj\n");
}

ObjectNumber PDFExporter::BeginDictObject() {
    BeginDictObject(ReserveObjectNumber());
    return objects_.current;
}

void PDFExporter::BeginDictObject(ObjectNumber reserved) {
    BeginObject(reserved);
    WriteDictBegin();
}

void PDFExporter::EndDictObject() {
    WriteDictEnd();
    EndObject();
}

void PDFExporter::WriteNameKey(Name key) {
    PutChar('/');
    WriteName(key);
}

void PDFExporter::WriteNameKey(std::string_view name) {
    PutChar('/');
    WriteString(name);
}

void PDFExporter::WriteNameLine(std::string_view name) {
    WriteNameKey(name);
    WriteNewline();
}

void PDFExporter::WriteKey(std::string_view key) {
    WriteNameKey(key);
    PutChar(' ');
}

void PDFExporter::WriteNameLine(Name name) {
    WriteNameKey(name);
    WriteNewline();
}

void PDFExporter::WriteNameEntry(Name key, Name value) {
    WriteNameKey(key);
    WriteNameLine(value);
}

void PDFExporter::WriteKey(Name key) {
    WriteNameKey(key);
    PutChar(' ');
}

void PDFExporter::WriteArrayBegin(Name key) {
    WriteKey(key);
    PutChar('[');
}

void PDFExporter::WriteDictEntryBegin(Name key) {
    WriteKey(key);
    WriteDictBegin(false);
}

void PDFExporter::WriteIntEntry(Name key, int64_t value) {
    WriteKey(key);
    WriteString(IntToText(value));
}

void PDFExporter::WriteIntEntryLn(Name key, int64_t value) {
    WriteTextEntry(key, IntToText(value));
}

// Each checks the number before it writes a byte.
void PDFExporter::WriteBareRef(ObjectNumber object) {
    WriteString(IntToText(objects_.IndexOf(object)) + " 0 R");
}

void PDFExporter::WriteRef(ObjectNumber object) {
    WriteString(" " + IntToText(objects_.IndexOf(object)) + " 0 R");
}

void PDFExporter::WriteRefEntry(Name key, ObjectNumber object) {
    // No space after the key, because WriteRef begins with one.
    WriteNameKey(key);
    WriteRef(object);
    WriteNewline();
}

void PDFExporter::WriteAppearanceEntry(ObjectNumber normal) {
    WriteDictEntryBegin(Name::AP);
    WriteNameKey(Name::N);
    WriteRef(normal);
    WriteDictEnd();
}

void PDFExporter::WriteTextEntry(Name key, std::string_view text) {
    WriteKey(key);
    WriteString(text);
    WriteNewline();
}

void PDFExporter::WriteRect(Name key, int32_t a, int32_t b, int32_t c, int32_t d) {
    WriteNameKey(key);
    std::string text = " [";
    for (const int32_t number : {a, b, c, d}) {
        AppendInt(text, number);
        text += ' ';
    }
    // Overwrites the space after the last number, so that 0, 0, 612 and 792 end up as "[0 0 612
    // 792]".
    text.back() = ']';
    text += '\n';
    WriteString(text);
}

void PDFExporter::WriteRectEntry(Name key, const TwipRect& rect) {
    // For edges of zero or more, the right one is rounded to the nearest point while the other
    // three are cut: at twenty twips to the point, 590 gives 30 here and 29 elsewhere. The sum is
    // made in 64 bits, so adding half a point cannot overflow.
    const auto roundedRight = static_cast<int32_t>((int64_t{rect.right} + kTwipsPerPoint / 2) / kTwipsPerPoint);
    WriteRect(key, rect.left / kTwipsPerPoint, rect.bottom / kTwipsPerPoint, roundedRight, rect.top / kTwipsPerPoint);
}

}  // namespace qd
