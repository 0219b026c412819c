#include <gmock/gmock.h>

#include <filesystem>

#include "host/input.h"
#include "support/export.h"
#include "support/soundness.h"
#include "support/timestamp_authority.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using Arguments = std::vector<std::string>;
using testing::HasSubstr;

class Qdpdf : public testing::Test {
protected:
    Finished Call(Arguments arguments) const {
        arguments.insert(arguments.begin(), {QD_BINARY_DIR "/bin/qdpdf", "-o", output});
        return RunProgram(arguments);
    }

    std::string Succeed(const Arguments& arguments) const {
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, 0);
        EXPECT_EQ(finished.out + finished.err, "");
        std::string pdf = host::ReadWholeFile(output);
        EXPECT_THAT(FindFaults(pdf), testing::IsEmpty());
        return pdf;
    }

    TempFolder folder;
    std::string page = folder.Write("page.svg", "<svg/>");
    std::string output = folder.Write("out.pdf", "old");
};

TEST_F(Qdpdf, PassesItsOptionsToTheFilter) {
    Arguments arguments = {"--title",   "Tïtle 😀",      "--author",   "A",          "--subject",
                           "S",         "--creator",    "C",          "--keywords", "k,l",
                           "--created", "2020",         "--modified", "2021-02",    "--page-size",
                           "2000x4000", "--background", "FF8000",     page,         page};
    const std::string pdf = Succeed(arguments);
    const std::string info = RunOn(pdf, {"pdfinfo", "-rawdates", "@"});
    for (const char* line :
         {"Title:           Tïtle 😀\nSubject:         S\nKeywords:        k,l\nAuthor:          A\nCreator:         "
          "C\n",
          "D:20200101000000Z\nModDate:         D:20210201000000Z", "Pages:           2", "100 x 200 pts"}) {
        EXPECT_THAT(info, HasSubstr(line));
    }
    EXPECT_EQ(RenderPdf(pdf).At(50, 50), (Rgb{255, 128, 0}));

    arguments.emplace_back("--memory");
    EXPECT_EQ(Succeed(arguments), pdf);
}

TEST_F(Qdpdf, EncryptsSignsAndTimestamps) {
    const TimestampAuthority authority;
    const Finished finished = Call(
        {"--sign", RsaIdentity().pkcs12, "--sign-field", "Köpare=" + EcIdentity().pkcs12, "--sign-field",
         "B=" + EcIdentity().pkcs12, "--key-password-file", folder.Write("key", kKeyPassword + std::string("\r\n")),
         "--timestamp", authority.Url(), "--user-password-file", folder.Write("user", "\xEF\xBB\xBFuser\n"),
         "--owner-password-file", folder.Write("owner", "owner"), "--permissions", "0x10",
         folder.Write("fields.svg",
                      Page("<g purpose='SignatureField' name='B'/><g purpose='SignatureField' name='Köpare'/>"))});

    ASSERT_EQ(finished.status, 0) << finished.err;
    const std::string pdf = host::ReadWholeFile(output);
    EXPECT_THAT(RunOn(pdf, {"pdfinfo", "-upw", "user", "@"}), HasSubstr("print:no copy:yes"));
    EXPECT_EQ(PdfReader(pdf, "owner").FindAll("/Type", "/Sig").size(), 3U);
    EXPECT_EQ(authority.Requests().size(), 3U);
}

TEST_F(Qdpdf, SaysWhatFailedAndKeepsTheOldOutput) {
    const std::string empty = folder.Write("empty", "");
    const std::string text = folder.Write("text", "text");
    const std::vector<std::tuple<Arguments, int, std::string>> rows = {
        {{page, folder.Path("missing.svg"), page}, 64, "page 2: cannot read"},
        {{page, folder.Path()}, 64, "page 2: cannot read"},
        {{"--memory", page, page, empty}, QD_BAD_PAGE, "page 3"},
        {{folder.Write("width.svg", "<svg width='wide'/>")}, QD_FAILURE, "page 1"},
        {{}, 64, "pages"},
        {{"--colour", page}, 64, "--colour"},
        {{"--page-size", "100", page}, 64, "--page-size"},
        {{"--background", "red", page}, 64, "--background"},
        {{"--title", "\xC0\x80", page}, 64, "UTF-8"},
        {{"--structure", empty, page}, 64, "structure"},
        {{"--structure", folder.Write("s.json", R"({"tables": [{"rows": -1}]})"), page}, 64, "rows"},
        {{"--attach", text + ";size=1", page}, 64, "size=1"},
        {{"--attach", folder.Path("missing"), page}, 64, "cannot read"},
        {{"--pdfa", "--script", text, page}, 64, "--pdfa"},
        {{"--pdfa", "--user-password-file", text, page}, 64, "--pdfa"},
        {{"--user-password-file", empty, page}, 64, "holds no password"},
        {{"--owner-password-file", folder.Write("line end", "\xEF\xBB\xBF\r\n"), page}, 64, "holds no password"},
        {{"--pdfa", "--sign-field", "A=" + text, page}, 64, "--pdfa"},
        {{"--sign-field", text, page}, 64, "NAME=FILE.p12"},
        {{"--sign", EcIdentity().pkcs12, "--key-password-file", text, page}, 64, "wrong password"},
        {{"--sign", EcIdentity().pkcs12, "--key-password-file", folder.Write("key", kKeyPassword), "--timestamp",
          DeadUrl(), page},
         QD_TIMESTAMP_FAILED,
         "timestamp"},
    };
    const auto countFiles = [&] { return std::distance(std::filesystem::directory_iterator(folder.Path()), {}); };
    const auto files = countFiles();
    for (const auto& [arguments, status, message] : rows) {
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, status) << finished.err;
        EXPECT_THAT(finished.err, HasSubstr(message));
        EXPECT_EQ(std::ranges::count(finished.err, '\n'), 1) << finished.err;
        EXPECT_EQ(host::ReadWholeFile(output), "old");
        EXPECT_EQ(countFiles(), files);
    }
}

TEST_F(Qdpdf, ReportsAFullDisk) {
    output = "/dev/full";
    EXPECT_EQ(Call({page}).status, QD_WRITE_FAILED);
    EXPECT_EQ(Call({"--memory", page}).status, QD_WRITE_FAILED);
}

}  // namespace
}  // namespace qd::test
