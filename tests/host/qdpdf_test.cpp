/*
 * Runs the built qdpdf program as a child process and judges it from outside, by its exit status,
 * its standard error and the file it leaves. The fixture gives each test a fresh folder with a
 * minimal page and an output file that holds "old", so a run that failed can be seen to have left
 * that file alone. Most tests go through Call, and through Succeed where the run must also be
 * silent and its document sound. The tests on signals and pipes spawn the program without waiting
 * for it, and must reap it with waitpid before they judge its status and its output.
 */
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
#include "support/pictures.h"
#include "support/soundness.h"
#include "support/timestamp_authority.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using Arguments = std::vector<std::string>;
using testing::HasSubstr;

std::string Repeated(std::string_view piece, int times) {
    // A count of zero or less gives an empty string.
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += piece;
    }
    return repeated;
}

class Qdpdf : public testing::Test {
protected:
    // Into `output`, unless the arguments name another.
    Finished Call(Arguments arguments) const {
        // The option is looked for as a whole argument at any position, so a test that names its
        // own output, such as the row with missing/out.pdf, gets no second one.
        if (std::ranges::find(arguments, "-o") == arguments.end()) {
            arguments.insert(arguments.begin(), {"-o", output});
        }
        // Inserted last so that it lands before the -o just put in: the first argument is the
        // program to run.
        arguments.insert(arguments.begin(), QD_BINARY_DIR "/bin/qdpdf");
        return RunProgram(arguments);
    }

    // For runs that must succeed without a word: a mere warning on either stream fails the test.
    // The document is read from `output`, so the arguments must not name another -o. The checks do
    // not stop the test, and the content is returned even when one of them failed.
    std::string Succeed(const Arguments& arguments) const {
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, 0);
        EXPECT_EQ(finished.out + finished.err, "");
        std::string pdf = host::ReadWholeFile(output);
        EXPECT_THAT(FindFaults(pdf), testing::IsEmpty());
        return pdf;
    }

    // Must stay the first member: the initialisers of the two below write into the folder, and
    // members are made in the order of their declaration.
    TempFolder folder;
    std::string page = folder.Write("page.svg", "<svg/>");
    // Starts out with text that is no PDF, so that an untouched file can be told from a replaced
    // one.
    std::string output = folder.Write("out.pdf", "old");
};

TEST_F(Qdpdf, PassesItsOptionsToTheFilter) {
    // The same page is given twice, which makes the two pages expected below. The size 2000x4000
    // comes back as 100 x 200 points, so 20 units make one point.
    Arguments arguments = {"--title",   "Tïtle 😀",      "--author",   "A",          "--subject",
                           "S",         "--creator",    "C",          "--keywords", "k,l",
                           "--created", "2020",         "--modified", "2021-02",    "--page-size",
                           "2000x4000", "--background", "FF8000",     page,         page};
    const std::string pdf = Succeed(arguments);
    // With -rawdates the dates are printed as they are stored. The missing parts of a date are
    // filled with its earliest moment: "2020" becomes 1 January 2020 at midnight UTC, and
    // "2021-02" becomes 1 February 2021.
    const std::string info = RunOn(pdf, {"pdfinfo", "-rawdates", "@"});
    // The pieces that hold line breaks also fix the order of pdfinfo's lines. The second piece
    // begins within the creation date and runs on into the line for ModDate, so it checks both
    // dates at once.
    for (const char* line :
         {"Title:           Tïtle 😀\nSubject:         S\nKeywords:        k,l\nAuthor:          A\nCreator:         "
          "C\n",
          "D:20200101000000Z\nModDate:         D:20210201000000Z", "Pages:           2", "100 x 200 pts"}) {
        EXPECT_THAT(info, HasSubstr(line));
    }
    // FF8000 is read as red, green and blue: FF is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(RenderPdf(pdf).At(50, 50), (Rgb{255, 128, 0}));

    // Added behind the pages, so this also shows that options may follow them. The two runs must
    // agree byte for byte, which holds only while nothing in the document depends on the moment or
    // the way it was made.
    arguments.emplace_back("--memory");
    EXPECT_EQ(Succeed(arguments), pdf);
}

