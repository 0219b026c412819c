#pragma once

#include "support/bytes.h"
#include "support/errors.h"

namespace qd {

// Move all of the bytes through one of the host's files, or end the export with `failure`.
void ReadFileAll(HANDLE file, MutableBytes buffer, Result failure);
void WriteFileAll(HANDLE file, Bytes data, Result failure);

}  // namespace qd
