#pragma once

#include "document/struct_tree.h"

namespace qd {

// Whether the tagged document holds what PDF/UA-1 asks of its structure and the host alone can give: alternative text
// for every figure (ISO 14289-1, 7.3), and headings that begin with H1 and go down one level at a time, in reading
// order (7.4.2). Without it, the document does not claim PDF/UA.
bool HoldsWhatAccessibilityNeeds(StructTree& tree);

}  // namespace qd
