#pragma once
#include <cstring>
#include <memory>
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
        l.call = [](const Listener& self, Args... args) {
            void (C::*m)(Args...);
            std::memcpy(&m, self.key.method, sizeof m);
            (static_cast<R*>(const_cast<void*>(self.key.receiver))->*m)(args...);
        };
        listeners_.push_back(l);
    }
    void add(void (*function)(Args...)) {
        Listener l;
        l.key = keyOf(static_cast<void*>(nullptr), function);
        l.call = [](const Listener& self, Args... args) {
            void (*f)(Args...);
            std::memcpy(&f, self.key.method, sizeof f);
            f(args...);
        };
        listeners_.push_back(l);
    }
    template <typename R, typename C>
    void remove(R* receiver, void (C::*method)(Args...)) {
        removeKey(keyOf(receiver, method));
    }
    void remove(void (*function)(Args...)) { removeKey(keyOf(static_cast<void*>(nullptr), function)); }

    void raise(Args... args) const {
        // The snapshot goes into kept storage, one list per nesting depth (a listener may
        // raise again), so raising takes nothing from the heap.
        if (depth_ == snapshots_.size()) snapshots_.push_back(std::make_unique<std::vector<Listener>>());
        std::vector<Listener>& snapshot = *snapshots_[depth_++];
        snapshot = listeners_;
        struct Leave {
            const Notification& n;
            ~Leave() { --n.depth_; }
        } leave{*this};
        for (const Listener& l : snapshot) {
            if (l.weak && !HandleTable::alive(l.receiver)) continue;
            l.call(l, args...);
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
    // Plain data, so that taking a snapshot copies no callables.
    struct Listener {
        Key key;
        Handle receiver;
        bool weak = false;
        void (*call)(const Listener& self, Args... args) = nullptr;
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
    mutable std::vector<std::unique_ptr<std::vector<Listener>>> snapshots_;
    mutable std::size_t depth_ = 0;
};

} // namespace engine
