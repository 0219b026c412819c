/*
 * Moves a whole buffer with one ReadFile or WriteFile call, which a shared template takes as its
 * transfer function.
 */
#include "export/file_io.h"

namespace qd {
namespace {

template <typename Transfer, typename Span>
void TransferAll(Transfer transfer, HANDLE file, Span bytes, Result failure) {
    const auto size = static_cast<uint32_t>(bytes.size());
    uint32_t done = 0;
    // A short count is a failure too, such as a read that meets the end of the file early.
    if (!bytes.empty() && (!transfer(file, bytes.data(), size, &done) || done != bytes.size())) {
        ThrowError(failure);
    }
}

}  // namespace

void ReadFileAll(HANDLE file, MutableBytes buffer, Result failure) {
    TransferAll(ReadFile, file, buffer, failure);
}

void WriteFileAll(HANDLE file, Bytes data, Result failure) {
    TransferAll(WriteFile, file, data, failure);
}

}  // namespace qd
