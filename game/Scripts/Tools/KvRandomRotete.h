#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

// Tumbles its object about its own axes at rates drawn once per created object, each axis
// between its `minDir` and `maxDir` (degrees per game second, ends included). A pooled copy
// keeps its rates through every reuse.
class KvRandomRotete : public engine::Behaviour {
public:
    engine::Vec3 minDir{0.0f};
    engine::Vec3 maxDir{0.0f};

    engine::Vec3 rotDir{0.0f};            // runtime: the chosen rates
    engine::Ref<engine::Transform> selfT; // runtime

    static void describe(engine::Schema<KvRandomRotete>& s);

protected:
    void onCreate() override;
    void onUpdate() override;
};
