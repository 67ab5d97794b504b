/*
 * Registers the component and gives its list of spawn points to the schema.
 */
#include "game/shmup/script/player/PlayerEmitter.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(shmup::PlayerEmitter);

namespace shmup {

void PlayerEmitter::describe(engine::Schema<PlayerEmitter>& s) { s.field("spawnPoints", &PlayerEmitter::spawnPoints); }

} // namespace shmup
