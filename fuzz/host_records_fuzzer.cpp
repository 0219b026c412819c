// The host's lists and texts as raw blocks, and structure descriptions of any shape. The first byte chooses which.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>

#include "host/packed_settings.h"
#include "support/export.h"

namespace {

using qd::test::Request;

// Three descriptions whose text frames may point at any of them. Small numbers make the ranges and identifiers meet.
class Descriptions {
public:
    // A text frame may take the address of a level that is filled later, which works because the
    // elements of levels_ stay put. For the same reason the object must not be copied or moved:
    // its pointers would still lead to the old one.
    explicit Descriptions(FuzzedDataProvider& input) : input_(input) {
        for (Level& level : levels_) {
            Fill(level);
        }
    }

    // Level 0 describes the document; the other levels are reached only through the objects that
    // point at them.
    const StructureDescription* Root() const { return &levels_[0].description; }

private:
    // Bounds both the arrays and Count(), so a description's counts stay within its arrays.
    static constexpr uint32_t kMostEntries = 12;

    struct Level {
        StructureDescription description;
        std::array<StructureSection, kMostEntries> sections;
        std::array<StructureTable, kMostEntries> tables;
        std::array<StructureCell, kMostEntries> cells;
        std::array<StructureObject, kMostEntries> objects;
    };

    // 0 to 6 are the paragraphs that ExportWithStructure writes. The rest lie outside, and first
    // and last are drawn apart, so a range may run backwards, such as 5 to 2.
    int32_t Paragraph() { return input_.PickValueInArray({0, 1, 2, 3, 4, 5, 6, -1, INT32_MAX, INT32_MIN}); }
    uint32_t Small() { return input_.PickValueInArray({0U, 1U, 2U, 3U, 0x10000U, UINT32_MAX}); }
    uint32_t Count() { return input_.ConsumeIntegralInRange(0U, kMostEntries); }
    // Absent, empty, or an opening parenthesis before a lone high surrogate, which is not valid
    // UTF-16.
    const WCHAR* Text() { return input_.PickValueInArray<const WCHAR*>({nullptr, u"", u"(\xD800"}); }

    void Fill(Level& level) {
        level.description = {Count(),
                             level.sections.data(),
                             {},
                             Count(),
                             level.tables.data(),
                             Count(),
                             level.cells.data(),
                             Count(),
                             level.objects.data(),
                             input_.ConsumeIntegral<uint16_t>()};
        for (size_t i = 0; i < level.description.sectionCount; ++i) {
            level.sections[i] = {Paragraph(), Paragraph()};
        }
        for (size_t i = 0; i < level.description.tableCount; ++i) {
            level.tables[i] = {Small(), Small(), Small(), Text()};
        }
        for (size_t i = 0; i < level.description.cellCount; ++i) {
            level.cells[i] = {Small(), Paragraph(), Paragraph(),
                              input_.PickValueInArray<uint16_t>({0, QD_CELL_HEADER})};
        }
        for (size_t i = 0; i < level.description.objectCount; ++i) {
            const auto kind =
                input_.PickValueInArray<uint32_t>({QD_OBJECT_FIGURE, QD_OBJECT_FORM, QD_OBJECT_TEXT_FRAME, 0});
            // May be the level being filled, so descriptions can contain themselves, directly or
            // in a ring.
            const Level& frame = levels_[input_.ConsumeIntegralInRange<size_t>(0, levels_.size() - 1)];
            level.objects[i] = {Small(), kind, {}, Text(), &frame.description};
        }
    }

    FuzzedDataProvider& input_;
    std::array<Level, 3> levels_{};
};

void ExportWithStructure(Request request, FuzzedDataProvider input) {
    const Descriptions descriptions(input);
    std::string body;
    for (int number = 0; number <= 6; ++number) {
        // Paragraphs 0 to 4 go to text part 0, and 5 and 6 to text part 1, an identifier that
        // Small() can also give a text frame.
        body += "<par_begin structureLevel='0' number='" + std::to_string(number) + "' textPart='" +
                std::to_string(number / 5) + "'/><text>a</text>";
    }
    request.pages = {qd::test::Page(body + "<use imageID='1'/><g purpose='SignatureField'/>")};
    // The settings point into descriptions, which therefore has to live until the export has
    // returned.
    request.adjust = [&](HostExportSettings& settings) { settings.structure = descriptions.Root(); };
    qd::test::Export(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enum Record { Attachments, SignatureRequests, Texts, Structure, RecordCount };
    if (size == 0) {
        return 0;
    }
    const int record = data[0] % RecordCount;
    Request request;
    // With four records, a first byte of 6 means Texts (6 % 4 is 2) with PDF/A (6 / 4 is 1, which
    // is odd).
    request.pdfa = data[0] / RecordCount % 2 != 0;
    if (record == Structure) {
        ExportWithStructure(request, FuzzedDataProvider(data + 1, size - 1));
        return 0;
    }
    const qd::host::OwnedBlock block = qd::host::MakeBlock(std::string(data + 1, data + size));
    request.pages = {qd::test::Page()};
    request.adjust = [&](HostExportSettings& settings) {
        settings.attachments = record == Attachments ? block.get() : nullptr;
        settings.signatureRequests = record == SignatureRequests ? block.get() : nullptr;
        // The count stays 3 whatever the block's size, so it may promise more records than the
        // block holds.
        settings.signatureRequestCount = record == SignatureRequests ? 3 : 0;
        settings.title = settings.documentInfo = record == Texts ? block.get() : nullptr;
    };
    qd::test::Export(request);
    return 0;
}
