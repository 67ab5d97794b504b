#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

// Spins its object about its own axes at a fixed rate: `direction` of 1 on an axis turns
// 35 degrees per game second about that axis.
class KvRotate : public engine::Behaviour {
public:
    static constexpr float kDegreesPerUnit = 35.0f;

    engine::Vec3 direction{0.0f};

    engine::Ref<engine::Transform> thisT; // runtime

    static void describe(engine::Schema<KvRotate>& s);

protected:
    void onCreate() override;
    void onUpdate() override;
};
