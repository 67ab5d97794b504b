/*
 * Registers the component and binds its lists of unit and weapon templates to the names the schema
 * knows them by. The code here neither checks nor changes the lists, so an empty one raises no
 * warning.
 */
#include "game/Scripts/Tools/UnitTemplatesList.h"

#include "engine/core/TypeOf.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/Asteroid.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"

ENGINE_COMPONENT(UnitTemplatesList);

void UnitTemplatesList::describe(engine::Schema<UnitTemplatesList>& s) {
    s.field("AIShipList", &UnitTemplatesList::AIShipList)
        .field("asteroidList", &UnitTemplatesList::asteroidList)
        .field("shipSpawnGroups", &UnitTemplatesList::shipSpawnGroups)
        .field("weapons", &UnitTemplatesList::weapons)
        .field("playerShips", &UnitTemplatesList::playerShips);
}
