/*
 * Tests the exporter as a guest in a host's process: on several threads at once, under another
 * locale, and loaded and unloaded repeatedly. The first two compare whole files byte for byte,
 * which works because ExportAtFixedTime() fixes the clock and the random bytes and blanks the
 * subset tags. The last compares what the process holds before and after.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <clocale>
#include <filesystem>
#include <thread>

#include "host/input.h"
#include "platform/testing.h"
#include "support/every_feature.h"
#include "support/timestamp_authority.h"
#include "support/tools.h"

namespace qd::test {
namespace {

// Subset tags count on from one export to the next.
std::string WithoutSubsetTags(std::string pdf) {
    // A tag is six letters and a plus before the font's name. ABCDEF+Name becomes XXXXXX+Name, of
    // equal length, and a name without a tag stays as it is.
    constexpr size_t kLetters = 6;
    for (const std::string key : {"/BaseFont/", "/FontName/"}) {
        for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1)) {
            if (pdf[at + key.size() + kLetters] == '+') {
                pdf.replace(at + key.size(), kLetters, kLetters, 'X');
            }
        }
    }
    return pdf;
}

std::string ExportAtFixedTime(const Request& request) {
    platform::testing::ThreadHooks& hooks = platform::testing::Hooks();
    // Both are reset below, so that a later export on this thread runs with the real clock and
    // random bytes again.
    hooks.fixedClock = {.wYear = 2031, .wMonth = 1, .wDay = 2};
    hooks.fixedRandom = 0x5A;
    const std::string pdf = ExportOk(request).pdf;
    hooks.fixedClock.reset();
    hooks.fixedRandom.reset();
    return WithoutSubsetTags(pdf);
}

TEST(Threads, ExportAtOnceAndGetTheSameSoundFile) {
    constexpr int kThreads = 8;
    const TimestampAuthority authority;
    const Request secured = EveryFeatureSecuredRequest(authority.Url());
    std::array<std::string, kThreads> documents;
    {
        // The threads join when this block ends, so the documents are complete before they are
        // counted. Each thread writes to its own element of the array.
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        for (std::string& document : documents) {
            threads.emplace_back([&] {
                document = ExportAtFixedTime(EveryFeatureRequest());
                // This export has no fixed clock, so only its result is checked.
                EXPECT_EQ(Export(secured).result, QD_OK);
            });
        }
    }
    EXPECT_EQ(std::ranges::count(documents, ExportAtFixedTime(EveryFeatureRequest())), kThreads);
}

TEST(Locale, WithADecimalCommaChangesNoByte) {
    const TempFolder folder;
    // The locale is compiled into the test's own folder, so the machine need not have it
    // installed.
    ASSERT_EQ(RunProgram({"localedef", "-i", "de_DE", "-f", "ISO-8859-1", folder.Path("de_DE")}).status, 0);

    Request request = EveryFeatureRequest();
    const std::string expected = ExportAtFixedTime(request);
    setenv("LOCPATH", folder.Path().c_str(), 1);  // Only now: with it set, the C library's newlocale leaks.
    request.around = [](const auto& call) {
        EXPECT_NE(std::setlocale(LC_ALL, "de_DE"), nullptr);
        // Proves that the comma is in force during the export; without this the test could pass
        // under the C locale.
        EXPECT_EQ(std::to_string(0.5), "0,500000");
        const int result = call();
        static_cast<void>(std::setlocale(LC_ALL, "C"));
        return result;
    };
    // Compared inside EXPECT_TRUE, so that a failure does not print two whole files.
    EXPECT_TRUE(ExportAtFixedTime(request) == expected);
    unsetenv("LOCPATH");
}

// Memory is the leak sanitizer's to check; this counts what it does not see.
TEST(Reloading, LeavesNoModuleOrDescriptorBehind) {
    namespace fs = std::filesystem;
    // Copies in a folder of their own can be told apart in the process's memory map: a path in
    // this folder means that a module is still loaded.
    const TempFolder folder;
    for (const char* library : {"qd34_pdf.so", "qddomprs.so"}) {
        fs::copy(fs::path(QD_BINARY_DIR) / "lib" / library, folder.Path());
    }
    // The iterator's own descriptor is counted too, but equally before and after.
    const auto openDescriptors = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
    Request request = EveryFeatureSecuredRequest();
    const auto descriptors = openDescriptors();
    for (int round = 0; round < 20; ++round) {
        void* library = dlopen(folder.Path("qd34_pdf.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        // Looked up anew in each round, since the address is no longer valid once the library is
        // closed.
        request.entryPoint = reinterpret_cast<decltype(&QD_Export)>(dlsym(library, "QD_Export"));
        ExportOk(request);
        dlclose(library);
        ASSERT_THAT(host::ReadWholeFile("/proc/self/maps"), testing::Not(testing::HasSubstr(folder.Path())));
    }
    EXPECT_EQ(openDescriptors(), descriptors);
}

}  // namespace
}  // namespace qd::test
