#pragma once
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/HandleTable.h"

namespace engine {

// A multicast notification. Listeners run synchronously in subscription order; the
// same listener may be added twice and then runs twice; removal takes the most recent
// matching entry; raising works on a snapshot, so listeners may subscribe or
// unsubscribe while it runs; a listener whose receiver was destroyed is skipped.
template <typename... Args>
class Notification {
public:
    template <typename R, typename C>
    void add(R* receiver, void (C::*method)(Args...)) {
        Listener l;
        l.key = keyOf(receiver, method);
        if constexpr (std::is_base_of_v<Handled, R>) {
            l.receiver = static_cast<const Handled*>(receiver)->handle();
            l.weak = true;
        }
        l.call = [receiver, method](Args... args) { (receiver->*method)(args...); };
        listeners_.push_back(std::move(l));
    }
    void add(void (*function)(Args...)) {
        Listener l;
        l.key = keyOf(static_cast<void*>(nullptr), function);
        l.call = function;
        listeners_.push_back(std::move(l));
    }
    template <typename R, typename C>
    void remove(R* receiver, void (C::*method)(Args...)) {
        removeKey(keyOf(receiver, method));
    }
    void remove(void (*function)(Args...)) { removeKey(keyOf(static_cast<void*>(nullptr), function)); }

    void raise(Args... args) const {
        auto snapshot = listeners_;
        for (const auto& l : snapshot) {
            if (l.weak && !HandleTable::alive(l.receiver)) continue;
            l.call(args...);
        }
    }
    std::size_t size() const { return listeners_.size(); }
    void clear() { listeners_.clear(); }

private:
    struct Key {
        const void* receiver = nullptr;
        unsigned char method[2 * sizeof(void*)]{};
        bool operator==(const Key& o) const {
            return receiver == o.receiver && std::memcmp(method, o.method, sizeof method) == 0;
        }
    };
    struct Listener {
        Key key;
        Handle receiver;
        bool weak = false;
        std::function<void(Args...)> call;
    };

    template <typename R, typename M>
    static Key keyOf(R* receiver, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method));
        Key k;
        k.receiver = receiver;
        std::memcpy(k.method, &method, sizeof(M));
        return k;
    }
    void removeKey(const Key& key) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (it->key == key) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Listener> listeners_;
};

} // namespace engine
