/*
 * Splits link texts, paths and addresses into components and joins them again in a normal form.
 * ParseUri cuts off the fragment, lets ParseWithoutFragment choose between drive path, UNC path,
 * absolute and relative form, and rewrites the text through ComposeUri. ResolveUri builds on this:
 * it turns file URIs into Windows paths and completes relative references from a base. The
 * components hold forward slashes in their paths, and backslashes return only at the end of
 * ResolveUri.
 */
#include "document/uri.h"

#include <vector>

#include "document/percent_encoding.h"
#include "support/numbers.h"
#include "support/text.h"

namespace qd {
namespace {

constexpr size_t kNone = std::u16string_view::npos;
constexpr std::u16string_view kSlashes = u"/\\";
constexpr std::u16string_view kDriveMarks = u":|";

bool StartsWithOneOf(std::u16string_view text, std::u16string_view set) {
    return !text.empty() && set.find(text.front()) != kNone;
}

bool StartsWithDrive(std::u16string_view text, std::u16string_view marks) {
    return !text.empty() && IsLetter(text.front()) && StartsWithOneOf(text.substr(1), marks);
}

std::u16string WithSlashes(std::u16string_view text) {
    std::u16string result(text);
    ReplaceChar(result, u'\\', u'/');
    return result;
}

// What follows a drive's colon, as an absolute path.
std::u16string RootedPath(std::u16string_view text) {
    // An empty rest gives "/", and "dir\file" gives "/dir/file", so "C:dir" is treated like
    // "C:\dir".
    return (StartsWithOneOf(text, kSlashes) ? u"" : u"/") + WithSlashes(text);
}

// The length of the scheme that the text begins with, or 0.
size_t SchemeLength(std::u16string_view text) {
    const std::u16string_view name = text.substr(0, text.find(u':'));
    const auto isSchemeChar = [](char16_t c) { return IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; };
    // Without a colon the name is the whole text, and the size test fails. That test also guards
    // front() against an empty text.
    const bool valid = name.size() < text.size() && IsLetter(text.front()) && std::ranges::all_of(name, isSchemeChar);
    return valid ? name.size() : 0;
}

UriScheme FindScheme(std::u16string_view name) {
    constexpr std::pair<std::u16string_view, UriScheme> kSchemes[] = {
        {u"file", UriScheme::File}, {u"http", UriScheme::Http}, {u"https", UriScheme::Https}};
    for (const auto& [known, scheme] : kSchemes) {
        if (EqualsNoCaseW(name, known)) {
            return scheme;
        }
    }
    return UriScheme::Other;
}

// Sets the authority and the path from a text in which `separator` ends the authority.
void SplitAuthority(std::u16string_view text, char16_t separator, UriComponents& uri) {
    // Without a separator the whole text is the authority and the path stays empty. Otherwise the
    // path keeps the separator: "server\share" gives "server" and "/share".
    const size_t end = std::min(text.find(separator), text.size());
    uri.authority = WithSlashes(text.substr(0, end));
    uri.path = WithSlashes(text.substr(end));
}

void SplitHierarchy(std::u16string_view text, UriComponents& uri) {
    if (text.starts_with(u"//")) {
        SplitAuthority(text.substr(2), u'/', uri);
    } else {
        // The authority stays unset here, which ResolveUriReference tells apart from one that is
        // present but empty.
        uri.path = text;
    }
}

void SplitHostAndPort(std::u16string_view authority, UriComponents& uri) {
    // Without an "@", find returns npos, and adding 1 wraps to 0, so nothing is removed.
    // "me@host:8080" leaves "host:8080", which splits into host "host" and port 8080.
    authority.remove_prefix(authority.find(u'@') + 1);
    uri.host = TakeUntil(authority, u':');
    if (!authority.empty() && IsDigit(authority.front())) {
        // Digits that cannot be parsed give the largest value, so that such a port does not pass
        // for an absent one.
        uri.port = TryParseInt(authority).value_or(std::numeric_limits<int32_t>::max());
    }
}

// Skips what may stand between "file:" and the drive or the server.
std::u16string_view SkipToFileRoot(std::u16string_view text) {
    constexpr std::u16string_view kFiller = u"/\\:|";
    constexpr std::u16string_view kLocalHost = u"localhost";
    text = TrimLeft(text, kFiller);
    // The name has to fill the whole segment, so a server whose name merely begins with
    // "localhost" is kept. "//localhost/C|/dir" comes out as "C|/dir".
    const bool local = EqualsNoCaseW(text.substr(0, text.find_first_of(kFiller)), kLocalHost);
    return local ? TrimLeft(text.substr(kLocalHost.size()), kFiller) : text;
}

void ParseFileLocation(std::u16string_view text, UriComponents& uri) {
    const std::u16string_view location = SkipToFileRoot(text);
    uri.authority.emplace();
    if (StartsWithDrive(location, kDriveMarks)) {
        uri.fileForm = FileForm::Drive;
        uri.path = std::u16string{u'/', location.front(), u':'} + RootedPath(location.substr(2));
    } else {
        uri.fileForm = FileForm::Unc;
        uri.path = u"///" + WithSlashes(location);
    }
}

UriComponents ParseDrivePath(std::u16string_view text) {
    // Needs a text that begins with a letter and a drive mark. The letter serves as scheme text,
    // so ComposeUri puts the "C:" back in front.
    return {.type = UriType::DrivePath, .schemeText = {text.front()}, .path = RootedPath(text.substr(2))};
}

// `text` follows the two backslashes. A third one, or the "?" of a device path, is not accepted.
UriComponents ParseUncPath(std::u16string_view text) {
    UriComponents uri;
    if (!text.empty() && !StartsWithOneOf(text, u"\\?")) {
        uri.type = UriType::UncPath;
        SplitAuthority(text, u'\\', uri);
    }
    return uri;
}

UriComponents ParseAbsolute(std::u16string_view scheme, std::u16string_view rest) {
    UriComponents uri = {.type = UriType::Absolute, .scheme = FindScheme(scheme), .schemeText = std::u16string(scheme)};
    const std::u16string_view location = TakeUntil(rest, u'?');
    // TakeUntil has moved `rest` past the question mark, so what remains is the query.
    uri.query = rest;
    if (uri.scheme == UriScheme::File) {
        ParseFileLocation(location, uri);
    } else {
        uri.opaque = !location.starts_with(u'/');
        SplitHierarchy(WithSlashes(location), uri);
        SplitHostAndPort(uri.authority.value_or(u""), uri);
    }
    return uri;
}

UriComponents ParseRelative(std::u16string_view text) {
    UriComponents uri = {.type = UriType::Relative};
    SplitHierarchy(WithSlashes(TakeUntil(text, u'?')), uri);
    uri.query = WithSlashes(text);
    return uri;
}

UriComponents ParseWithoutFragment(std::u16string_view text) {
    // Tested before the scheme, as the "C" of "C:\dir" would otherwise pass for one. A "|" is
    // accepted as a drive mark only after "file:".
    if (StartsWithDrive(text, u":")) {
        return ParseDrivePath(text);
    }
    if (text.starts_with(u"\\\\")) {
        return ParseUncPath(text.substr(2));
    }
    const size_t length = SchemeLength(text);
    // The 1 added to the length skips the colon.
    return length > 0 ? ParseAbsolute(text.substr(0, length), text.substr(length + 1)) : ParseRelative(text);
}

UriComponents AsBase(UriComponents uri) {
    if (uri.type == UriType::Relative || uri.opaque) {
        return {};
    }
    uri.query.clear();
    uri.fragment.clear();
    if (!uri.path.empty() && !uri.path.ends_with(u'/')) {
        uri.path += u'/';
    }
    return uri;
}

UriComponents ResolveUriReference(UriComponents reference, const UriComponents& base) {
    reference.type = base.type;
    reference.schemeText = base.schemeText;
    // A reference with its own authority keeps its path too. One that starts with a slash replaces
    // the base's path, and any other is appended: "../c" on "/a/b/" gives "/a/b/../c" and then
    // "/a/c".
    if (!reference.authority) {
        reference.authority = base.authority;
        if (!reference.path.starts_with(u'/')) {
            reference.path = RemoveDotSegments(RootedPath(base.path) + reference.path);
        }
    }
    return reference;
}

}  // namespace

UriComponents ParseUri(std::u16string& text, UriRole role) {
    if (text.empty() || text == u"#") {
        text.clear();
        return {};
    }
    // This view points into `text`, which must not change until the components have been copied
    // out of it.
    std::u16string_view fragment = text;
    UriComponents uri = ParseWithoutFragment(TakeUntil(fragment, u'#'));
    uri.fragment = fragment;
    if (role == UriRole::Base) {
        uri = AsBase(std::move(uri));
    }
    // A text that is not accepted, here or as a base, is left as it came.
    if (uri.type != UriType::Invalid) {
        text = ComposeUri(uri);
    }
    return uri;
}

std::u16string ComposeUri(const UriComponents& uri) {
    std::u16string text = uri.schemeText.empty() ? u"" : uri.schemeText + u':';
    // Tests for presence, not for content: the empty authority of a file URI still needs its
    // slashes.
    if (uri.authority) {
        text += u"//" + *uri.authority;
    }
    text += uri.path;
    if (!uri.query.empty()) {
        text += u'?' + uri.query;
    }
    if (!uri.fragment.empty()) {
        text += u'#' + uri.fragment;
    }
    return text;
}

UriComponents FileUriToPath(UriComponents uri) {
    if (uri.fileForm == FileForm::None) {
        return uri;
    }
    // "/C:/my%20dir" becomes "C:/my dir". The slashes in front go in both forms, so a UNC location
    // starts with its server.
    const std::u16string location = PercentDecode(TrimLeft(uri.path, u"/"));
    UriComponents path = {.type = UriType::UncPath};
    if (uri.fileForm == FileForm::Drive) {
        path = ParseDrivePath(location);
    } else {
        SplitAuthority(location, u'/', path);
    }
    path.query = std::move(uri.query);
    path.fragment = std::move(uri.fragment);
    return path;
}

std::u16string ResolveUri(std::u16string reference, const UriComponents& base) {
    UriComponents uri = ParseUri(reference);
    if (uri.type == UriType::Invalid) {
        return {};
    }
    if (uri.fileForm != FileForm::None) {
        // A Windows path is plain text, so the fragment is decoded like the path. FileUriToPath
        // does not do this itself.
        uri.fragment = PercentDecode(uri.fragment);
        uri = FileUriToPath(std::move(uri));
    } else if (uri.type == UriType::Relative && base.type != UriType::Invalid) {
        uri = ResolveUriReference(std::move(uri), base);
    }
    std::u16string text = ComposeUri(uri);
    // With the base "C:\docs\", the reference "a/b.pdf" becomes "C:\docs\a\b.pdf". Resolved
    // against a web address it has become absolute by now and keeps its slashes.
    if (uri.type != UriType::Absolute) {
        ReplaceChar(text, u'/', u'\\');
    }
    return text;
}

std::u16string RemoveDotSegments(std::u16string_view path) {
    std::vector<std::u16string_view> kept;
    bool endsInFolder = false;
    while (!path.empty()) {
        // The search starts at 1 to step over the segment's own slash, so "/a/b" splits into "/a"
        // and "/b".
        const std::u16string_view segment = path.substr(0, path.find(u'/', 1));
        path.remove_prefix(segment.size());
        // With nothing left to remove, "/.." is kept, and another after it is kept as well instead
        // of cancelling the first.
        const bool climbs = segment == u"/.." && !kept.empty() && kept.back() != u"/..";
        // The value from the last segment decides: "/a/b/.." and "/a/." both end as "/a/".
        endsInFolder = climbs || segment == u"/.";
        if (climbs) {
            kept.pop_back();
        } else if (!endsInFolder) {
            kept.push_back(segment);
        }
    }
    std::u16string result;
    for (const std::u16string_view segment : kept) {
        result += segment;
    }
    return endsInFolder ? result + u'/' : result;
}

}  // namespace qd
