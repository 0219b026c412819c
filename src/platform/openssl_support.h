#pragma once

#include <openssl/crypto.h>
#include <openssl/err.h>

#include <cstdint>
#include <new>
#include <span>
#include <string>

#include "platform/owned.h"

// For the platform layer's own files that call OpenSSL.
namespace qd::platform {

// OpenSSL's error queue belongs to the thread, and so to the host, which would take our errors for its own.
// This drops whatever is queued during its lifetime.
class ErrorQueueScope {
public:
    ErrorQueueScope() { ERR_set_mark(); }
    ~ErrorQueueScope() { ERR_pop_to_mark(); }

    ErrorQueueScope(const ErrorQueueScope&) = delete;
    ErrorQueueScope& operator=(const ErrorQueueScope&) = delete;
};

// `encode` is the object's i2d function, which fails on a complete object only for lack of memory.
template <typename T>
std::string ToDer(const T& object, int (*encode)(const T*, unsigned char**)) {
    const int size = encode(&object, nullptr);
    if (size <= 0) {
        throw std::bad_alloc();
    }
    std::string der(static_cast<size_t>(size), '\0');
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (encode(&object, &out) != size) {
        throw std::bad_alloc();
    }
    return der;
}

// `decode` is the type's d2i function. The caller owns the result, which is null for bytes of another kind.
template <typename T>
T* FromDer(std::span<const uint8_t> der, T* (*decode)(T**, const unsigned char**, long)) {
    const unsigned char* in = der.data();
    return der.empty() ? nullptr : decode(nullptr, &in, static_cast<long>(der.size()));
}

}  // namespace qd::platform