TEST_F(Qdpdf, EncryptsSignsAndTimestamps) {
    // Must be running before qdpdf starts, and outlive it, since the requests it received are
    // counted at the end.
    const TimestampAuthority authority;
    // Asks for three signatures, one from --sign and two for named fields, and the one key
    // password file serves all three keys. The fields are named in another order than the page
    // draws them, and one name is not ASCII. The password files differ on purpose: one ends in CR
    // LF, one starts with a byte order mark and ends in LF, and one is bare.
    const Finished finished = Call(
        {"--sign", RsaIdentity().pkcs12, "--sign-field", "Köpare=" + EcIdentity().pkcs12, "--sign-field",
         "B=" + EcIdentity().pkcs12, "--key-password-file", folder.Write("key", kKeyPassword + std::string("\r\n")),
         "--timestamp", authority.Url(), "--user-password-file", folder.Write("user", "\xEF\xBB\xBFuser\n"),
         "--owner-password-file", folder.Write("owner", "owner"), "--permissions", "0x10",
         folder.Write("fields.svg",
                      Page("<g purpose='SignatureField' name='B'/><g purpose='SignatureField' name='Köpare'/>"))});

    // Stops here on failure, since the file would still hold "old" and the checks below would only
    // add noise.
    ASSERT_EQ(finished.status, 0) << finished.err;
    const std::string pdf = host::ReadWholeFile(output);
    // Opening with plain "user" shows that the byte order mark and the line end were not taken as
    // part of the password. The permissions 0x10 set only the bit for copying, so printing must be
    // refused.
    EXPECT_THAT(RunOn(pdf, {"pdfinfo", "-upw", "user", "@"}), HasSubstr("print:no copy:yes"));
    // The owner password opens the document as well. One signature from --sign and two from
    // --sign-field make three.
    EXPECT_EQ(PdfReader(pdf, "owner").FindAll("/Type", "/Sig").size(), 3U);
    // Each signature is timestamped by a request of its own.
    EXPECT_EQ(authority.Requests().size(), 3U);
}

