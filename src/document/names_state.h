#pragma once

#include <map>
#include <string>
#include <vector>

#include "export/objects.h"
#include "support/geometry.h"

namespace qd {

struct Destination {
    ObjectNumber page;
    TwipPoint point;  // With y upwards.
};

// What the document's name dictionary lists, apart from the attachments.
struct NamesState {
    std::map<std::u16string, Destination> destinations;
    std::vector<std::u16string> scripts;

    // Once it is written, if there was anything to list.
    ObjectNumber dictionary;
};

}  // namespace qd
