// qdpdf stands in for the word processor: it hands page files to the filter and saves the document.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "host/blank_pictures.h"
#include "host/command_line.h"
#include "host/diagnosis.h"
#include "host/input.h"
#include "host/output_file.h"
#include "host/packed_settings.h"
#include "qd/filter.h"

namespace qd::host {
namespace {

constexpr int kUsageError = 64;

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

// The headings that a page's paragraph markers begin. They are noted as the page is handed over, since a page that
// comes through a pipe cannot be read a second time.
void NoteHeadings(HGLOBAL block, size_t page, std::vector<Heading>& headings) {
    constexpr int kDeepestLevel = 6;
    const std::string_view text(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    for (size_t at = text.find("<par_begin "); at != std::string_view::npos; at = text.find("<par_begin ", at + 1)) {
        const std::string_view tag = text.substr(at, text.find('>', at) - at);
        const int level = AttributeNumber(tag, "structureLevel").value_or(0);
        const int textPart = AttributeNumber(tag, "textPart").value_or(0);
        if (level > 0 && level <= 10 && textPart >= 0) {
            headings.push_back(
                {textPart, AttributeNumber(tag, "number").value_or(0), std::min(level, kDeepestLevel), page});
        }
    }
    GlobalUnlock(block);
}

// The callback's own data has only 32 bits, so it cannot point here.
struct PageSource {
    std::vector<std::string> paths;
    uint32_t current = 0;  // The page that the filter is working on.
    std::exception_ptr failure;
    bool tagged = false;
    std::vector<Heading> headings;
} pageSource;

HGLOBAL ProvidePage(uint32_t number, uint32_t /*callbackData*/) {
    pageSource.current = number <= pageSource.paths.size() ? number : 0;
    try {
        if (pageSource.current == 0) {
            return nullptr;
        }
        OwnedBlock block = ReadFileBlock(pageSource.paths[number - 1]);
        if (pageSource.tagged) {
            NoteHeadings(block.get(), number, pageSource.headings);
        }
        return block.release();
    } catch (...) {
        // Null would pass for the end of the document. An empty block fails the export.
        pageSource.failure = std::current_exception();
        return GlobalAlloc(GMEM_MOVEABLE, 0);
    }
}

int Fail(int status, const std::string& message) {
    static_cast<void>(std::fprintf(stderr, "qdpdf: %s\n", message.c_str()));
    return status;
}

void Warn(const std::string& message) {
    static_cast<void>(std::fprintf(stderr, "qdpdf: warning: %s\n", message.c_str()));
}

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

void WarnOfNoClaim(const std::string& reason) {
    Warn(reason + "; the document does not claim PDF/UA");
}

// The figures of the description and of its text frames, which need a text to stand in for them.
bool WarnOfFiguresWithoutText(const StructureDescription& structure) {
    for (uint32_t i = 0; i < structure.objectCount; ++i) {
        const StructureObject& object = structure.objects[i];
        const bool figure = object.kind == QD_OBJECT_FIGURE || object.kind == QD_OBJECT_FIGURE_2 ||
                            object.kind == QD_OBJECT_FIGURE_3 || object.kind == QD_OBJECT_FIGURE_4;
        if (figure && (object.alternateText == nullptr || object.alternateText[0] == 0)) {
            WarnOfNoClaim("figure " + std::to_string(object.id) + " of the structure file has no \"alt\" text");
            return true;
        }
        if (object.kind == QD_OBJECT_TEXT_FRAME && object.structure != nullptr &&
            WarnOfFiguresWithoutText(*object.structure)) {
            return true;
        }
    }
    return false;
}

// Headings are read as the document's text first and then frame by frame, each in the order of its paragraphs; the
// first is H1 and none goes more than one level deeper than the one before it. The levels below H6 count as H6.
void WarnOfSkippedHeadings(std::vector<Heading>& headings) {
    std::ranges::stable_sort(headings, {},
                             [](const Heading& heading) { return std::pair(heading.textPart, heading.paragraph); });
    int last = 0;
    for (const Heading& heading : headings) {
        if (heading.level > last + 1) {
            WarnOfNoClaim(
                "page " + std::to_string(heading.page) + ": a heading of level " + std::to_string(heading.level) +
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
    WarnOfSkippedHeadings(pageSource.headings);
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

// The filter cannot say so itself. A document written into a pipe is not read back.
void WarnOfBlankPictures(const std::string& output) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(output, error)) {
        return;
    }
    for (const BlankPicture& blank : FindBlankPicturesInFile(output)) {
        const std::string picture = std::to_string(blank.picture);
        const std::string place = blank.page <= pageSource.paths.size() ? "page " + std::to_string(blank.page) + " (" +
                                                                              pageSource.paths[blank.page - 1] + ")"
                                                                        : "a page";
        static_cast<void>(std::fprintf(
            stderr,
            "qdpdf: warning: %s: %s shows nothing: it is damaged, of a kind that is not drawn, or needs more memory "
            "than a picture may take\n",
            place.c_str(), (blank.insideForm ? "a picture inside picture " + picture : "picture " + picture).c_str()));
    }
}

void WarnOfWhatHasNoEffect(const Command& command, const PackedSettings& packed) {
    for (const std::string& warning : command.warnings) {
        Warn(warning);
    }
    if (const PackedStructure* structure = packed.Structure()) {
        for (const std::string& unused : structure->Unused()) {
            Warn("the structure file " + command.sources.structure + ": " + unused);
        }
    }
}

// The filter's result, or QD_WRITE_FAILED with errno set when `write` fails.
template <typename Write>
int ExportThroughMemory(const HostExportSettings& settings, Write write) {
    HGLOBAL block = nullptr;
    uint32_t size = 0;
    const int result = QD_Export(nullptr, INVALID_HANDLE_VALUE, &block, &settings, &size);
    if (result != QD_OK) {
        return result;
    }
    const OwnedBlock owner(block);
    const bool written = write(GlobalLock(block), size);
    GlobalUnlock(block);
    return written ? QD_OK : QD_WRITE_FAILED;
}

int WriteToFile(const Command& command, const HostExportSettings& settings, OutputFile& output) {
    const HANDLE file = output.Handle();
    if (!command.memoryOutput) {
        return QD_Export(nullptr, file, nullptr, &settings, nullptr);
    }
    return ExportThroughMemory(settings, [file](const void* data, uint32_t size) {
        uint32_t written = 0;
        return WriteFile(file, data, size, &written) && written == size;
    });
}

// Standard output takes the document from memory: it may be a pipe, a terminal or a file open for appending.
int WriteToStandardOutput(const HostExportSettings& settings) {
    return ExportThroughMemory(settings, [](const void* data, uint32_t size) {
        return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
    });
}

int Export(const Command& command) {
    PackedSettings packed(command.document);
    HostExportSettings& settings = packed.Record();
    settings.pageCallback = ProvidePage;
    pageSource.paths = command.pages;
    pageSource.tagged = settings.structure != nullptr;
    WarnOfWhatHasNoEffect(command, packed);

    const bool toStandardOutput = command.output == "-";
    const std::string outputName = toStandardOutput ? "standard output" : command.output;
    std::optional<OutputFile> output;
    if (!toStandardOutput) {
        output.emplace(command.output);
        if (output->Handle() == INVALID_HANDLE_VALUE) {
            return Fail(QD_WRITE_FAILED, "cannot write " + outputName + ": " + output->Reason() + " (result 5)");
        }
    }
    errno = 0;
    const int result = output ? WriteToFile(command, settings, *output) : WriteToStandardOutput(settings);
    const int writeError = errno;
    if (pageSource.failure) {
        std::rethrow_exception(pageSource.failure);
    }
    if (result == QD_WRITE_FAILED) {
        const std::string reason = writeError != 0 ? ": " + SystemReason(writeError) : "";
        return Fail(result, "cannot write " + outputName + reason + " (result 5)");
    }
    if (result != QD_OK) {
        return Fail(result, ExplainFailure(result, command, packed.Structure(), pageSource.current));
    }
    if (output && !output->Commit()) {
        return Fail(QD_WRITE_FAILED, "cannot write " + outputName + ": " + output->Reason() + " (result 5)");
    }
    WarnOfNoAccessibilityClaim(settings, command.document);
    if (output) {
        WarnOfBlankPictures(command.output);
    }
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
        const uint32_t page = pageSource.current;
        const std::string place =
            page != 0 ? "page " + std::to_string(page) + " (" + pageSource.paths[page - 1] + "): " : "";
        return Fail(QD_OUT_OF_MEMORY, place + "out of memory (result 3)");
    } catch (const std::exception& error) {
        return Fail(QD_FAILURE, error.what());
    }
}
