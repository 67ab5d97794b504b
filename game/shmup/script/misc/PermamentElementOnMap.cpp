/*
 * Registers its object with SceneManager when it starts, so that ReEnableObjectsOnMap can activate
 * and restore it at each restart.
 */
#include "game/shmup/script/misc/PermamentElementOnMap.h"

#include "engine/core/TypeOf.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::PermamentElementOnMap);

namespace shmup {

void PermamentElementOnMap::describe(engine::Schema<PermamentElementOnMap>& s) { (void)s; }

void PermamentElementOnMap::onStart() { SceneManager::EnableThisObjectAtEachRestart(object()); }

} // namespace shmup
