// qdpdf stands in for the word processor: it hands page files to the filter and saves the document.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "host/command_line.h"
#include "host/input.h"
#include "host/output_file.h"
#include "host/packed_settings.h"
#include "qd/filter.h"

namespace qd::host {
namespace {

constexpr int kUsageError = 64;

// The callback's own data has only 32 bits, so it cannot point here.
struct PageSource {
    std::vector<std::string> paths;
    uint32_t current = 0;  // The page that the filter is working on.
    std::exception_ptr failure;
} pageSource;

HGLOBAL ProvidePage(uint32_t number, uint32_t /*callbackData*/) {
    pageSource.current = number <= pageSource.paths.size() ? number : 0;
    try {
        return pageSource.current != 0 ? ReadFileBlock(pageSource.paths[number - 1]).release() : nullptr;
    } catch (...) {
        // Null would pass for the end of the document. An empty block fails the export.
        pageSource.failure = std::current_exception();
        return GlobalAlloc(GMEM_MOVEABLE, 0);
    }
}

const char* Explain(int result) {
    switch (result) {
        case QD_NO_PAGES:
            return "there are no pages";
        case QD_BAD_ATTACHMENT_LIST:
            return "an attachment is empty, or its name, relationship or metadata cannot be used";
        case QD_OUT_OF_MEMORY:
            return "out of memory";
        case QD_ATTACHMENT_UNREADABLE:
            return "an attachment cannot be read to its end";
        case QD_WRITE_FAILED:
            return "the output cannot be written";
        case QD_BAD_PAGE:
            return "the page cannot be parsed";
        case QD_FONT_NOT_EMBEDDABLE:
            return "PDF/A needs a font that cannot be embedded";
        case QD_SIGNING_FAILED:
            return "signing failed";
        case QD_TIMESTAMP_FAILED:
            return "the timestamp server gave no valid timestamp";
        case QD_PDFA_LIMIT:
            return "PDF/A cannot hold the page: PDF/A-3 allows pages of 3 to 14,400 points each way, and PDF/A-1 "
                   "coordinates within 32,767 points";
        default:
            return "a value on the page or in the settings cannot be used, or a limit is exceeded";
    }
}

int Fail(int status, const std::string& message) {
    static_cast<void>(std::fprintf(stderr, "qdpdf: %s\n", message.c_str()));
    return status;
}

int FailExport(int result) {
    const uint32_t page = pageSource.current;
    const std::string place =
        page != 0 ? "page " + std::to_string(page) + " (" + pageSource.paths[page - 1] + "): " : "";
    return Fail(result, place + Explain(result) + " (result " + std::to_string(result) + ")");
}

void Warn(const std::string& message) {
    static_cast<void>(
        std::fprintf(stderr, "qdpdf: warning: %s; the document does not claim PDF/UA\n", message.c_str()));
}

// The figures of the description and of its text frames, which need a text to stand in for them.
bool WarnOfFiguresWithoutText(const StructureDescription& structure) {
    for (uint32_t i = 0; i < structure.objectCount; ++i) {
        const StructureObject& object = structure.objects[i];
        const bool figure = object.kind == QD_OBJECT_FIGURE || object.kind == QD_OBJECT_FIGURE_2 ||
                            object.kind == QD_OBJECT_FIGURE_3 || object.kind == QD_OBJECT_FIGURE_4;
        if (figure && (object.alternateText == nullptr || object.alternateText[0] == 0)) {
            Warn("figure " + std::to_string(object.id) + " of the structure file has no \"alt\" text");
            return true;
        }
        if (object.kind == QD_OBJECT_TEXT_FRAME && object.structure != nullptr &&
            WarnOfFiguresWithoutText(*object.structure)) {
            return true;
        }
    }
    return false;
}

// The value of a numeric attribute in the text of an element's start tag.
std::optional<int> AttributeNumber(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const size_t value = at + name.size() + 2;
        if (at > 0 && tag[at - 1] == ' ' && tag.compare(at + name.size(), 1, "=") == 0 && value < tag.size()) {
            return std::atoi(tag.data() + value);
        }
    }
    return std::nullopt;
}

struct Heading {
    int textPart;
    int paragraph;
    int level;
    size_t page;
};

// Headings are read as the document's text first and then frame by frame, each in the order of its paragraphs; the
// first is H1 and none goes more than one level deeper than the one before it. The levels below H6 count as H6.
void WarnOfSkippedHeadings(const std::vector<std::string>& pages) {
    constexpr int kDeepestLevel = 6;
    std::vector<Heading> headings;
    for (size_t page = 0; page < pages.size(); ++page) {
        const std::string text = ReadWholeFile(pages[page]);
        for (size_t at = text.find("<par_begin "); at != std::string::npos; at = text.find("<par_begin ", at + 1)) {
            const std::string_view tag = std::string_view(text).substr(at, text.find('>', at) - at);
            const int level = AttributeNumber(tag, "structureLevel").value_or(0);
            const int textPart = AttributeNumber(tag, "textPart").value_or(0);
            if (level > 0 && level <= 10 && textPart >= 0) {
                headings.push_back(
                    {textPart, AttributeNumber(tag, "number").value_or(0), std::min(level, kDeepestLevel), page + 1});
            }
        }
    }
    std::ranges::stable_sort(headings, {},
                             [](const Heading& heading) { return std::pair(heading.textPart, heading.paragraph); });
    int last = 0;
    for (const Heading& heading : headings) {
        if (heading.level > last + 1) {
            Warn("page " + std::to_string(heading.page) + ": a heading of level " + std::to_string(heading.level) +
                 (last == 0 ? " comes before any of level 1" : " follows one of level " + std::to_string(last)));
            return;
        }
        last = heading.level;
    }
}

// Accessibility needs the document's language, which the pages may still name, and its title, alternative texts for
// its figures, and headings that skip no level.
void WarnOfNoAccessibilityClaim(const HostExportSettings& settings, const Document& document) {
    const StructureDescription* structure = settings.structure;
    if (structure == nullptr) {
        return;
    }
    WarnOfFiguresWithoutText(*structure);
    WarnOfSkippedHeadings(pageSource.paths);
    if (structure->language == 0 || structure->language == QD_NO_LANGUAGE) {
        static_cast<void>(std::fputs(
            "qdpdf: warning: the structure file has no \"language\"; unless a page names one, the document does not "
            "claim PDF/UA\n",
            stderr));
    }
    if (document.title.empty()) {
        static_cast<void>(
            std::fputs("qdpdf: warning: without a --title, the document does not claim PDF/UA\n", stderr));
    }
}

int ExportThroughMemory(const HostExportSettings& settings, HANDLE file) {
    HGLOBAL block = nullptr;
    uint32_t size = 0;
    const int result = QD_Export(nullptr, INVALID_HANDLE_VALUE, &block, &settings, &size);
    if (result != QD_OK) {
        return result;
    }
    const OwnedBlock owner(block);
    uint32_t written = 0;
    return WriteFile(file, GlobalLock(block), size, &written) && written == size ? QD_OK : QD_WRITE_FAILED;
}

int Export(const Command& command) {
    PackedSettings packed(command.document);
    HostExportSettings& settings = packed.Record();
    settings.pageCallback = ProvidePage;
    pageSource.paths = command.pages;

    OutputFile output(command.output);
    if (output.Handle() == INVALID_HANDLE_VALUE) {
        return Fail(QD_WRITE_FAILED, "cannot write " + command.output);
    }
    const int result = command.memoryOutput ? ExportThroughMemory(settings, output.Handle())
                                            : QD_Export(nullptr, output.Handle(), nullptr, &settings, nullptr);
    if (pageSource.failure) {
        std::rethrow_exception(pageSource.failure);
    }
    if (result != QD_OK) {
        return FailExport(result);
    }
    if (!output.Commit()) {
        return Fail(QD_WRITE_FAILED, "cannot write " + command.output);
    }
    WarnOfNoAccessibilityClaim(settings, command.document);
    return QD_OK;
}

}  // namespace
}  // namespace qd::host

int main(int argc, char** argv) {
    using namespace qd::host;
    try {
        const std::optional<Command> command = ParseCommandLine(argc, argv);
        return command ? Export(*command) : QD_OK;
    } catch (const UsageError& error) {
        const uint32_t page = pageSource.current;
        return Fail(kUsageError, (page != 0 ? "page " + std::to_string(page) + ": " : "") + error.what());
    } catch (const std::bad_alloc&) {
        return FailExport(QD_OUT_OF_MEMORY);
    } catch (const std::exception& error) {
        return Fail(QD_FAILURE, error.what());
    }
}
