#pragma once

#include <utility>

#include "support/byte_reader.h"
#include "support/errors.h"

namespace qd {

// Takes the pieces of a host's packed list one after another. A piece that reaches past the list's end ends the export
// with the result given.
class RecordCursor {
public:
    RecordCursor(const ByteReader& list, Result overrun) : rest_(list), overrun_(overrun) {}

    const ByteReader& Rest() const { return rest_; }

    ByteReader Take(size_t size) {
        if (!rest_.Has(0, size)) {
            ThrowError(overrun_);
        }
        return std::exchange(rest_, rest_.From(size)).Sub(0, size);
    }

    template <typename Packed>
    Packed TakeRecord() {
        return Take(sizeof(Packed)).template Record<Packed>(0);
    }

private:
    ByteReader rest_;
    Result overrun_;
};

}  // namespace qd
