#pragma once

#include <memory>

#include "document/struct_tree.h"
#include "qd/records.h"

namespace qd {

// Lays out the sections, tables, objects and text frames of the host's description. Ends the export with
// Result::Failure when any of it cannot be read, a cell names no table, or frames or tables nest more than 512 deep.
std::unique_ptr<StructTree> BuildStructureTree(const StructureDescription* description);

}  // namespace qd
