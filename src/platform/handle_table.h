#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace qd::platform {

// No value is given out twice, so a stale handle, or one of another kind, never finds an object.
inline uintptr_t NextHandleValue() {
    static std::atomic<uintptr_t> next = 0x10000;
    return next.fetch_add(sizeof(void*));
}

// The objects behind one kind of opaque handle. Safe on several threads.
template <typename Handle, typename Object>
class HandleTable {
public:
    // Makes an object from the arguments. Null when memory is exhausted.
    template <typename... Arguments>
    Handle Add(Arguments&&... arguments) {
        try {
            auto object = std::make_shared<Object>(std::forward<Arguments>(arguments)...);
            const auto handle = reinterpret_cast<Handle>(NextHandleValue());
            const std::scoped_lock lock(mutex_);
            objects_.emplace(handle, std::move(object));
            return handle;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    std::shared_ptr<Object> Find(Handle handle) const {
        const std::scoped_lock lock(mutex_);
        const auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : found->second;
    }

    // What `read` gives for the object, or for null when there is none, without taking a reference to the object.
    // `read` runs under the table's lock: it must be short, and must not use the table.
    template <typename Read>
    auto Visit(Handle handle, Read read) const {
        const std::scoped_lock lock(mutex_);
        const auto found = objects_.find(handle);
        return read(found == objects_.end() ? nullptr : found->second.get());
    }

    // Ends the handle and returns its object, if it had one.
    std::shared_ptr<Object> Remove(Handle handle) {
        const std::scoped_lock lock(mutex_);
        auto node = objects_.extract(handle);
        return node ? std::move(node.mapped()) : nullptr;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<Handle, std::shared_ptr<Object>> objects_;
};

}  // namespace qd::platform
