#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"

class SpaceShipAI;
class Asteroid;
class SpaceShip;

// Lists of templates that a scene may fill for reference; the game itself reads none.
class UnitTemplatesList : public engine::Behaviour {
public:
    std::vector<engine::Ref<SpaceShipAI>> AIShipList;
    std::vector<engine::Ref<Asteroid>> asteroidList;
    std::vector<AIShipSpawnGroup> shipSpawnGroups;
    std::vector<engine::Ref<Weapon>> weapons;
    std::vector<engine::Ref<SpaceShip>> playerShips;

    static void describe(engine::Schema<UnitTemplatesList>& s);
};
