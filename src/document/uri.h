#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Link targets, attachment paths and addresses as Windows programs write them. They are text only: nothing here looks
// at a file system.
namespace qd {

enum class UriType {
    Invalid,    // Empty or not accepted.
    DrivePath,  // C:\dir\file
    UncPath,    // \\server\share\file
    Absolute,   // With a scheme.
    Relative,
};

enum class UriScheme { Other, File, Http, Https };

// What a file URI names: "file:///C:/dir" or "file://///server/share".
enum class FileForm { None, Drive, Unc };

// A base names a folder: it must be absolute, loses its query and fragment, and its path ends with a slash.
enum class UriRole { Reference, Base };

struct UriComponents {
    bool IsWindowsPath() const { return type == UriType::DrivePath || type == UriType::UncPath; }
    bool IsWebAddress() const { return type == UriType::Absolute && scheme != UriScheme::File; }

    UriType type = UriType::Invalid;
    UriScheme scheme = UriScheme::Other;
    FileForm fileForm = FileForm::None;
    bool opaque = false;  // No slash follows the scheme, as in "mailto:".

    // Without their delimiters. Those that are absent are empty, but an authority can be both present and empty.
    std::u16string schemeText;  // As it was written. A drive path has its letter here.
    std::optional<std::u16string> authority;
    std::u16string path;  // With the slash that makes it absolute.
    std::u16string query;
    std::u16string fragment;

    // Of a web address: the authority without the user information and the port, and the port, unchecked.
    std::u16string host;
    std::optional<int32_t> port;
};

// Normalises the text in place: backslashes before the query become slashes, an empty query or fragment goes, and file
// URIs take one of their two forms.
UriComponents ParseUri(std::u16string& text, UriRole role = UriRole::Reference);

// The text that the components make up.
std::u16string ComposeUri(const UriComponents& uri);

// The drive or UNC path that a file URI stands for. Anything else comes back as it is.
UriComponents FileUriToPath(UriComponents uri);

// Combines a reference with a base in the manner of RFC 3986, 5.2. Files come out as Windows paths, and a reference
// that is not accepted as an empty text.
std::u16string ResolveUri(std::u16string reference, const UriComponents& base);

// For an absolute path. Segments that would climb above the root stay.
std::u16string RemoveDotSegments(std::u16string_view path);

}  // namespace qd
