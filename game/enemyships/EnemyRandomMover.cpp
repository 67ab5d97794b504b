/*
 * Records the start position, then sets an absolute position from it every update, so movement by
 * other code is overwritten rather than added.
 */
#include "game/enemyships/EnemyRandomMover.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(EnemyRandomMover);

void EnemyRandomMover::describe(engine::Schema<EnemyRandomMover>& s) {
    s.field("myPosition", &EnemyRandomMover::myPosition)
        .field("timeMove", &EnemyRandomMover::timeMove)
        .field("amplitude", &EnemyRandomMover::amplitude);
}

void EnemyRandomMover::onStart() { myPosition = transform().position(); }

void EnemyRandomMover::onUpdate() {
    // The phase is the game time since start-up, not since this object appeared.
    const float offset = amplitude * std::sin(clock().time() * timeMove);
    // The offset applies to all three axes: amplitude 2 at the sine's peak adds (2, 2, 2), about
    // 3.46 units of distance.
    transform().setPosition(myPosition + engine::Vec3(offset));
}
