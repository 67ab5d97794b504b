#pragma once
// The muzzle points of one main-fire level or one secondary weapon.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"

namespace shmup {

class PlayerEmitter : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> spawnPoints;

    static void describe(engine::Schema<PlayerEmitter>& s);
};

} // namespace shmup
