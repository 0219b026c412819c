// qdpdf stands in for the word processor: it hands page files to the filter and saves the document.

#include <cstdio>
#include <exception>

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

// Accessibility needs the document's language, which the pages may still name, and its title.
void WarnOfNoAccessibilityClaim(const HostExportSettings& settings, const Document& document) {
    const StructureDescription* structure = settings.structure;
    if (structure == nullptr) {
        return;
    }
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