TEST_F(Qdpdf, SaysWhatFailedAndKeepsTheOldOutput) {
    const std::string empty = folder.Write("empty", "");
    const std::string text = folder.Write("text", "text");
    const std::string key = folder.Write("key", kKeyPassword);
    // Each must name what is at fault, and some must not blame what is not.
    const struct {
        // Call puts the program and, where the row names none, the output before these. The files
        // that a row needs are written while the table is built, before the first run.
        Arguments arguments;
        int status;
        // Each piece must occur somewhere in the message. Positions count from one: the tag in
        // bad.svg fills columns 1 to 18 of its second line, so the fault is at column 19. In
        // deep.svg, <svg> takes 5 columns and each <g> takes 3, so column 1539 = 5 + 3 * 511 + 1
        // starts the 512th <g>, the first element deeper than 512.
        std::vector<std::string> holds;
        // Empty in the rows that leave it out. Where given, it is a word that would put the blame
        // in the wrong place, such as "page" when the structure file is at fault.
        std::string lacks;
    } rows[] = {
        {{page, folder.Path("missing.svg"), page}, 64, {"page 2: cannot read", "No such file"}},
        {{page, folder.Path()}, 64, {"page 2: cannot read"}},
        {{"--memory", page, page, empty}, QD_BAD_PAGE, {"page 3 (" + empty + "): the page is empty"}},
        {{page, folder.Write("bad.svg", "<svg>\n  <rect width='1'/\n</svg>")},
         QD_BAD_PAGE,
         {"page 2 (" + folder.Path("bad.svg") + "), line 2, column 19: the page cannot be parsed"}},
        {{folder.Write("deep.svg", "<svg>" + Repeated("<g>", 600))},
         QD_BAD_PAGE,
         {"page 1 (" + folder.Path("deep.svg") + "), line 1, column 1539: ", "deeper than 512"}},
        {{folder.Write("width.svg", "<svg width='wide'/>")}, QD_FAILURE, {"page 1"}},
        {{}, 64, {"pages"}},
        {{"--colour", page}, 64, {"--colour"}},
        {{"--page-size", "100", page}, 64, {"--page-size"}},
        {{"--background", "red", page}, 64, {"--background"}},
        {{"--title", "\xC0\x80", page}, 64, {"UTF-8"}},
        {{"--structure", empty, page}, 64, {"structure"}},
        {{"--structure", folder.Write("s.json", R"({"tables": [{"rows": -1}]})"), page}, 64, {"rows"}},
        {{"--structure", folder.Write("cells.json", R"({"tables": [{"id": 1}], "cells": [{"table": 9}]})"), page},
         QD_FAILURE,
         {"the structure file " + folder.Path("cells.json") + ": /cells/0 names table 9"},
         "page"},
        {{"--owner-password-file", folder.Write("omega", "\xCE\xA9mega"), page},
         QD_FAILURE,
         {"the password in " + folder.Path("omega"), "PDFDocEncoding"},
         "page"},
        {{"--attach", text + ";size=1", page}, 64, {"size=1"}},
        {{"--attach", folder.Path("missing"), page}, 64, {"cannot read"}},
        {{"--attach", text, "--attach", empty, page},
         QD_BAD_ATTACHMENT_LIST,
         {"--attach " + empty + ": the file is empty"}},
        {{"--pdfa", "--attach", text + ";relationship=Bogus", page},
         QD_BAD_ATTACHMENT_LIST,
         {"--attach " + text + ": relationship="}},
        {{"--attach", text + ";mime=not a mime", page}, QD_BAD_ATTACHMENT_LIST, {"--attach " + text + ": mime="}},
        {{"--pdfa", "--attach", text + ";mime=text/plain charset=utf-8", page},
         QD_BAD_ATTACHMENT_LIST,
         {"--attach " + text + ": mime="}},
        {{"--pdfa", "--attach", text + ";mime=text/x!y", page},
         QD_BAD_ATTACHMENT_LIST,
         {"--attach " + text + ": mime=", "under --pdfa"}},
        {{"--attach", text + ";xmp=" + text, page}, QD_BAD_ATTACHMENT_LIST, {"--attach " + text + ": the xmp= file"}},
        {{"--pdfa", "--script", text, page}, 64, {"--pdfa"}},
        {{"--pdfa", "--user-password-file", text, page}, 64, {"--pdfa"}},
        {{"--user-password-file", empty, page}, 64, {"holds no password"}},
        {{"--owner-password-file", folder.Write("line end", "\xEF\xBB\xBF\r\n"), page}, 64, {"holds no password"}},
        {{"--pdfa", "--sign-field", "A=" + text, page}, 64, {"--pdfa"}},
        {{"--sign-field", text, page}, 64, {"NAME=FILE.p12"}},
        {{"--sign", EcIdentity().pkcs12, "--key-password-file", text, page}, 64, {"wrong password"}},
        {{"--sign", EcIdentity().pkcs12, "--key-password-file", key, "--timestamp", DeadUrl(), page},
         QD_TIMESTAMP_FAILED,
         {"the timestamp server " + DeadUrl() + " cannot be reached"}},
        {{"--sign", EcIdentity().pkcs12, "--key-password-file", key, "--timestamp", "ftp://localhost/", page},
         QD_TIMESTAMP_FAILED,
         {"--timestamp ftp://localhost/ is no http:// or https:// address"}},
        {{"-o", folder.Path("missing/out.pdf"), page},
         QD_WRITE_FAILED,
         {"cannot write " + folder.Path("missing/out.pdf") + ": No such file or directory (result 5)"}},
    };
    // Counts the entries of the folder itself, without going into subfolders; the empty braces
    // make the end iterator.
    const auto countFiles = [&] { return std::distance(std::filesystem::directory_iterator(folder.Path()), {}); };
    // Has to come after the table, because building its rows adds files to the folder. From here
    // on the number must stay the same.
    const auto files = countFiles();
    for (const auto& [arguments, status, holds, lacks] : rows) {
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, status) << finished.err;
        for (const std::string& words : holds) {
            EXPECT_THAT(finished.err, HasSubstr(words));
        }
        // Every text contains the empty string, so without this test the rows that leave `lacks`
        // out would fail.
        if (!lacks.empty()) {
            EXPECT_THAT(finished.err, testing::Not(HasSubstr(lacks)));
        }
        // One line end means one message: a failed run gives its reason once, with no warnings
        // around it.
        EXPECT_EQ(std::ranges::count(finished.err, '\n'), 1) << finished.err;
        // Holds for each kind of failure, also those found late, such as a timestamp server that
        // cannot be reached.
        EXPECT_EQ(host::ReadWholeFile(output), "old");
        // A temporary file left beside the output would raise the count.
        EXPECT_EQ(countFiles(), files);
    }
}

