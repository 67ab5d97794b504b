#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"

// An explosion push: every rigid body whose own object carries a collision shape inside a
// sphere of `explodeRange` around this object (on the layers of `layerMask`) gets an
// explosion force of `explodePower` from here, once per such shape. With `atStart` it goes
// off each time its object is enabled; Explode can also be called by name.
class KvExplodion : public engine::Behaviour {
public:
    float explodeRange = 0.0f;
    float explodePower = 0.0f;
    engine::LayerMask layerMask;
    bool atStart = false;

    void Explode();

    static void describe(engine::Schema<KvExplodion>& s);

protected:
    void onEnable() override;
};
