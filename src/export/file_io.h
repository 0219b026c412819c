#pragma once

#include "export/support/bytes.h"
#include "export/support/errors.h"

namespace qd {

// Move all of the bytes through one of the host's files, or end the export with `failure`.
void ReadFileAll(HANDLE file, MutableBytes buffer, Result failure);
void WriteFileAll(HANDLE file, Bytes data, Result failure);

}  // namespace qd
