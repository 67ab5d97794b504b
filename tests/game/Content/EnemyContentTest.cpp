// The enemy ships as scene content: a movement pattern outside the five is a load error
// that names the field, and the ships whose patterns never arm their weapons
// (MoveToPlayer, AimPlayerStraight) are given none in the sample content.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/SceneLoader.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"
#include "tests/game/Content/GameWorldTest.h"

namespace {

class EnemyContentTest : public contenttest::GameWorldTest {};

TEST_F(EnemyContentTest, AMovementPatternOutsideTheFiveIsALoadError) {
    for (const char* type : {"5", "-1", "\"Hover\""}) {
        SCOPED_TRACE(type);
        // A component entry names its class with "component" when it has a field "type".
        const std::string scene = std::string(R"({"objects": [{"name": "Enemy", "components": [)") +
                                  R"({"component": "SpaceShipAI", "health": 10, "type": )" + type + "}]}]}";
        const engine::SceneLoadResult result = engine::SceneLoader::loadText(world(), scene, "enemy.json");
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("type"), std::string::npos) << result.error;
    }
}

TEST_F(EnemyContentTest, ShipsThatNeverArmCarryNoWeaponsInTheSampleContent) {
    ASSERT_TRUE(loadGameScene());
    ASSERT_NE(SpawnControler::sc.get(), nullptr);
    // The spawner's ships and every ship a weapon of theirs launches.
    std::vector<SpaceShipAI*> ships;
    std::set<SpaceShipAI*> seen;
    for (const auto& ref : SpawnControler::sc->allAIShips)
        if (SpaceShipAI* s = ref.get(); s && seen.insert(s).second) ships.push_back(s);
    for (std::size_t i = 0; i < ships.size(); ++i)
        for (const WeaponsCarrier& mount : ships[i]->weaponCarriers)
            if (const Weapon* w = mount.weapon.get())
                if (SpaceShipAI* launched = w->aiShip.get(); launched && seen.insert(launched).second)
                    ships.push_back(launched);
    ASSERT_FALSE(ships.empty());
    int unarmedPatterns = 0;
    for (const SpaceShipAI* ship : ships) {
        if (ship->type != AIType::MoveToPlayer && ship->type != AIType::AimPlayerStraight) continue;
        ++unarmedPatterns;
        for (const WeaponsCarrier& mount : ship->weaponCarriers)
            EXPECT_FALSE(mount.weapon) << ship->object().name() << " never arms, yet carries a weapon";
    }
    EXPECT_GT(unarmedPatterns, 0) << "the content has ships of both patterns";
}

} // namespace
