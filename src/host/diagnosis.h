#pragma once

#include <cstdint>
#include <string>

#include "host/command_line.h"
#include "host/packed_structure.h"

namespace qd::host {

// The line that says why an export ended with `result`, naming the input at fault where qdpdf can tell which it is
// and no other. `page` is the page that the filter asked for last, or 0 for none; `structure` may be null.
std::string ExplainFailure(int result, const Command& command, const PackedStructure* structure, uint32_t page);

}  // namespace qd::host
