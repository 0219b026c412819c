/*
 * Checks the libraries as a host meets them: the names they export, the layout of their records,
 * loading and unloading, and the codes returned for bad arguments. OnePage and ExportWith run a
 * one-page export through a function pointer, so the linked QD_Export and one found with dlsym go
 * the same way. The last tests use Request instead and follow which pages the exporter asks for
 * and when it stops.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <span>

#include "host/packed_settings.h"
#include "platform/testing.h"
#include "support/export.h"
#include "support/guarded_memory.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using testing::ElementsAre;

const std::string kLibraries = QD_BINARY_DIR "/lib/";

// The released block belongs to the exporter from here on, and null says that there are no more
// pages.
HGLOBAL OnePage(uint32_t number, uint32_t /*callbackData*/) {
    return number == 1 ? host::MakeBlock(Page()).release() : nullptr;
}

// Exports one page to memory through `call`, and frees the document.
int ExportWith(decltype(&QD_Export) call, HGLOBAL* memory, uint32_t* byteCount = nullptr) {
    const host::Document document;
    host::PackedSettings packed(document);
    packed.Record().pageCallback = OnePage;
    const int result = call(nullptr, INVALID_HANDLE_VALUE, memory, &packed.Record(), byteCount);
    // A handle is left to free only after success, and only if the caller gave a place for it.
    if (result == QD_OK && memory != nullptr) {
        GlobalFree(*memory);
    }
    return result;
}

TEST(Library, ExportsItsThreeFunctionsAndNothingElse) {
    const auto symbols = [](const std::string& library) {
        return RunProgram({"nm", "--dynamic", "--defined-only", "--format=just-symbols", kLibraries + library}).out;
    };
    // The whole output of nm is compared, so a helper function that becomes visible by accident
    // fails the test.
    EXPECT_EQ(symbols("qd34_pdf.so"), "GetFilterInfo\nQD_Export\nQD_Import\n");
    EXPECT_EQ(symbols("qddomprs.so"), "DOM_Parse\n");
    EXPECT_EQ(QD_Import(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), QD_NOT_SUPPORTED);
}

TEST(Library, RecordsHaveTheirLayoutOn32BitTargets) {
    const std::string root = QD_SOURCE_DIR;
    // The assertions are evaluated while compiling, so a syntax check is enough and nothing is
    // linked or run for the 32-bit target.
    const Finished compiler =
        RunProgram({"gcc", "-m32", "-ffreestanding", "-fsyntax-only", "-std=c11", "-pedantic-errors", "-I",
                    root + "/include", root + "/tests/export/record_layout.c"});
    EXPECT_EQ(compiler.status, 0) << compiler.err;
}

