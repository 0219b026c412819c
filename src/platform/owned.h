#pragma once

#include <memory>

namespace qd::platform {

template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

// Owns an object or a handle that `Free` releases.
template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace qd::platform