TEST_F(Qdpdf, WarnsOfWhatHasNoEffectAndStillMakesTheDocument) {
    const std::string text = folder.Write("text", "text");
    const struct {
        Arguments arguments;
        // All of standard error, compared as a whole, so the order of the warnings and their line
        // ends count too. As for the dates, 2023 is no leap year and has no 29 February, and the
        // other one has a space where ISO 8601 wants a T.
        std::string warnings;
    } rows[] = {
        {{"--permissions", "4", page}, "qdpdf: warning: --permissions without --owner-password-file has no effect\n"},
        {{"--user-password-file", text, "--permissions", "4", page},
         "qdpdf: warning: --permissions without --owner-password-file has no effect\n"},
        {{"--timestamp", "http://localhost/", "--key-password-file", text, page},
         "qdpdf: warning: --timestamp without --sign or --sign-field has no effect\n"
         "qdpdf: warning: --key-password-file without --sign or --sign-field has no effect\n"},
        {{"--attach", text + ";relationship=Data", page},
         "qdpdf: warning: the relationship of " + text + " without --pdfa has no effect\n"},
        {{"--created", "2023-02-29", "--modified", "2024-05-06 07:08", page},
         "qdpdf: warning: --created \"2023-02-29\", which is no ISO 8601 date such as 2024-05-06T07:08:09+02:00, has "
         "no effect\n"
         "qdpdf: warning: --modified \"2024-05-06 07:08\", which is no ISO 8601 date such as "
         "2024-05-06T07:08:09+02:00, has no effect\n"},
        {{"--title", "T", "--structure",
          folder.Write("keys.json",
                       R"({"language": 1031, "langauge": 1, "objects": [)"
                       R"({"id": 1, "kind": 32775, "alt": "A", "structure": {"tables": [{"summery": ""}]}},)"
                       R"({"id": 2, "kind": 32768, "alt": "B", "structure": {}}, {"id": 3, "kind": 5}]})"),
          page},
         "qdpdf: warning: the structure file " + folder.Path("keys.json") +
             ": the unknown key /langauge has no effect\n"
             "qdpdf: warning: the structure file " +
             folder.Path("keys.json") + ": /objects/0/alt has no effect on a text frame\n" +
             "qdpdf: warning: the structure file " + folder.Path("keys.json") +
             ": the unknown key /objects/0/structure/tables/0/summery has no effect\n"
             "qdpdf: warning: the structure file " +
             folder.Path("keys.json") + ": /objects/1/structure has no effect: only a text frame has one\n" +
             "qdpdf: warning: the structure file " + folder.Path("keys.json") +
             ": /objects/2 has no effect: its kind is none of a figure, a form or a text frame\n"},
    };
    for (const auto& [arguments, warnings] : rows) {
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, 0) << finished.err;
        EXPECT_EQ(finished.err, warnings);
        // The password is what the file `text` holds. It is needed for the row that encrypts its
        // document, and is passed for the others as well.
        EXPECT_THAT(FindFaults(host::ReadWholeFile(output), "text"), testing::IsEmpty());
    }
}

TEST_F(Qdpdf, WritesToStandardOutputForADash) {
    // The path - stands for standard output, so the document arrives in `out` and no file is
    // written.
    const Finished finished = RunProgram({QD_BINARY_DIR "/bin/qdpdf", "-o", "-", page});
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.err, "");
    // The same page written to a file must give the same bytes, so nothing else may be mixed into
    // the stream.
    EXPECT_EQ(finished.out, Succeed({page}));
    // Looks in the working directory, where a dash taken for a file name would have ended up.
    EXPECT_FALSE(std::filesystem::exists("-"));

    // A shell is needed for the redirection. Every write to /dev/full fails for lack of space, and
    // the shell passes on the exit status of qdpdf, its last command.
    const Finished full = RunProgram({"sh", "-c", QD_BINARY_DIR "/bin/qdpdf -o - " + page + " >/dev/full"});
    EXPECT_EQ(full.status, QD_WRITE_FAILED);
    EXPECT_EQ(full.err, "qdpdf: cannot write standard output: No space left on device (result 5)\n");
}

