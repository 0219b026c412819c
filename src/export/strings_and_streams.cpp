/*
 * Writes strings and streams into the open object, passing their bytes through EncryptObjectData()
 * on the way. The text methods differ in the encoding they choose, and all end in
 * WriteLiteralString(). For a compressed stream, WriteFlateFilter() adds its entry to the open
 * dictionary and returns the bytes to store, which then set /Length and go to EndStreamObject().
 */
#include <zlib.h>

#include "export/exporter.h"
#include "export/syntax.h"
#include "support/encodings.h"

namespace qd {

void PDFExporter::WriteLiteralString(std::string_view bytes) {
    std::vector<uint8_t> encrypted;
    // Escaping comes after encryption, whose output can contain parentheses and backslashes of its
    // own.
    WriteString(ToLiteralString(AsText(EncryptObjectData(AsBytes(bytes), encrypted))));
}

void PDFExporter::WriteStringLine(std::string_view bytes) {
    WriteLiteralString(bytes);
    WriteNewline();
}

void PDFExporter::WriteTextString(std::u16string_view text, TextEncoding encoding) {
    std::string bytes;
    // A single character without a code turns the whole string to UTF-16.
    if (encoding == TextEncoding::Utf16 || !ToPDFDocEncoding(text, bytes)) {
        bytes = ToUtf16BE(text);
    }
    WriteLiteralString(bytes);
}

void PDFExporter::WriteTextLine(std::u16string_view text) {
    WriteStringLine(ToUtf16BE(text));
}

void PDFExporter::WriteAnsiString(std::u16string_view text) {
    WriteLiteralString(platform::WideCharToMultiByte(platform::CodePage::Windows1252, text, '.'));
}

void PDFExporter::WriteStream(Bytes data) {
    std::vector<uint8_t> encrypted;
    WriteString("stream\n");
    Write(EncryptObjectData(data, encrypted));
    WriteString("\nendstream\n");
}

void PDFExporter::EndStreamObject(Bytes data) {
    WriteDictEnd();
    WriteStream(data);
    EndObject();
}

std::optional<Bytes> PDFExporter::CompressToBuffer(Bytes data) {
    if (data.empty()) {
        return std::nullopt;
    }
    const uLong room = compressBound(data.size());
    // The buffer is a member that later calls reuse, so a returned view lasts at most until the
    // next compression.
    uint8_t* buffer = compressed_.Reserve(room, DiscardContent);
    const std::optional<size_t> size = deflater_.Deflate(data, buffer, room);
    return size ? std::optional(Bytes(buffer, *size)) : std::nullopt;
}

Bytes PDFExporter::WriteFlateFilter(Bytes data) {
    const std::optional<Bytes> deflated = CompressToBuffer(data);
    if (deflated) {
        WriteNameKey(Name::Filter);
        WriteNameKey(Name::FlateDecode);
    }
    // Data that is empty or could not be deflated is stored as it is, with no /Filter.
    return deflated.value_or(data);
}

ObjectNumber PDFExporter::WriteCompressedStreamObject(Bytes data) {
    const ObjectNumber object = BeginObject();
    WriteDictBegin(false);
    const Bytes stored = WriteFlateFilter(data);
    WriteIntEntry(Name::Length, std::ssize(stored));
    EndStreamObject(stored);
    return object;
}

}  // namespace qd
