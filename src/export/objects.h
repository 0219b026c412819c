#pragma once

#include <cstdint>
#include <vector>

namespace qd {

// 0 stands for no object.
using ObjectNumber = uint32_t;

struct ObjectTable {
    ObjectNumber Count() const { return static_cast<ObjectNumber>(offsets.size() - 1); }
    bool IsWritten(ObjectNumber object) const { return offsets.at(object) != 0; }

    // By object number. 0 for a number that is reserved and not yet written.
    std::vector<uint32_t> offsets = {0};
    // The object being written, whose key encrypts its strings and its stream.
    ObjectNumber current = 0;

    // The objects that the whole document shares.
    ObjectNumber extGState = 0;
    ObjectNumber colorSpace = 0;
    ObjectNumber pageTree = 0;
    ObjectNumber acroForm = 0;
    ObjectNumber catalog = 0;
    ObjectNumber info = 0;
    ObjectNumber encrypt = 0;
    // Where the latest cross-reference section begins.
    uint32_t xrefOffset = 0;
};

}  // namespace qd
