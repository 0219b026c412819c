#include <fcntl.h>
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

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

TEST_F(Qdpdf, WarnsOfWhatKeepsATaggedDocumentFromClaimingAccessibility) {
    const std::string named = folder.Write("named.json", R"({"language": 1031})");
    EXPECT_THAT(Succeed({"--title", "T", "--structure", named, page}), HasSubstr("pdfuaid:part"));
    const std::string noLanguage =
        "qdpdf: warning: the structure file has no \"language\"; unless a page names one, the document does not "
        "claim PDF/UA\n";
    const std::string noTitle = "qdpdf: warning: without a --title, the document does not claim PDF/UA\n";
    const struct {
        Arguments arguments;
        std::string warnings;
    } rows[] = {
        {{"--title", "T", "--structure", folder.Write("empty.json", "{}"), page}, noLanguage},
        {{"--title", "T", "--structure", folder.Write("zero.json", R"({"language": 0})"), page}, noLanguage},
        {{"--structure", named, page}, noTitle},
        {{"--structure", folder.Write("empty.json", "{}"), page}, noLanguage + noTitle},
        {{"--title", "T", "--structure",
          folder.Write("figure.json", R"({"language": 1031, "objects": [{"id": 7, "kind": 32768, "alt": ""}]})"), page},
         "qdpdf: warning: figure 7 of the structure file has no \"alt\" text; the document does not claim PDF/UA\n"},
        {{"--title", "T", "--structure", named, page,
          folder.Write("headings.svg",
                       "<svg><par_begin number='2' textPart='0' structureLevel='1'/><par_end/>"
                       "<par_begin number='3' textPart='0' structureLevel='3'/><par_end/></svg>")},
         "qdpdf: warning: page 2: a heading of level 3 follows one of level 1; the document does not claim PDF/UA\n"},
    };
    for (const auto& [arguments, warnings] : rows) {
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, 0);
        EXPECT_EQ(finished.err, warnings);
        const std::string pdf = host::ReadWholeFile(output);
        EXPECT_THAT(pdf, testing::AllOf(HasSubstr("/StructTreeRoot"), testing::Not(HasSubstr("pdfuaid:part"))));
    }
}

// Starts qdpdf on a page that is a pipe, and returns once it waits to read it: its temporary file is made by then.
pid_t StartWaitingForAPage(const std::string& output, const std::string& pipe, int& writer) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&signals, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = QD_BINARY_DIR "/bin/qdpdf";
    std::vector<char*> argv = {program.data(), const_cast<char*>("-o"), const_cast<char*>(output.c_str()),
                               const_cast<char*>(pipe.c_str()), nullptr};
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    // Opening the writing end without waiting succeeds only once a reader has the pipe open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(writer, 0);
    return child;
}

TEST_F(Qdpdf, RemovesItsTemporaryFileWhenASignalEndsIt) {
    const std::string pipe = folder.Path("page.svg.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto files = [&] { return std::distance(std::filesystem::directory_iterator(folder.Path()), {}); };
    const auto before = files();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int writer = -1;
        const pid_t child = StartWaitingForAPage(output, pipe, writer);
        EXPECT_EQ(files(), before + 1);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(writer);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
        EXPECT_EQ(files(), before) << signal;
        EXPECT_EQ(host::ReadWholeFile(output), "old");
    }
}

TEST_F(Qdpdf, ReadsAPageThatComesThroughAPipe) {
    const std::string pipe = folder.Path("page.svg.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    int writer = -1;
    const pid_t child = StartWaitingForAPage(output, pipe, writer);
    // More than a pipe holds at once, so that it is read as it is written, and then ended by closing it.
    const std::string text =
        "<svg width=\"1000\" height=\"1000\"><rect width=\"500\" height=\"500\" fill=\"#00FF00\"/>" +
        std::string(200000, ' ') + "</svg>";
    EXPECT_EQ(fcntl(writer, F_SETFL, 0), 0);
    EXPECT_EQ(write(writer, text.data(), text.size()), std::ssize(text));
    close(writer);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string pdf = host::ReadWholeFile(output);
    EXPECT_THAT(FindFaults(pdf), testing::IsEmpty());
    EXPECT_EQ(RenderPdf(pdf).At(10, 10), (Rgb{0, 255, 0}));
}

TEST_F(Qdpdf, ReportsAFullDisk) {
    output = "/dev/full";
    EXPECT_EQ(Call({page}).status, QD_WRITE_FAILED);
    EXPECT_EQ(Call({"--memory", page}).status, QD_WRITE_FAILED);
}

}  // namespace
}  // namespace qd::test