TEST_F(Qdpdf, WarnsOfWhatKeepsATaggedDocumentFromClaimingAccessibility) {
    // Has a language and nothing else, so it lacks no condition that the structure file must meet.
    // The rows below that use it fail for another reason.
    const std::string named = folder.Write("named.json", R"({"language": 1031})");
    // First shows that the claim is made when a title and a language are there. Without this, its
    // absence in the rows below would prove nothing.
    EXPECT_THAT(Succeed({"--title", "T", "--structure", named, page}), HasSubstr("pdfuaid:part"));
    const std::string noLanguage =
        "qdpdf: warning: the structure file has no \"language\"; unless a page names one, the document does not "
        "claim PDF/UA\n";
    const std::string noTitle = "qdpdf: warning: without a --title, the document does not claim PDF/UA\n";
    // Each row takes away one condition, but for the fourth, which takes away two and must give
    // both warnings, the language first. A language of 0 counts as none, an empty "alt" counts as
    // no text, and headings that go from level 1 to level 3 skip a level.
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
        // Losing the claim must not cost the tags: the structure tree is still written.
        EXPECT_THAT(pdf, testing::AllOf(HasSubstr("/StructTreeRoot"), testing::Not(HasSubstr("pdfuaid:part"))));
    }
}

TEST_F(Qdpdf, NamesEachPictureThatShowsNothing) {
    const std::string sound = MakeJpeg({100});
    // FF DA is the marker that starts a JPEG's scan. Cutting just before it keeps the headers,
    // which give the size, but leaves no pixel data, so the damage shows only once the picture is
    // decoded.
    const std::string cut = DataUri("jpeg", sound.substr(0, sound.find("\xFF\xDA")));
    const auto image = [](const std::string& uri) { return "<image width='900' height='900' href='" + uri + "'/>"; };
    // Puts the damaged picture inside a drawing that the page shows through <use>, to check that
    // the message can tell a picture from one nested in another.
    const std::string drawing = "<defs><g id='d' width='900' height='900'>" + image(cut) + "</g></defs>";
    // The first page has a sound picture, which must not be named, and the field that the signed
    // run needs. The third shows the damaged picture both directly and inside the drawing.
    const Arguments pages = {
        folder.Write("1.svg", "<svg>" + image(DataUri("jpeg", sound)) + "<g purpose='SignatureField' name='B'/></svg>"),
        folder.Write("2.svg", "<svg>" + image(cut) + "</svg>"),
        folder.Write("3.svg", "<svg>" + image(cut) + drawing + "<use imageID='1' href='#d'/></svg>"),
    };
    const std::string warning =
        " shows nothing: it is damaged, of a kind that is not drawn, or needs more memory than a picture may take\n";
    const std::string password = folder.Write("password", "secret");
    const std::string key = folder.Write("key", kKeyPassword);
    // Plain, through memory, encrypted, and signed again in an update of its own.
    for (Arguments arguments : {Arguments{}, Arguments{"--memory"}, Arguments{"--user-password-file", password},
                                Arguments{"--sign-field", "B=" + EcIdentity().pkcs12, "--key-password-file", key}}) {
        // The loop variable is a copy for this reason: the pages are added behind the options of
        // each run.
        arguments.insert(arguments.end(), pages.begin(), pages.end());
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, 0);
        // Pictures are numbered through the whole document, so the only one on page 2 is picture
        // 2. Page 3 shows the same data again, which is not named a second time; only the one
        // inside the drawing is.
        std::string expected = "qdpdf: warning: page 2 (" + pages[1] + "): picture 2" + warning;
        expected += "qdpdf: warning: page 3 (" + pages[2] + "): a picture inside picture 3" + warning;
        EXPECT_EQ(finished.err, expected);
    }
}

