#pragma once
// Marker: the object is re-enabled and restored at each stage restart instead of being
// destroyed for good.
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

namespace shmup {

class PermamentElementOnMap : public engine::Behaviour {
public:
    static void describe(engine::Schema<PermamentElementOnMap>& s);

protected:
    void onStart() override;
};

} // namespace shmup
