#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Stravane {

class particlePaster;

// Has a paster mark its object while the object is on screen.
class examplePaster : public engine::Behaviour {
public:
    engine::Ref<particlePaster> paster;

    static void describe(engine::Schema<examplePaster>& s);
    void onBecameVisible() override;
    void onBecameInvisible() override;

protected:
    void onDisable() override;
};

} // namespace Stravane
