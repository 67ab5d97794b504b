#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/HandleTable.h"

namespace engine {

// The only way a field names another object, component or asset. It reads as null
// once its target is destroyed, so stale names are skipped instead of followed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) { reset(other.get()); }

    T* get() const { return ptr_ && HandleTable::alive(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset(T* target = nullptr) {
        ptr_ = target;
        handle_ = target ? static_cast<const Handled*>(target)->handle() : Handle{};
    }
    // True when the field was set at some point, even if the target is gone now.
    bool wasSet() const { return handle_.isSet(); }
    Handle handle() const { return handle_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    Handle handle_{};
};

} // namespace engine
