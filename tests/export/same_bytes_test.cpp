#include <gmock/gmock.h>

#include <filesystem>

#include "host/input.h"
#include "platform/testing.h"
#include "security/hash.h"
#include "support/export.h"
#include "support/numbers.h"
#include "support/tools.h"

namespace qd::test {
namespace {

// Work on speed must not change a byte. The digests are those of the files as the code writes them, for fewer pages of
// the benchmark's documents than it times; a change that means to alter the output updates them. Subset tags are
// masked: they count on across the exports of a process, so they depend on which tests ran before.
struct Workload {
    const char* name;
    const char* kind;  // Of bench/workloads.py, or "examples".
    int pages;
    bool tagged;
    const char* digest;
};

constexpr Workload kWorkloads[] = {
    {"text", "text", 20, false, "c139049dc51ef17112208a425241a64839408212"},
    {"tagged text", "text", 20, true, "bda4231922d2600e3925dd9798881627ed2c3748"},
    {"vector", "vector", 4, false, "da8930751fd0992c06dfee629ec5c1de79e3d7d7"},
    {"images", "images", 4, false, "7bd6fa39393b530476f21a9f6865c8b2b013ba37"},
    {"examples", "examples", 4, false, "b65c4db18215173c541bf33e0f12dc0bfe60b115"},
    {"tagged examples", "examples", 4, true, "f3d2552b0c54f657113a45d7694efdce1cfedb4f"},
};

// Turns "/ABCDEF+Name" into "/XXXXXX+Name".
std::string MaskSubsetTags(std::string pdf) {
    constexpr size_t kTagLetters = 6;
    for (size_t plus = pdf.find('+'); plus != std::string::npos; plus = pdf.find('+', plus + 1)) {
        if (plus < kTagLetters + 1 || pdf[plus - kTagLetters - 1] != '/') {
            continue;
        }
        const auto letters = std::string_view(pdf).substr(plus - kTagLetters, kTagLetters);
        if (std::ranges::all_of(letters, [](char c) { return c >= 'A' && c <= 'Z'; })) {
            pdf.replace(plus - kTagLetters, kTagLetters, kTagLetters, 'X');
        }
    }
    return pdf;
}

Request ReadWorkload(const Workload& workload, const TempFolder& folder) {
    namespace fs = std::filesystem;
    Request request;
    std::vector<std::string> paths;
    if (workload.kind == std::string_view("examples")) {
        for (const auto& entry : fs::directory_iterator(QD_SOURCE_DIR "/examples")) {
            if (entry.path().extension() == ".svg") {
                paths.push_back(entry.path());
            }
        }
        if (workload.tagged) {
            request.structure = host::ReadWholeFile(QD_SOURCE_DIR "/examples/structure.json");
        }
    } else {
        const Finished made = RunProgram({"/usr/bin/python3", "-B", std::string(QD_SOURCE_DIR) + "/bench/workloads.py",
                                          workload.kind, std::to_string(workload.pages), folder.Path()});
        EXPECT_EQ(made.status, 0) << made.err;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            if (entry.path().extension() == ".svg") {
                paths.push_back(entry.path());
            }
        }
        if (workload.tagged) {
            request.structure =
                host::ReadWholeFile(folder.Path("structure-" + std::to_string(workload.pages) + ".json"));
        }
    }
    std::ranges::sort(paths);
    for (const std::string& path : paths) {
        request.pages.push_back(host::ReadWholeFile(path));
    }
    return request;
}

TEST(SameBytes, ForEachOfTheBenchmarksDocuments) {
    platform::testing::Hooks().fixedClock = {.wYear = 2031, .wMonth = 5, .wDay = 6, .wHour = 7};
    platform::testing::Hooks().fixedRandom = 0x5A;
    for (const Workload& workload : kWorkloads) {
        const TempFolder folder;
        const Request request = ReadWorkload(workload, folder);
        ASSERT_EQ(request.pages.size(), workload.pages) << workload.name;
        std::string digest;
        AppendHex(digest, Sha1(AsBytes(MaskSubsetTags(ExportOk(request).pdf))), LetterCase::Lower);
        EXPECT_EQ(digest, workload.digest) << workload.name;
    }
    platform::testing::Hooks().fixedClock.reset();
    platform::testing::Hooks().fixedRandom.reset();
}

}  // namespace
}  // namespace qd::test
