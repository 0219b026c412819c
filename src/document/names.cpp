#include "document/name_tree.h"
#include "export/exporter.h"
#include "export/line_breaker.h"
#include "support/host_memory.h"
#include "support/text.h"

namespace qd {

// A list that runs into unreadable memory counts as no list.
void PDFExporter::ReadDocumentScripts() {
    HostMemory memory;
    const char16_t* next = Settings().documentScripts;
    while (std::optional<std::u16string> script = memory.ReadText(next)) {
        if (script->empty()) {
            return;
        }
        next += script->size() + 1;
        names_.scripts.push_back(std::move(*script));
    }
    names_.scripts.clear();
}

void PDFExporter::AddBookmark(TwipPoint position, std::u16string_view name) {
    const PageRecord& page = *pages_.current;
    const TwipPoint onPage = {std::clamp(position.x, 0, page.box.Width()),
                              std::clamp(position.y, 0, page.box.Height())};
    names_.destinations.try_emplace(std::u16string(name), Destination{page.object, page.Flip(onPage)});
}

void PDFExporter::WriteDestination(const Destination& destination) {
    WriteArrayOpen();
    WriteBareRef(destination.page);
    PutChar(' ');
    WriteNameKey(Name::XYZ);
    WriteFormat(" %d %d null]\n", destination.point.x / kTwipsPerPoint, destination.point.y / kTwipsPerPoint);
}

ObjectNumber PDFExporter::WriteNamedDests() {
    std::vector<NameTreeEntry> entries;
    for (const auto& [name, destination] : names_.destinations) {
        entries.push_back({name, BeginDictObject()});
        WriteNameKey(Name::D);
        WriteDestination(destination);
        EndDictObject();
    }
    return WriteNameTree(*this, entries, TextEncoding::Utf16);
}

// Viewers run the scripts in the order of their names, which are therefore numbers of equal length.
ObjectNumber PDFExporter::WriteJavaScripts() {
    const size_t digits = IntToText(std::ssize(names_.scripts)).size();
    std::vector<NameTreeEntry> entries;
    for (const std::u16string& script : names_.scripts) {
        const std::u16string index = Widen(IntToText(std::ssize(entries)));
        entries.push_back({std::u16string(digits - index.size(), u'0') + index, BeginDictObject()});
        WriteNameEntry(Name::S, Name::JavaScript);
        WriteKey(Name::JS);
        WriteTextString(script);
        WriteNewline();
        EndDictObject();
    }
    return WriteNameTree(*this, entries, TextEncoding::Shortest);
}

void PDFExporter::WriteNames() {
    const ObjectNumber destinations = WriteNamedDests();
    const ObjectNumber scripts = WriteJavaScripts();
    if (!destinations && !scripts && !attachments_.nameTree) {
        return;
    }
    const auto writeTree = [this](Name key, ObjectNumber root) {
        if (root) {
            WriteRefEntry(key, root);
        }
    };
    names_.dictionary = BeginDictObject();
    writeTree(Name::JavaScript, scripts);
    writeTree(Name::Dests, destinations);
    writeTree(Name::EmbeddedFiles, attachments_.nameTree);
    EndDictObject();
}

void PDFExporter::WriteCatalogNames() {
    if (names_.dictionary) {
        WriteRefEntry(Name::Names, names_.dictionary);
    }
    if (conformance_.IsPDFA() && !attachments_.records.empty()) {
        LineBreaker lines(*this);
        WriteArrayBegin(Name::AF);
        lines.WriteRefsAndEnd(attachments_.fileSpecifications);
    }
}

}  // namespace qd
