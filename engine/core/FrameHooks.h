#pragma once
#include <type_traits>

#include "engine/core/Behaviour.h"

namespace engine {

// The per-frame hooks a behaviour type overrides, so that the world walks only the
// behaviours that have each one.
enum FrameHook : unsigned {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kAllFrameHooks = kHookUpdate | kHookLateUpdate | kHookFixedUpdate,
};

namespace detail {

// Seen from a class derived from T, a hook T does not override is still Behaviour's own.
// A hook T overrides privately cannot be seen and counts as overridden, as does every hook
// of a final type, which cannot be derived from.
template <typename T>
struct FrameHookProbe : T {
    template <typename Member>
    static constexpr bool own(Member) {
        return !std::is_same_v<Member, void (Behaviour::*)()>;
    }
    static constexpr unsigned hooks() {
        unsigned out = 0;
        if constexpr (requires { &FrameHookProbe::onUpdate; }) {
            if (own(&FrameHookProbe::onUpdate)) out |= kHookUpdate;
        } else {
            out |= kHookUpdate;
        }
        if constexpr (requires { &FrameHookProbe::onLateUpdate; }) {
            if (own(&FrameHookProbe::onLateUpdate)) out |= kHookLateUpdate;
        } else {
            out |= kHookLateUpdate;
        }
        if constexpr (requires { &FrameHookProbe::onFixedUpdate; }) {
            if (own(&FrameHookProbe::onFixedUpdate)) out |= kHookFixedUpdate;
        } else {
            out |= kHookFixedUpdate;
        }
        return out;
    }
};

} // namespace detail

template <typename T>
constexpr unsigned frameHooksOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>)
        return 0;
    else if constexpr (std::is_final_v<T>)
        return kAllFrameHooks;
    else
        return detail::FrameHookProbe<T>::hooks();
}

} // namespace engine