TEST(Library, TakesTheParserFromItsOwnFolderAndUnloadsCompletely) {
    namespace fs = std::filesystem;
    const TempFolder folder;
    const std::string filter = folder.Path("qd34_pdf.so");
    fs::copy(kLibraries + "qd34_pdf.so", filter);
    const fs::path workingFolder = fs::current_path();
    // The library is opened by a relative path, and the working folder is changed back before the
    // first export. The parser must still be found beside the library.
    fs::current_path(folder.Path());
    void* library = dlopen("./qd34_pdf.so", RTLD_NOW);
    fs::current_path(workingFolder);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto call = reinterpret_cast<decltype(&QD_Export)>(dlsym(library, "QD_Export"));

    HGLOBAL memory = nullptr;
    // With no parser beside it, the library reports a bad page. The same loaded library succeeds
    // once the parser is copied there, so the failed attempt must not be remembered.
    EXPECT_EQ(ExportWith(call, &memory), QD_BAD_PAGE);
    fs::copy(kLibraries + "qddomprs.so", folder.Path());
    EXPECT_EQ(ExportWith(call, &memory), QD_OK);
    // RTLD_NOLOAD gives a handle only for a library that is still loaded, so null shows that the
    // parser was let go after the export, and below that the filter itself is gone after dlclose.
    EXPECT_EQ(dlopen(folder.Path("qddomprs.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    dlclose(library);
    EXPECT_EQ(dlopen(filter.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(GetFilterInfo, FillsAsMuchAsTheCallerHasRoomFor) {
    constexpr uint32_t kOld = 0xAAAAAAAA;
    // The first word carries the room in bytes on the way in. For 100, the whole record of 56
    // bytes is written, the word becomes 56, and the last two of the 16 words keep their pattern.
    // For 8, two words are filled; for 2, not even one fits and the record stays as it was.
    const auto filled = [](uint32_t room) {
        std::vector<uint32_t> words(16, uint32_t{kOld});
        words[0] = room;
        GetFilterInfo(reinterpret_cast<FilterInfo*>(words.data()));
        return words;
    };
    EXPECT_THAT(filled(100),
                ElementsAre(56, 1800, 1800, 1, 0x01000004, 0x03B0008C, 600, 0, 0, 0, 0, 0, 0, 0, kOld, kOld));
    EXPECT_THAT(std::span(filled(8).data(), 3), ElementsAre(8, 1800, kOld));
    EXPECT_THAT(std::span(filled(2).data(), 2), ElementsAre(2, kOld));
}

TEST(GetFilterInfo, LeavesAloneARecordThatItCannotWrite) {
    const GuardedMemory memory;
    // Two words are still writable, but the 56 bytes that the record claims run into read-only
    // memory. The second word must stay zero, so nothing may be written before the whole range is
    // known to be writable.
    uint32_t* lastWritable = memory.ReadOnly<uint32_t>() - 2;
    lastWritable[0] = sizeof(FilterInfo);
    GetFilterInfo(reinterpret_cast<FilterInfo*>(lastWritable));
    EXPECT_EQ(lastWritable[1], 0U);
    GetFilterInfo(memory.Inaccessible<FilterInfo>());
    GetFilterInfo(nullptr);
    EXPECT_EQ(platform::testing::Hooks().faultsTranslated, 0);
}

TEST(Export, AnswersBadPointersWithTheirCodes) {
    const GuardedMemory memory;
    const auto blocksBefore = platform::testing::Hooks().globalBlocks;
    HGLOBAL document = nullptr;
    // Only 300 bytes can be read here, fewer than the record has, so its end lies in inaccessible
    // memory.
    const auto* cutShort = reinterpret_cast<const HostExportSettings*>(memory.Inaccessible() - 300);
    for (const HostExportSettings* settings :
         {static_cast<const HostExportSettings*>(nullptr), cutShort, memory.ReadOnly<const HostExportSettings>()}) {
        EXPECT_EQ(QD_Export(nullptr, INVALID_HANDLE_VALUE, &document, settings, nullptr), QD_FAILURE);
    }
    // Without a writable place for the handle the export fails, but an unwritable byte count does
    // not spoil it.
    EXPECT_EQ(ExportWith(QD_Export, nullptr), QD_WRITE_FAILED);
    EXPECT_EQ(ExportWith(QD_Export, memory.ReadOnly<HGLOBAL>()), QD_WRITE_FAILED);
    EXPECT_EQ(ExportWith(QD_Export, &document, memory.ReadOnly<uint32_t>()), QD_OK);
    // An unchanged count shows that the failed exports left no block behind.
    EXPECT_EQ(platform::testing::Hooks().globalBlocks, blocksBefore);
}

TEST(Export, AsksForPagesUntilThereAreNoMore) {
    Request request;
    EXPECT_EQ(Export(request).result, QD_NO_PAGES);
    request.pages.assign(3, Page());
    // The fourth request is the one that gets no page and ends the document.
    EXPECT_THAT(ExportOk(request).pagesAskedFor, ElementsAre(1, 2, 3, 4));
    request.adjust = [](HostExportSettings& settings) { settings.pageCallback = nullptr; };
    EXPECT_EQ(Export(request).result, QD_NO_PAGES);
}

TEST(Export, EndsTheDocumentWhenTheCallbackThrows) {
    Request request;
    request.adjust = [](HostExportSettings& settings) {
        // The callback data comes back as the callback's second argument. Pages 1 and 2 are
        // delivered, and the exception for page 3 ends the document as null would.
        settings.callbackData = 2;
        settings.pageCallback = [](uint32_t number, uint32_t lastPage) {
            return number <= lastPage ? host::MakeBlock(Page()).release() : throw std::runtime_error("no such page");
        };
    };
    EXPECT_EQ(ExportOk(request).Read().Qpdf().getAllPages().size(), 2U);
}

TEST(Export, FreesTheBlockOfAPageThatFails) {
    // Text that is no complete SVG is a bad page, while a readable root with an impossible number
    // is a general failure; 1e99 is beyond the range of a float.
    const std::vector<std::pair<std::string, int>> rows = {{"", QD_BAD_PAGE},
                                                           {"<svg>", QD_BAD_PAGE},
                                                           {R"(<svg width="abc"/>)", QD_FAILURE},
                                                           {R"(<svg x="1e99"/>)", QD_FAILURE}};
    for (const auto& [page, result] : rows) {
        Request request;
        request.pages = {Page(), page, Page()};
        const Exported exported = Export(request);
        EXPECT_EQ(exported.result, result) << page;
        // The third page is never asked for, as the export stops at the one that fails.
        EXPECT_THAT(exported.pagesAskedFor, ElementsAre(1, 2));
    }
}

}  // namespace
}  // namespace qd::test
