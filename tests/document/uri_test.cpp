#include "document/uri.h"

#include <gtest/gtest.h>

#include "document/percent_encoding.h"
#include "support/text.h"

namespace qd {
namespace {

using enum UriType;

UriComponents Parse(std::u16string text, UriRole role = UriRole::Reference) {
    return ParseUri(text, role);
}

struct Parsed {
    std::string_view text;
    UriType type;
    std::string_view normalized;
};

void ExpectParsed(UriRole role, std::initializer_list<Parsed> rows) {
    for (const Parsed& row : rows) {
        std::u16string text = Widen(row.text);
        EXPECT_EQ(ParseUri(text, role).type, row.type) << row.text;
        EXPECT_EQ(Narrow(text), row.normalized);
    }
}

TEST(Uri, NormalizesEachFormOfReference) {
    const std::initializer_list<Parsed> rows = {
        {"", Invalid, ""},
        {"#", Invalid, ""},
        {R"(C:dir\file#a\b)", DrivePath, R"(C:/dir/file#a\b)"},
        {"C:", DrivePath, "C:/"},
        {R"(\\server\share\f.pdf)", UncPath, "//server/share/f.pdf"},
        {R"(\\?\C:\x)", Invalid, R"(\\?\C:\x)"},
        {R"(\\\x)", Invalid, R"(\\\x)"},
        {R"(\\)", Invalid, R"(\\)"},
        {"//server/share", Relative, "//server/share"},
        {R"(..\a b:c)", Relative, "../a b:c"},
        {"#top", Relative, "#top"},
        {R"(HTTP://h\A?q\r)", Absolute, R"(HTTP://h/A?q\r)"},
        {"http://host/a?#", Absolute, "http://host/a"},
        {"mailto:x", Absolute, "mailto:x"},
        {"file://localhost/C|/x.pdf", Absolute, "file:///C:/x.pdf"},
        {R"(FILE:\:c:x)", Absolute, "FILE:///c:/x"},
        {"file://server/share/x", Absolute, "file://///server/share/x"},
        {"file://localhost2/share", Absolute, "file://///localhost2/share"},
        {"file:///etc/x", Absolute, "file://///etc/x"},
    };
    ExpectParsed(UriRole::Reference, rows);
}

TEST(Uri, ABaseIsAnAbsoluteFolder) {
    const std::initializer_list<Parsed> rows = {
        {R"(C:\docs\file.doc)", DrivePath, "C:/docs/file.doc/"},
        {"https://h/a?q#f", Absolute, "https://h/a/"},
        {"https://h", Absolute, "https://h"},
        {"mailto:x", Invalid, "mailto:x"},
        {"docs/", Invalid, "docs/"},
    };
    ExpectParsed(UriRole::Base, rows);
}

TEST(Uri, SplitsAWebAddress) {
    const UriComponents uri = Parse(u"HTTPS://me:secret@example.org:8443/a/b?x=1?#f#g");
    EXPECT_EQ(uri.scheme, UriScheme::Https);
    EXPECT_EQ(uri.host, u"example.org");
    EXPECT_EQ(uri.port, 8443);
    EXPECT_EQ(uri.path, u"/a/b");
    EXPECT_EQ(uri.query, u"x=1?");
    EXPECT_EQ(uri.fragment, u"f#g");
    EXPECT_EQ(Parse(u"http://me:1@example.org").port, std::nullopt);
    EXPECT_EQ(Parse(u"httpx://example.org").scheme, UriScheme::Other);
}

TEST(Uri, ResolvesReferencesAgainstABase) {
    const struct {
        std::string_view base, reference, result;
    } rows[] = {
        {"http://h/a/b/?q#f", "../x?r#g", "http://h/a/x?r#g"},
        {"http://h/a/b/", "./c/./../d/..", "http://h/a/b/"},
        {"http://h/a/", "../../../x/.", "http://h/../../x/"},
        {"http://h/a/", "/x", "http://h/x"},
        {"http://h/a/", "//other/x", "http://other/x"},
        {"http://h", "x", "http://h/x"},
        {"http://h/a/", "", ""},
        {"http://h/a/", "mailto:x", "mailto:x"},
        {"http://h/a/", "file:///C:/a%20b.pdf", R"(C:\a b.pdf)"},
        {"http://h/a/", "file://server/share/x", R"(\\server\share\x)"},
        {R"(C:\docs)", "sub/x.pdf", R"(C:\docs\sub\x.pdf)"},
        {R"(\\server\share)", "x", R"(\\server\share\x)"},
        {"file:///C:/docs", "x", "file:///C:/docs/x"},
        {"", "sub/x", R"(sub\x)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Narrow(ResolveUri(Widen(row.reference), Parse(Widen(row.base), UriRole::Base))), row.result);
    }
}

TEST(PercentEncoding, EscapesWhatAUriCannotHoldAndNothingTwice) {
    EXPECT_EQ(PercentEncode("a b%41"), "a%20b%2541");
    EXPECT_EQ(ToUriString(u"a b%41%4"), "a%20b%41%254");
    EXPECT_EQ(ToUriString(u"/ä?<\"{|}>=(1)&[~]"), "/%C3%A4?%3C%22%7B%7C%7D%3E=(1)&[~]");
    EXPECT_EQ(ToUriString(u"a%20{b}"), "a%20{b}");
    const std::u16string unpaired = u"/a" + std::u16string(1, 0xD800) + u"b" + std::u16string(1, 0xDC00) + u"?%41😀";
    EXPECT_EQ(ToUriString(unpaired), "/a%EF%BF%BDb%EF%BF%BD?%41%F0%9F%98%80");
    EXPECT_EQ(PercentDecode(u"%41%e4%4g%4"), u"Aä%4g%4");
}

}  // namespace
}  // namespace qd
