#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/struct_position.h"
#include "export/objects.h"
#include "support/geometry.h"

namespace qd {

inline constexpr std::string_view kMainSignatureName = "Signature1";

// A visible place for a signature, drawn by a page.
struct SignatureField {
    TwipRect bounds;
    size_t pageIndex = 0;
    std::u16string name;         // As the page gives it, and as requests ask for it.
    std::u16string information;  // Name, location, contact and reason, each ended by a tab.
    std::optional<ParentTreeKey> structParent;
    // What was drawn in the field, as positions in the document's image list.
    std::vector<size_t> pictures;

    // Settled when the widget is first written. A tagged document needs the widget's number earlier.
    std::u16string uniqueName;
    ObjectNumber widget;
    ObjectNumber normalAppearance;
};

struct SignatureFields {
    std::vector<SignatureField> records;
    // While the last field's group is open, pictures go into its appearance instead of onto the page.
    bool recording = false;
};

}  // namespace qd
