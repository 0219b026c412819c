#pragma once

#include <cstdint>
#include <vector>

#include "support/errors.h"

namespace qd {

class ObjectBlock;
struct ObjectTable;

// The number of an object in the file, or none. Only the object table gives one out and tells its value, and only the
// exporter's writers put one into the file; there is no arithmetic on it, so a reference cannot point past what was
// reserved.
class ObjectNumber {
public:
    constexpr ObjectNumber() = default;  // None.

    constexpr explicit operator bool() const { return value_ != 0; }
    constexpr bool operator==(const ObjectNumber&) const = default;
    constexpr bool operator<(const ObjectNumber& other) const { return value_ < other.value_; }

private:
    friend class ObjectBlock;
    friend struct ObjectTable;

    constexpr explicit ObjectNumber(uint32_t value) : value_(value) {}
    constexpr uint32_t Value() const { return value_; }

    uint32_t value_ = 0;
};

// Numbers reserved together, whose objects are written later in any order.
class ObjectBlock {
public:
    ObjectBlock() = default;

    uint32_t Size() const { return size_; }
    ObjectNumber operator[](uint32_t position) const {
        if (position >= size_) {
            ThrowError(Result::Failure);
        }
        return ObjectNumber(first_ + position);
    }

private:
    friend struct ObjectTable;

    ObjectBlock(uint32_t first, uint32_t size) : first_(first), size_(size) {}

    uint32_t first_ = 0;
    uint32_t size_ = 0;
};

// The value of a /StructParent or /StructParents entry, a key in the parent tree.
using ParentTreeKey = uint32_t;

struct ObjectTable {
    uint32_t Count() const { return static_cast<uint32_t>(offsets.size() - 1); }
    // Every number given out so far.
    ObjectBlock All() const { return {1, Count()}; }
    // An empty block for 0.
    ObjectBlock Reserve(uint32_t count) {
        const uint32_t first = Count() + 1;
        offsets.resize(offsets.size() + count);
        return {first, count};
    }
    // Refuses none and a number that this table never gave out, in every build: such a reference would point at
    // nothing, or at another object.
    size_t IndexOf(ObjectNumber object) const {
        if (!object || object.Value() > Count()) {
            ThrowError(Result::Failure);
        }
        return object.Value();
    }
    uint32_t& OffsetOf(ObjectNumber object) { return offsets[IndexOf(object)]; }
    bool IsWritten(ObjectNumber object) const { return offsets[IndexOf(object)] != 0; }

    // By object number. 0 for a number that is reserved and not yet written.
    std::vector<uint32_t> offsets = {0};
    // The object being written, whose key encrypts its strings and its stream.
    ObjectNumber current;

    // The objects that the whole document shares.
    ObjectNumber extGState;
    ObjectNumber colorSpace;
    ObjectNumber pageTree;
    ObjectNumber acroForm;
    ObjectNumber catalog;
    ObjectNumber info;
    ObjectNumber encrypt;
    // Where the latest cross-reference section begins.
    uint32_t xrefOffset = 0;
};

}  // namespace qd
