#include "support/export.h"

#include <gmock/gmock.h>

#include "host/input.h"
#include "host/packed_settings.h"
#include "platform/font_testing.h"
#include "platform/testing.h"
#include "support/encodings.h"
#include "support/soundness.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using platform::testing::Hooks;

constexpr uint32_t kUntouched = 0xDEADBEEF;

// Made ahead, so that an allocation that a test fails is always one of the filter's.
thread_local std::vector<host::OwnedBlock> pageBlocks;
thread_local std::vector<uint32_t> pagesAskedFor;

HGLOBAL ProvidePage(uint32_t number, uint32_t /*callbackData*/) {
    pagesAskedFor.push_back(number);
    return number <= pageBlocks.size() ? pageBlocks[number - 1].release() : nullptr;
}

Exported ExportToMemory(const Request& request, const HostExportSettings& settings, uint32_t& size) {
    HGLOBAL block = nullptr;
    Exported exported = {
        request.around([&] { return request.entryPoint(nullptr, INVALID_HANDLE_VALUE, &block, &settings, &size); })};
    EXPECT_EQ(block != nullptr, exported.result == QD_OK);
    if (const host::OwnedBlock owner{block}) {
        exported.pdf.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
        EXPECT_FALSE(GlobalUnlock(block)) << "the block was handed back locked";
    }
    return exported;
}

Exported ExportToFile(const Request& request, const HostExportSettings& settings, uint32_t& size) {
    const TempFolder folder;
    const std::string path = folder.Path("export.pdf");
    HANDLE file = CreateFileA(path.c_str(), QD_FILE_WRITE);
    const int result = request.around([&] { return request.entryPoint(nullptr, file, nullptr, &settings, &size); });
    EXPECT_TRUE(CloseHandle(file));
    return {result, result == QD_OK ? host::ReadWholeFile(path) : ""};
}

Exported Call(const Request& request) {
    host::PackedSettings packed(request);
    HostExportSettings& settings = packed.Record();
    settings.pageCallback = ProvidePage;
    for (const std::string& page : request.pages) {
        pageBlocks.push_back(host::MakeBlock(page));
    }
    pagesAskedFor.reserve(request.pages.size() + 1);
    HDC referenceDC = settings.referenceDC;
    if (request.adjust) {
        request.adjust(settings);
    }
    uint32_t size = kUntouched;
    Exported exported = (request.toFile ? ExportToFile : ExportToMemory)(request, settings, size);
    EXPECT_EQ(size, exported.result == QD_OK ? exported.pdf.size() : kUntouched);
    EXPECT_TRUE(platform::testing::HasOwnFont(referenceDC)) << "a font was left in the host's context";
    exported.pagesAskedFor = std::exchange(pagesAskedFor, {});
    pageBlocks.clear();
    return exported;
}

}  // namespace

std::string Page(std::string_view body) {
    return R"(<svg width="11906" height="16837">)" + std::string(body) + "</svg>";
}

std::string NestedGroups(size_t depth) {
    std::string page;
    for (size_t i = 0; i < depth; ++i) {
        page.insert(0, "<g>").append("</g>");
    }
    return page;
}

Exported Export(const Request& request) {
    const platform::testing::ThreadHooks before = Hooks();
    Exported exported = Call(request);
    EXPECT_EQ(Hooks().globalBlocks, before.globalBlocks) << "global memory leaked";
    EXPECT_EQ(Hooks().globalLocks, before.globalLocks) << "a block was left locked";
    EXPECT_EQ(Hooks().heapBlocks, before.heapBlocks) << "heap memory leaked";
    EXPECT_EQ(Hooks().fonts, before.fonts) << "a font leaked";
    EXPECT_EQ(Hooks().deviceContexts, before.deviceContexts) << "a device context leaked";
    EXPECT_EQ(Hooks().faultsTranslated, before.faultsTranslated) << "the export faulted";
    if (exported.result == QD_OK) {
        ToPDFDocEncoding(request.userPassword, exported.password);
        EXPECT_THAT(FindFaults(exported.pdf, exported.password), testing::IsEmpty());
    }
    return exported;
}

Exported ExportOk(const Request& request) {
    Exported exported = Export(request);
    if (exported.result != QD_OK) {
        throw std::runtime_error("the export failed with result " + std::to_string(exported.result));
    }
    return exported;
}

Exported ExportPage(std::string_view body, Request request) {
    request.pages = {Page(body)};
    return ExportOk(request);
}

}  // namespace qd::test
