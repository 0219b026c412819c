#pragma once

#include "document/attachment_list.h"
#include "export/objects.h"
#include "support/global_memory_block.h"

namespace qd {

struct Attachments {
    // The host's list stays locked, since the records point into it.
    GlobalMemoryBlock list;
    std::vector<EmbeddedFileRecord> records;

    // Once they are written.
    ObjectNumber nameTree;
    std::vector<ObjectNumber> fileSpecifications;
};

}  // namespace qd
