#include "document/link_target.h"

#include "support/text.h"

namespace qd {
namespace {

// The scheme and the authority, or the drive, or the server.
bool HaveSameRoot(const UriComponents& a, const UriComponents& b) {
    return a.type == b.type && EqualsNoCaseW(a.schemeText, b.schemeText) &&
           a.authority.has_value() == b.authority.has_value() &&
           EqualsNoCaseW(a.authority.value_or(u""), b.authority.value_or(u""));
}

// The way from a folder to a path. Both are absolute.
std::u16string PathFrom(std::u16string_view folder, std::u16string_view path, bool ignoreCase) {
    const auto fold = [ignoreCase](char16_t c) { return ignoreCase ? ToLower(c) : c; };
    const auto difference = std::ranges::mismatch(folder, path, {}, fold, fold).in1;
    const size_t shared = std::u16string_view(folder.begin(), difference).rfind(u'/') + 1;
    std::u16string way;
    for (auto levels = std::ranges::count(folder.substr(shared), u'/'); levels > 0; --levels) {
        way += u"../";
    }
    return way.append(path.substr(shared));
}

// "a:b" would be taken for a scheme, and "/a" for a path from the root.
bool ReadsAsRelativePath(std::u16string path) {
    return ParseUri(path).type == UriType::Relative && !path.starts_with(u'/');
}

UriComponents MakeRelative(UriComponents target, const UriComponents& base) {
    const UriComponents folder = FileUriToPath(base);
    if (target.opaque || target.path.size() <= 1 || !HaveSameRoot(target, folder)) {
        return target;
    }
    std::u16string way = PathFrom(folder.path.empty() ? u"/" : folder.path, target.path, base.IsWindowsPath());
    if (!ReadsAsRelativePath(way)) {
        return target;
    }
    return {.type = UriType::Relative, .path = std::move(way), .query = target.query, .fragment = target.fragment};
}

bool IsPdfFile(std::u16string_view path) {
    constexpr std::u16string_view kExtension = u".pdf";
    return path.size() > kExtension.size() && EqualsNoCaseW(path.substr(path.size() - kExtension.size()), kExtension);
}

LinkTarget MakeFileTarget(std::u16string_view text, const UriComponents& uri) {
    LinkTarget target = {.action = LinkAction::Launch, .text = std::u16string(TakeUntil(text, u'#'))};
    if (IsPdfFile(target.text)) {
        target.action = LinkAction::GoToRemote;
        target.destination = uri.fragment;
    }
    std::erase(target.text, u':');
    // The first component of an absolute file specification is the drive, and an empty one means the current drive.
    if (uri.type == UriType::DrivePath || (!uri.authority && uri.path.starts_with(u'/'))) {
        target.text.insert(0, u"/");
    }
    return target;
}

}  // namespace

std::u16string ResolveLinkTarget(std::u16string target, const UriComponents& base) {
    UriComponents uri = FileUriToPath(ParseUri(target));
    if (uri.type == UriType::Invalid) {
        return {};
    }
    uri = MakeRelative(std::move(uri), base);
    std::u16string text = ComposeUri(uri);
    if (uri.IsWindowsPath() || (uri.type == UriType::Relative && base.type != UriType::Absolute)) {
        std::replace(text.begin(), std::ranges::find(text, u'#'), u'/', u'\\');
    }
    return text;
}

std::optional<LinkTarget> MakeExternalTarget(std::u16string_view target, const UriComponents& base) {
    std::u16string text = ResolveLinkTarget(std::u16string(target), base);
    const UriComponents uri = ParseUri(text);
    if (uri.type == UriType::Invalid) {
        return std::nullopt;
    }
    if (uri.type == UriType::UncPath) {
        return LinkTarget{.action = LinkAction::Uri, .text = u"file:///" + text};
    }
    if (uri.type == UriType::Absolute || (uri.type == UriType::Relative && base.IsWebAddress())) {
        return LinkTarget{.action = LinkAction::Uri, .text = std::move(text)};
    }
    return MakeFileTarget(text, uri);
}

}  // namespace qd
