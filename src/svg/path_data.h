#pragma once

#include <string>
#include <string_view>

#include "svg/matrix.h"

namespace qd {

// The d attribute of a path as PDF path operators. A segment that is one number short draws nothing; one that lacks
// more, or a move with an odd count, ends the export. Path data that does not begin with a move draws nothing.
std::string PathDataToPDFPathW(std::u16string_view data, const Matrix& matrix);

}  // namespace qd
