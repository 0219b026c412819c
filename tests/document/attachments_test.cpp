/*
 * Exports pages with attachments and checks the PDF, or the result code when a list has to be
 * refused. Most cases fill a Request through WithAttachments, then read the embedded files back
 * from the name tree or extract them with pdfdetach. Keys and file specifications alternate in
 * that tree, so `/1`, `/3` and `/5` are the specifications of the first three keys. Cases about
 * the raw memory layout go through OneEntryList and ExportList, which put a hand-made block into
 * the host's settings.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <numeric>

#include "support/export.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using host::Attachment;
using testing::ElementsAre;
using testing::StartsWith;

Request WithAttachments(std::vector<Attachment> attachments, bool pdfa = false) {
    Request request;
    request.pages = {Page()};
    request.attachments = std::move(attachments);
    request.pdfa = pdfa;
    return request;
}

// An open file whose handle stands at `position`.
class HostFile {
public:
    HostFile(std::string_view content, int64_t position)
        : handle_(CreateFileA(folder_.Write("data", content).c_str(), QD_FILE_READ)) {
        SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN);
    }
    // Closing fails on a handle that is no longer open, so this also checks that the export left
    // the host's handle open.
    ~HostFile() { EXPECT_TRUE(CloseHandle(handle_)); }

    HANDLE Handle() const { return handle_; }

private:
    // Declared before `handle_`, whose initializer writes the file into this folder. It is also
    // destroyed after the destructor's body has closed the handle.
    TempFolder folder_;
    HANDLE handle_;
};

// `number` counts from 1, as pdfdetach does. The result is read in binary mode, so line ends come
// back as they were stored.
std::string Detach(const Exported& exported, int number) {
    const TempFolder folder;
    RunOn(exported.pdf,
          {"pdfdetach", "-upw", exported.password, "-save", std::to_string(number), "-o", folder.Path("out"), "@"});
    std::ifstream file(folder.Path("out"), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

QPDFObjectHandle TreeItems(const PdfReader& pdf) {
    return At(pdf.Catalog(), "/Names/EmbeddedFiles/Names");
}

std::vector<std::string> TreeKeys(const PdfReader& pdf) {
    std::vector<std::string> keys;
    for (int i = 0; i < TreeItems(pdf).getArrayNItems(); i += 2) {
        keys.push_back(TreeItems(pdf).getArrayItem(i).getUTF8Value());
    }
    return keys;
}

TEST(Attachments, ComeBackByteForByteFromTheListAndFromAFile) {
    std::string binary(200000, '\0');
    // The bytes count up from 0 to 255 and start over, 781 full rounds and 64 bytes more, so the
    // content holds zeros, line ends and invalid UTF-8.
    std::iota(binary.begin(), binary.end(), '\0');
    for (const std::u16string password : {u"", u"secret"}) {
        // `skipped` is 7 bytes long: the export has to read from where the handle stands, not from
        // the start of the file. Each pass opens its own file, since an export moves the position.
        const HostFile file("skipped" + binary, 7);
        Request request = WithAttachments({{.name = u"a", .data = "x\r\n"}, {.name = u"b", .file = file.Handle()}});
        request.userPassword = password;
        const Exported exported = ExportOk(request);
        EXPECT_THAT(exported.pdf, StartsWith("%PDF-1.7"));
        EXPECT_EQ(Detach(exported, 1), "x\r\n");
        // EXPECT_EQ would print both strings of 200000 bytes on a failure.
        EXPECT_TRUE(Detach(exported, 2) == binary);
    }
}

TEST(Attachments, AreListedByTheBytesOfTheirNormalizedNames) {
    std::vector<Attachment> list;
    // Backslashes become slashes, `C:` becomes `/C`, and a rooted path without a drive gets a
    // second slash, so `/docs/a` turns into `//docs/a`. Byte order then puts `/` (0x2F) before `C`
    // (0x43), and `(` (0x28) before `0` (0x30), which is why `a(1)` precedes `a0`.
    for (const char16_t* name : {u"a0", u"a(1)", uR"(C:\docs\a)", uR"(\\srv\share\a)", uR"(docs\a)", u"/docs/a"}) {
        list.push_back({.name = name, .data = "x"});
    }
    EXPECT_THAT(TreeKeys(ExportOk(WithAttachments(list)).Read()),
                ElementsAre("//docs/a", "//srv/share/a", "/C/docs/a", "a(1)", "a0", "docs/a"));
}

TEST(Attachments, OneNameBeyondPdfDocEncodingMakesEveryKeyUnicode) {
    const PdfReader pdf =
        ExportOk(WithAttachments({{.name = u"я.txt", .data = "x"}, {.name = u"a.txt", .data = "x"}})).Read();
    EXPECT_THAT(TreeKeys(pdf), ElementsAre("a.txt", "я.txt"));
    // This is the key of `a.txt`, which would fit PDFDocEncoding by itself but carries the UTF-16
    // byte order mark too.
    EXPECT_THAT(At(TreeItems(pdf), "/0").getStringValue(), StartsWith("\xFE\xFF"));
    // `F` has a dot for the letter it cannot express, while `UF` keeps the real name.
    EXPECT_EQ(At(TreeItems(pdf), "/3/F").getStringValue(), "..txt");
    EXPECT_EQ(At(TreeItems(pdf), "/3/UF").getUTF8Value(), "я.txt");
}

TEST(Attachments, CarryTheirOwnDetailsOrTheDefaults) {
    // FILETIME holds its low half first. Together the halves count the 100-nanosecond steps from
    // 1601 to 1970.
    constexpr FILETIME kUnixEpoch = {0xD53E8000, 0x019DB1DE};
    Request request = WithAttachments({
        {.name = u"a", .relationship = u"not read", .data = "abc"},
        {.name = u"b", .description = u"Totals", .mimeType = u"text/csv", .data = "x", .created = kUnixEpoch},
        {.name = u"c", .mimeType = u"application/vnd.x+json", .data = "x"},
    });
    // Becomes the creation date of an entry that has none of its own, such as `a`.
    request.created = u"2020-01-02T03:04:05Z";
    const PdfReader pdf = ExportOk(request).Read();
    const QPDFObjectHandle items = TreeItems(pdf);
    EXPECT_EQ(At(items, "/1/Desc").getUTF8Value(), "a");
    EXPECT_EQ(At(items, "/1/EF/F/Subtype").getName(), "/application/octet-stream");
    EXPECT_EQ(At(items, "/1/EF/F/Params/Size").getIntValue(), 3);
    EXPECT_EQ(At(items, "/1/EF/F/Params/CreationDate").getStringValue(), "D:20200102030405Z");
    // The modification date does not fall back to the request's date in 2020. Comparing as text
    // works because the date is written from the year down.
    EXPECT_GT(At(items, "/1/EF/F/Params/ModDate").getStringValue(), "D:2021");
    // Outside PDF/A the relationship is neither written nor checked, so even `not read` passes.
    EXPECT_TRUE(At(items, "/1/AFRelationship").isNull());
    EXPECT_TRUE(At(pdf.Catalog(), "/AF").isNull());
    EXPECT_EQ(At(items, "/3/Desc").getUTF8Value(), "Totals");
    EXPECT_EQ(At(items, "/3/EF/F/Subtype").getName(), "/text/csv");
    EXPECT_EQ(At(items, "/3/EF/F/Params/CreationDate").getStringValue(), "D:19700101000000Z");
    EXPECT_EQ(At(items, "/5/EF/F/Subtype").getName(), "/application/vnd.x+json");
}

TEST(Attachments, AreAssociatedFilesInPdfA) {
    const std::vector<Attachment> list = {
        {.name = u"c", .relationship = u"data", .xmp = u"<rdf:Description rdf:about=\"own\"/>", .data = "x"},
        {.name = u"b", .relationship = u"ABCD_x y", .data = "x"},
        {.name = u"a", .data = "x"},
    };
    const PdfReader pdf = ExportOk(WithAttachments(list, true)).Read();
    // `AF` keeps the order of the list, c, b, a, whereas the name tree is sorted. `data` gets its
    // standard capital, a name with a four-character prefix stays as it is, and a missing one
    // becomes `Unspecified`.
    EXPECT_EQ(At(pdf.Catalog(), "/AF/0/AFRelationship").getName(), "/Data");
    EXPECT_EQ(At(pdf.Catalog(), "/AF/1/AFRelationship").getName(), "/ABCD_x y");
    EXPECT_EQ(At(pdf.Catalog(), "/AF/2/AFRelationship").getName(), "/Unspecified");
    EXPECT_THAT(StreamData(At(pdf.Catalog(), "/Metadata")), testing::HasSubstr("rdf:about=\"own\""));
}

TEST(Attachments, AnEntryThatCannotBeUsedEndsTheExport) {
    // At position 3 of three bytes nothing is left to read, which already makes the entry a bad
    // one. `shared` still has its bytes at that point, so its second use fails later and with
    // another code.
    const HostFile atEnd("abc", 3);
    const HostFile shared("abc", 0);
    // The rows run as PDF/A, where relationships are checked. `AB_CDE` has two characters before
    // the underscore, not four. In the ninth row both the path and the relationship are bad, and
    // the path decides the code.
    const std::pair<std::vector<Attachment>, int> rows[] = {
        {{{.data = "x"}}, QD_BAD_ATTACHMENT_LIST},
        {{{.name = u"a"}}, QD_BAD_ATTACHMENT_LIST},
        {{{.name = u"a", .file = atEnd.Handle()}}, QD_BAD_ATTACHMENT_LIST},
        {{{.name = u"a", .relationship = u"Other", .data = "x"}}, QD_BAD_ATTACHMENT_LIST},
        {{{.name = u"a", .relationship = u"AB_CDE", .data = "x"}}, QD_BAD_ATTACHMENT_LIST},
        {{{.name = u"a", .relationship = u"ABCD_я", .data = "x"}}, QD_BAD_ATTACHMENT_LIST},
        {{{.name = u"a", .xmp = u"<x/>", .data = "x"}}, QD_BAD_ATTACHMENT_LIST},
        {{{.name = uR"(\\?\C:\a)", .data = "x"}}, QD_FAILURE},
        {{{.name = uR"(\\?\C:\a)", .relationship = u"Other", .data = "x"}}, QD_FAILURE},
        // The first entry reads the file to its end, which leaves nothing for the second.
        {{{.name = u"a", .file = shared.Handle()}, {.name = u"b", .file = shared.Handle()}}, QD_ATTACHMENT_UNREADABLE},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Export(WithAttachments(row.first, true)).result, row.second) << "row " << &row - rows;
    }
    // Type and subtype, each a token of RFC 2045, in every output.
    const char16_t* const types[] = {
        u"text",       u"text/",      u"/csv",     u"not a mime", u"text/csv; charset=utf-8",
        u"text/csv/x", u"text/(csv)", u"tëxt/csv", u"text/\t"};
    for (const auto& type : types) {
        for (const bool pdfa : {false, true}) {
            EXPECT_EQ(Export(WithAttachments({{.name = u"a", .mimeType = type, .data = "x"}}, pdfa)).result,
                      QD_BAD_ATTACHMENT_LIST)
                << "type " << &type - types << (pdfa ? " in PDF/A" : "");
        }
    }
    // What PDF/A validators accept is narrower.
    const Attachment odd = {.name = u"a", .mimeType = u"text/x!y", .data = "x"};
    // `!` may stand in a token, so the same entry is refused in PDF/A and written unchanged
    // without it.
    EXPECT_EQ(Export(WithAttachments({odd}, true)).result, QD_BAD_ATTACHMENT_LIST);
    EXPECT_EQ(At(TreeItems(ExportOk(WithAttachments({odd})).Read()), "/1/EF/F/Subtype").getName(), "/text/x!y");
}

#pragma pack(push, 1)
// A list as the host lays it out in memory: header, entry, then the path, description and data
// that the entry measures. Packing keeps padding out from between them. Sizes are in bytes and
// include the final zero, so `path` counts 4 and `data` 2.
struct OneEntryList {
    AttachmentListHeader header = {.headerSize = sizeof header, .entryCount = 1};
    AttachmentEntry entry = {.pathSize = sizeof path, .descriptionSize = sizeof description, .inlineSize = sizeof data};
    char16_t path[2] = u"a";
    char16_t description[2] = u"d";
    char data[2] = "x";
};
#pragma pack(pop)

// Copies the first `size` bytes of `list`, so `size` must not exceed the struct; a smaller one
// cuts off the end.
Exported ExportList(const OneEntryList& list, size_t size = sizeof(OneEntryList)) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), &list, size);
    GlobalUnlock(block);
    Request request = WithAttachments({});
    request.adjust = [block](HostExportSettings& settings) { settings.attachments = block; };
    Exported exported = Export(request);
    // GlobalFree returns null on success, which shows that the export left the block for its
    // caller to free.
    EXPECT_EQ(GlobalFree(block), nullptr);
    return exported;
}

TEST(Attachments, AMalformedListEndsTheExport) {
    // Each function breaks one rule of a valid list. A `pathSize` of 2 leaves the final zero
    // outside the path, an `entryCount` of 2 promises an entry that is not there, and 0xFFFFFFFF
    // would wrap around in a 32-bit sum of sizes.
    void (*const damages[])(OneEntryList&) = {
        [](OneEntryList& list) { list.header.headerSize = 7; },
        [](OneEntryList& list) { list.header = {.headerSize = sizeof list + 1}; },
        [](OneEntryList& list) { list.header.entryCount = 2; },
        [](OneEntryList& list) { list.entry.pathSize = 2; },
        [](OneEntryList& list) { list.entry.xmpSize = 0xFFFF; },
        [](OneEntryList& list) { list.entry.inlineSize = 0xFFFFFFFF; },
        [](OneEntryList& list) { list.path[0] = 0; },
        [](OneEntryList& list) { list.path[1] = 'b'; },
        [](OneEntryList& list) { list.description[1] = 'e'; },
    };
    for (const auto& damage : damages) {
        OneEntryList list;
        damage(list);
        EXPECT_EQ(ExportList(list).result, QD_BAD_ATTACHMENT_LIST) << "row " << &damage - damages;
    }
    // Tries each cut from the bare header up to one byte short of the whole. Blocks shorter than
    // the header are no error, as the next test shows.
    for (size_t size = sizeof(AttachmentListHeader); size < sizeof(OneEntryList); ++size) {
        EXPECT_EQ(ExportList({}, size).result, QD_BAD_ATTACHMENT_LIST) << size << " bytes";
    }
    // The undamaged list is accepted, so the failures above come from the damage alone.
    EXPECT_THAT(ExportList({}).pdf, StartsWith("%PDF-1.7"));
}

TEST(Attachments, AListWithoutEntriesChangesNothing) {
    EXPECT_THAT(ExportList({}, sizeof(AttachmentListHeader) - 1).pdf, StartsWith("%PDF-1.4"));
    // The rest of the block still holds an entry and its data, but the header announces none, so
    // they are ignored.
    EXPECT_THAT(ExportList({.header = {.headerSize = sizeof(AttachmentListHeader)}}).pdf, StartsWith("%PDF-1.4"));
}

}  // namespace
}  // namespace qd::test
