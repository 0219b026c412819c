#pragma once

#include <optional>
#include <string>

#include "document/uri.h"

namespace qd {

enum class LinkAction {
    Bookmark,  // A place in this document.
    Uri,
    Launch,
    GoToRemote,
};

// Where a link leads.
struct LinkTarget {
    bool operator==(const LinkTarget&) const = default;

    LinkAction action = LinkAction::Bookmark;
    // A bookmark's name, a URI, or a file specification string (ISO 32000-1, 7.11.2).
    std::u16string text;
    // The named destination in another PDF, if there is one.
    std::u16string destination;
};

// Rewrites an external target relative to the base when both have the same root. Files come out as Windows paths, and a
// target that is not accepted as an empty text.
std::u16string ResolveLinkTarget(std::u16string target, const UriComponents& base);

// The action for an external target, or nothing when the target is not accepted.
std::optional<LinkTarget> MakeExternalTarget(std::u16string_view target, const UriComponents& base);

}  // namespace qd
