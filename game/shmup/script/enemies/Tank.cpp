/*
 * Registers the ground enemy, adding no fields to the Enemy schema.
 */
#include "game/shmup/script/enemies/Tank.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(shmup::Tank);

namespace shmup {

void Tank::describe(engine::Schema<Tank>& s) { s.base<Enemy>(); }

} // namespace shmup
