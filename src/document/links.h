#pragma once

#include <map>
#include <optional>
#include <string>

#include "document/link_target.h"
#include "document/struct_position.h"
#include "support/geometry.h"

namespace qd {

class PDFStructElem;

enum class LinkType { Unknown, External, Internal };

// One clickable area. A link has one for each run of its text.
struct LinkRecord {
    LinkTarget target;
    std::u16string description;
    TwipRect area;  // With y upwards.

    // A tagged export gives out both when the run is drawn, since the structure refers to the annotation.
    ObjectNumber annotation;
    ParentTreeKey structParent = 0;
};

struct LinkState {
    // The folder or address that targets are made relative to.
    UriComponents base;

    bool insideLink = false;
    // The link whose text is being drawn, unless it leads nowhere. It has no area itself.
    std::optional<LinkRecord> open;
    // The Link element that holds the marked content of the run being drawn.
    PDFStructElem* runElement = nullptr;

    // By target: the links to one file share its file specification.
    std::map<std::u16string, ObjectNumber> fileSpecifications;
};

}  // namespace qd