// libjpeg would hold 512 MB of coefficients for this picture, and comments make the file large enough that its pixels
// once seemed likely.
TEST_F(Qdpdf, DropsAPictureThatWouldCostTooMuchWithAWarningAndLittleMemory) {
    // In KiB, the unit in which time reports the peak: 400 << 10 is 409600 KiB, or 400 MiB, and so
    // less than the coefficients alone would take.
    constexpr long kMostKib = 400 << 10;
    // 8000 * 8000 pixels with four components of two bytes each make 512,000,000 bytes.
    constexpr uint32_t kSide = 8000;
    std::string jpeg = MakeJpeg(JpegRecipe{
        .color = {0, 0, 0, 255}, .coding = JpegCoding::ProgressiveArithmetic, .width = kSide, .height = kSide});
    for (int comment = 0; comment < 3; ++comment) {
        // Goes in behind the two bytes of the start marker. FF FE opens a comment, and its length
        // FFFF counts its own two bytes, which leaves FFFD bytes of text. Each comment adds 65537
        // bytes, the three together 196611.
        jpeg.insert(2, "\xFF\xFE\xFF\xFF" + std::string(0xFFFD, 'x'));
    }
    const std::string picture =
        folder.Write("cmyk.svg", "<svg><image width='900' height='900' href='" + DataUri("jpeg", jpeg) + "'/></svg>");
    // Spawned from this process, qdpdf would inherit its peak; time forks first.
    const std::string peak = folder.Write("peak", "");
    const std::string qdpdf = QD_BINARY_DIR "/bin/qdpdf";
    // The first -o belongs to time and the second to qdpdf. Call does not fit here, since it puts
    // qdpdf itself in front.
    const Finished finished =
        RunProgram({"/usr/bin/time", "-f", "%M", "-o", peak, qdpdf, "-o", output, "--pdfa", picture});
    EXPECT_EQ(finished.status, 0);
    EXPECT_THAT(finished.err, HasSubstr("page 1 (" + picture + "): picture 1 shows nothing"));
    // The file holds a bare number only if qdpdf succeeded. After a failure, time writes a line of
    // words first, and std::stol would throw.
    EXPECT_LT(std::stol(host::ReadWholeFile(peak)), kMostKib);
}

// Starts qdpdf with the ending signals in their default state, as a shell would.
pid_t Start(const std::string& output, const std::string& page, Arguments options = {}) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The set is still empty here, so the child starts with no signal blocked, whatever the test's
    // own thread blocks. The attributes take a copy, which lets the same set be filled below for
    // another use.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&signals, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without these flags the mask and the default signals set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = QD_BINARY_DIR "/bin/qdpdf";
    // Must be done before the pointers are taken: adding to the vector later could move its
    // strings and leave argv pointing at nothing.
    options.insert(options.end(), {"-o", output, page});
    std::vector<char*> argv = {program.data()};
    for (std::string& argument : options) {
        argv.push_back(argument.data());
    }
    // A null pointer ends the list of arguments.
    argv.push_back(nullptr);
    pid_t child = 0;
    // The strings behind argv have to live until this returns. The child runs on by itself, and
    // the caller must reap it with waitpid.
    EXPECT_EQ(posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    return child;
}

