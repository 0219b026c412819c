/*
 * Checks how a link's target and the document's base address become a PDF action with its text and
 * destination. ExpectTargets runs each Row through ParseUri and MakeExternalTarget and compares
 * all three results. The tests cover the choice of action, targets shortened against a base, and
 * those that have to stay absolute.
 */
#include "document/link_target.h"

#include <gtest/gtest.h>

#include "support/text.h"

namespace qd {
namespace {

using enum LinkAction;

// `destination` is what follows `#`, split off for GoToRemote only: a Uri keeps it in `text`, and
// Launch drops it. Rows that leave it out expect it to be empty.
struct Row {
    std::string_view base;
    std::string_view target;
    LinkAction action;
    std::string_view text;
    std::string_view destination;
};

void ExpectTargets(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        std::u16string base = Widen(row.base);
        // A refused target turns into a default LinkTarget, so the row fails its comparisons
        // instead of throwing.
        const LinkTarget target =
            MakeExternalTarget(Widen(row.target), ParseUri(base, UriRole::Base)).value_or(LinkTarget());
        EXPECT_EQ(target.action, row.action);
        EXPECT_EQ(Narrow(target.text), row.text);
        EXPECT_EQ(Narrow(target.destination), row.destination);
    }
}

TEST(LinkTarget, TheFormOfTheTargetChoosesTheAction) {
    // For files the extension decides, in either case: `.PDF` opens as a document, others are
    // launched, and so is a bare `.pdf`.
    ExpectTargets({
        {"", "https://h/a.pdf#p", Uri, "https://h/a.pdf#p"},
        {"", "mailto:a@b", Uri, "mailto:a@b"},
        {"", R"(\\server\share\a.pdf)", Uri, "file://///server/share/a.pdf"},
        {"", "//server/share/a", Uri, "file://///server/share/a"},
        {"", R"(C:\docs\a.PDF#p/2)", GoToRemote, "/C/docs/a.PDF", "p/2"},
        {"", "file:///C:/a%20b.pdf", GoToRemote, "/C/a b.pdf"},
        {"", R"(C:\tools\a.exe#x)", Launch, "/C/tools/a.exe"},
        {"", R"(\tools\a.exe)", Launch, "//tools/a.exe"},
        {"", ".pdf", Launch, ".pdf"},
        {"file:///C:/docs", "sub/x.pdf", GoToRemote, "sub/x.pdf"},
        {"https://h/", "sub/x.pdf", Uri, "sub/x.pdf"},
    });
    EXPECT_EQ(MakeExternalTarget(u"", {}), std::nullopt);
    EXPECT_EQ(MakeExternalTarget(uR"(\\?\C:\x)", {}), std::nullopt);
}

TEST(LinkTarget, BecomesRelativeToABaseWithTheSameRoot) {
    // The base counts as a folder even without a final slash, and whole segments are compared:
    // from `docs\a\b` to `docs\ab` takes two steps up. File paths ignore case, web paths do not,
    // so `B` differs from `b`.
    ExpectTargets({
        {R"(C:\docs)", R"(c:\DOCS\x.pdf#a/b)", GoToRemote, "x.pdf", "a/b"},
        {R"(C:\docs\a\b)", R"(C:\docs\ab\x.pdf)", GoToRemote, "../../ab/x.pdf"},
        {R"(C:\my docs)", "file:///C:/my%20docs/x.pdf", GoToRemote, "x.pdf"},
        {"file:///C:/my%20docs", R"(C:\my docs\x.pdf)", GoToRemote, "x.pdf"},
        {"file:///C:/docs", "file:///C:/docs/a%20b.pdf", GoToRemote, "a b.pdf"},
        {"file://server/share", R"(\\SERVER\share\a.txt)", Launch, "a.txt"},
        {R"(\\server)", R"(\\server\share\a.txt)", Launch, "share/a.txt"},
        {"https://h/a/b", "HTTPS://H/a/B/x?q#f", Uri, "../B/x?q#f"},
    });
}

TEST(LinkTarget, StaysAbsoluteWhereNoRelativeFormLeadsToIt) {
    // Drive, server, scheme and port must match. Shortened, `File:X` would read as a scheme, and
    // `/x` as a path from the root of the host.
    ExpectTargets({
        {R"(D:\docs)", R"(C:\docs\x.pdf)", GoToRemote, "/C/docs/x.pdf"},
        {"file:///D:/docs", "file:///C:/docs/x.pdf", GoToRemote, "/C/docs/x.pdf"},
        {R"(\\one\share)", R"(\\two\share\a)", Uri, "file://///two/share/a"},
        {"https://h/a/", "http://h/a/x", Uri, "http://h/a/x"},
        {"https://h/a/", "https://h:8/a/x", Uri, "https://h:8/a/x"},
        {"https://h/a/", "https://h/a/?q", Uri, "https://h/a/?q"},
        {"https://h/a/", "https://h/", Uri, "https://h/"},
        {"https://h/wiki/", "https://h/wiki/File:X", Uri, "https://h/wiki/File:X"},
        {"https://h/a/", "https://h/a//x", Uri, "https://h/a//x"},
    });
}

}  // namespace
}  // namespace qd
