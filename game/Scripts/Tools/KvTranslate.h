#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

// Drifts its object along its own axes: `speedAndDir` is the distance per game second along
// each of them (rotation only; scale does not stretch the drift).
class KvTranslate : public engine::Behaviour {
public:
    engine::Vec3 speedAndDir{0.0f};

    engine::Ref<engine::Transform> thisT; // runtime

    static void describe(engine::Schema<KvTranslate>& s);

protected:
    void onCreate() override;
    void onUpdate() override;
};