// Starts qdpdf on a page that is a pipe, and returns once it waits to read it: its temporary file is made by then.
pid_t StartWaitingForAPage(const std::string& output, const std::string& pipe, int& writer, Arguments options = {}) {
    const pid_t child = Start(output, pipe, std::move(options));
    // Opening the writing end without waiting succeeds only once a reader has the pipe open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The time limit keeps a child that ended before it opened the pipe from hanging the test. In
    // that case `writer` is left at -1.
    while ((writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(writer, 0);
    // The caller has to close `writer`, which is the end of the page for the child, and to wait
    // for the child.
    return child;
}

TEST_F(Qdpdf, RemovesItsTemporaryFileWhenASignalEndsIt) {
    const std::string pipe = folder.Path("page.svg.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto files = [&] { return std::distance(std::filesystem::directory_iterator(folder.Path()), {}); };
    // Taken once the pipe exists, so that only the temporary file can make a difference.
    const auto before = files();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int writer = -1;
        const pid_t child = StartWaitingForAPage(output, pipe, writer);
        // The one more is the temporary file. Without this check, the test would also pass if
        // there had been nothing to remove.
        EXPECT_EQ(files(), before + 1);
        kill(child, signal);
        int status = 0;
        // Comes before the close on purpose: closing the pipe first would end the page, and the
        // child could then stop over an empty page instead of the signal.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(writer);
        // The child must die of the signal itself, not exit with a status of its own, so that
        // whoever started it can see why it ended.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
        EXPECT_EQ(files(), before) << signal;
        EXPECT_EQ(host::ReadWholeFile(output), "old");
    }
}

// Signals from the start to the end of a run: each either ends qdpdf with the old output and nothing beside it, or
// comes too late, when the new document is in place and qdpdf succeeds.
TEST_F(Qdpdf, EitherEndsWithTheSignalOrFinishesWheneverItComes) {
    const auto started = std::chrono::steady_clock::now();
    // Sets the time scale. It includes the checks on the document, so `run` is longer than the
    // program alone takes.
    Succeed({page});
    const auto run = std::chrono::steady_clock::now() - started;
    const auto files = std::distance(std::filesystem::directory_iterator(folder.Path()), {});
    constexpr int kSignals = 120;
    int ended = 0;
    for (int i = 0; i < kSignals; ++i) {
        // A run that finished has replaced the file, so each round has to start from the old one
        // again.
        folder.Write("out.pdf", "old");
        const pid_t child = Start(output, page);
        // The divisor is 90, so the wait grows from nothing at i = 0 to a whole run at i = 90 and
        // about 1.3 runs at i = 119. The last signals are thus meant to come after the end.
        // Multiplying first keeps the integer division from losing the small steps.
        std::this_thread::sleep_for(run * i / (kSignals - kSignals / 4));
        // A child that has already finished stays a zombie until waitpid, so its process number
        // cannot have passed to another process and the call does no harm.
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string pdf = host::ReadWholeFile(output);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
            EXPECT_EQ(pdf, "old") << "signal " << i;
            ++ended;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << i;
            // The end of a PDF shows that the document was put in place whole and not cut short.
            EXPECT_THAT(pdf, testing::EndsWith("%%EOF\n")) << "signal " << i;
        }
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), files) << "signal " << i;
    }
    // Makes sure that the branch for an ended run was taken at least once.
    EXPECT_GT(ended, 0);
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
    // Clears O_NONBLOCK, which was needed only to open the pipe. With it, a write larger than the
    // pipe's room would stop short instead of waiting for the reader.
    EXPECT_EQ(fcntl(writer, F_SETFL, 0), 0);
    EXPECT_EQ(write(writer, text.data(), text.size()), std::ssize(text));
    close(writer);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Until this holds, the output may still be "old" and not worth parsing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string pdf = host::ReadWholeFile(output);
    EXPECT_THAT(FindFaults(pdf), testing::IsEmpty());
    EXPECT_EQ(RenderPdf(pdf).At(10, 10), (Rgb{0, 255, 0}));

    // The message about a page that cannot be parsed does not wait for the pipe to be written again.
    const pid_t second = StartWaitingForAPage(output, pipe, writer);
    // Four bytes fit into the empty pipe at once, so the flag can stay as it is.
    EXPECT_EQ(write(writer, "<svg", 4), 4);
    close(writer);
    // If qdpdf opened the pipe again to find the line and column, it would wait for a writer that
    // does not come, and this call would hang.
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == QD_BAD_PAGE) << status;

    // A tagged document's headings are taken from the page as it comes, not from the pipe once more.
    const std::string structure = folder.Write("tagged.json", R"({"language": 1033})");
    // Title and language are both given, so that the claim checked at the end can be made at all.
    const pid_t tagged = StartWaitingForAPage(output, pipe, writer, {"--title", "T", "--structure", structure});
    const std::string heading =
        "<svg><par_begin number=\"1\" textPart=\"0\" structureLevel=\"1\"/><text x=\"100\" "
        "y=\"400\" font-size=\"200\">Heading</text><par_end/></svg>";
    EXPECT_EQ(write(writer, heading.data(), heading.size()), std::ssize(heading));
    close(writer);
    ASSERT_EQ(waitpid(tagged, &status, 0), tagged);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_THAT(host::ReadWholeFile(output), HasSubstr("pdfuaid:part"));
}

TEST_F(Qdpdf, ReportsAFullDisk) {
    // Call reads this member at each run, so both runs below write to the device. The fixture is
    // made anew for each test, and no other test sees the change.
    output = "/dev/full";
    // Writing as it goes and writing from memory may meet the error at different moments, but must
    // report it alike.
    for (const Arguments& arguments : {Arguments{page}, Arguments{"--memory", page}}) {
        const Finished finished = Call(arguments);
        EXPECT_EQ(finished.status, QD_WRITE_FAILED);
        EXPECT_EQ(finished.err, "qdpdf: cannot write /dev/full: No space left on device (result 5)\n");
    }
}

}  // namespace
}  // namespace qd::test
