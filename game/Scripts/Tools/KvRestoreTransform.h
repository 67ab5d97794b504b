#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

// Remembers its object's pose within its parent when the object is created and puts it back
// every time the object is disabled, so a pooled copy starts each life in its original pose.
class KvRestoreTransform : public engine::Behaviour {
public:
    engine::Vec3 pos{0.0f};                   // runtime
    engine::Quat rot{1.0f, 0.0f, 0.0f, 0.0f}; // runtime
    engine::Ref<engine::Transform> selfT;     // runtime

protected:
    void onCreate() override;
    void onDisable() override;
};
