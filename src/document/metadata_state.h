#pragma once

#include <string>

#include "export/objects.h"

namespace qd {

struct MetadataState {
    // The host's rdf:Description elements in UTF-8, each with a line end.
    std::string customXmp;

    ObjectNumber packet;
    ObjectNumber iccProfile;
};

}  // namespace qd
