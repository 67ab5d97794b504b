/*
 * Checks that the records and enumerations of GlobalTypes.h behave as scene data: enumeration
 * names and values, start values, loading from scene text and cloning. RecordHolder gives the
 * records a component to live in, and its describe function ties each member to the key used in
 * the scene text. The enumeration checks read reflected tables directly, while the loading and
 * cloning tests build objects in the fixture's world and compare pointers as well as values,
 * because references have to lead to the right object and owned records have to be separate.
 */
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/io/SceneLoader.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"
#include "tests/support/WorldTest.h"

namespace {

// Holds one of each scene-filled record, as the units, weapons and spawner do.
class RecordHolder : public engine::Behaviour {
public:
    std::vector<AIShipSpawnGroup> groups;
    std::vector<WeaponsCarrier> carriers;
    std::shared_ptr<WeaponPlugin> plugin;
    PickerInfo info;
    std::vector<ObjNMessage> messages;
    OperationalPlaceGroup places;

    // These names are the keys the scene text below uses inside the RecordHolder component, so
    // renaming one here means changing the JSON in the loading test as well.
    static void describe(engine::Schema<RecordHolder>& s) {
        s.field("groups", &RecordHolder::groups)
            .field("carriers", &RecordHolder::carriers)
            .field("plugin", &RecordHolder::plugin)
            .field("info", &RecordHolder::info)
            .field("messages", &RecordHolder::messages)
            .field("places", &RecordHolder::places);
    }
};
ENGINE_COMPONENT(RecordHolder);

using GlobalTypes = test::WorldTest;

// Returns the reflected names in table order and checks on the way that the values run 0, 1, 2
// without gaps. For Team this means Player must be 0 and Enemy 1. A wrong value is a non-fatal
// failure, so the caller still gets the whole list to compare.
template <typename E>
std::vector<std::string> Names() {
    std::vector<std::string> out;
    int expected = 0;
    for (const auto& [name, value] : engine::enumInfo<E>().entries()) {
        EXPECT_EQ(value, expected++) << name << ": values count from 0 in order";
        out.push_back(name);
    }
    return out;
}

using Strings = std::vector<std::string>;

// Whole lists are compared, so an enumerator that is added, removed, renamed or moved fails here.
// Scene text refers to enumerators by these names, which makes a spelling change a data change
// too.
TEST_F(GlobalTypes, EnumerationsHoldTheirValuesInOrder) {
    EXPECT_EQ(Names<Team>(), (Strings{"Player", "Enemy"}));
    EXPECT_EQ(Names<AIType>(), (Strings{"Straight", "RandomPos", "RandomPosUpdate", "MoveToPlayer", "AimPlayerStraight"}));
    EXPECT_EQ(Names<AttackPosType>(), (Strings{"TopHaftScreen", "BottomHaftScreen", "CenterTopScreen", "CustomRect"}));
    EXPECT_EQ(Names<SpawnPosType>(), (Strings{"ScreenTop", "ScreenBottom"}));
    EXPECT_EQ(Names<SpawnOption>(),
              (Strings{"Always", "HardLevelEqualNGreaterThan", "CurrentHardLevelOnly", "BetweenHardLevel"}));
    EXPECT_EQ(Names<TeamSpawnOption>(), (Strings{"Disable", "BothSide", "RandomPos"}));
    EXPECT_EQ(Names<ShootObjectType>(), (Strings{"Straight", "Laser", "Rocket"}));
    EXPECT_EQ(Names<AttackDir>(), (Strings{"Vertical", "Horizontal"}));
    EXPECT_EQ(Names<WeaponType>(), (Strings{"ShootObject", "AIShip"}));
    EXPECT_EQ(Names<WeaponPluginType>(), (Strings{"Damage", "Cooldown", "PerShootDelay", "BulletSpeed", "NumPerShoot"}));
    EXPECT_EQ(Names<WeaponCarrierType>(), (Strings{"Center", "Main", "Side", "LeftSide", "RightSide", "Back", "Front"}));
    EXPECT_EQ(Names<PickerType>(), (Strings{"FullHP", "FullShield", "GainHP", "GainShield", "InstallWeaponPlugin",
                                            "ChangeWeapon", "GainScore"}));
    EXPECT_EQ(Names<PickerMovementType>(), (Strings{"None", "MoveToPlayer", "Straight"}));
    EXPECT_EQ(Names<FirstGroundPositionOption>(), (Strings{"CenterOfScreen", "FrontBound"}));
}

// The records are declared without braces, so the expected numbers, flags and enumerators must
// come from initialisers in the types themselves; a plain scalar member without one would hold an
// indeterminate value.
TEST_F(GlobalTypes, RecordsStartEmpty) {
    AIShipSpawnGroup g;
    EXPECT_TRUE(g.groupName.empty());
    EXPECT_EQ(g.ID, 0);
    EXPECT_FALSE(g.asyncRoutine);
    EXPECT_EQ(g.spawnPosType, SpawnPosType::ScreenTop);
    EXPECT_EQ(g.spawnOption, SpawnOption::Always);
    EXPECT_EQ(g.teamOption, TeamSpawnOption::Disable);
    EXPECT_EQ(g.TSDistGain, 0.0f);
    PickerInfo p;
    EXPECT_EQ(p.type, PickerType::FullHP);
    EXPECT_FALSE(p.weaponPlugin);
    EXPECT_FALSE(p.newWeapon);
    WeaponsCarrier w;
    EXPECT_FALSE(w.transform);
    EXPECT_EQ(w.carrierType, WeaponCarrierType::Center);
    PickerSpawnInfo d;
    EXPECT_EQ(d.maxNum, 0);
    EXPECT_FALSE(d.picker);
    KvtGroundSpawnInfo k;
    EXPECT_EQ(k.BD, engine::Rect{});
    ObjNMessage m;
    EXPECT_FALSE(m.obj);
    EXPECT_TRUE(m.message.empty());
    OperationalPlaceGroup o;
    EXPECT_TRUE(o.operationalPlaces.empty());
    EXPECT_FALSE(o.isInUse);
}

TEST_F(GlobalTypes, RecordsReadFromASceneByFieldAndEnumerationName) {
    // Values starting with @ name another object by its id. Here mount is a child of the ship and
    // target a separate root, so references are tried both inside and outside the holder's own
    // tree.
    const char* scene = R"({
      "objects": [
        {"id": "target", "name": "Target"},
        {"id": "ship", "name": "Ship",
         "children": [ {"id": "mount", "name": "Mount"} ],
         "components": [ {"type": "RecordHolder",
           "groups": [ {"groupName": "wave", "ID": 2, "asyncRoutine": true, "spawnPosType": "ScreenBottom",
                        "spawnOption": "BetweenHardLevel", "minHardLevel": 2, "maxHardLevel": 5,
                        "nextSpawnDelay": 1.5, "spawnNumber": 4, "perSpawnDelay": 0.25,
                        "teamOption": "BothSide", "TSDistStart": 1, "TSDistGain": 0.5} ],
           "carriers": [ {"transform": "@mount", "carrierType": "LeftSide"} ],
           "plugin": {"pluginOverride": "Cooldown", "timeUp": 5, "intValue": 0, "floValue": 0.05},
           "info": {"type": "GainScore", "intValue": 100, "upWCT": "Side"},
           "messages": [ {"obj": "@target", "message": "StopSpawn"} ],
           "places": {"operationalPlaces": [ {"xPos": 1, "zPos": -2} ], "isInUse": true}
         } ]}
      ]})";
    auto result = engine::SceneLoader::loadText(world(), scene, "records.json");
    ASSERT_TRUE(result.ok) << result.error;
    auto* holder = world().findObjectOfType<RecordHolder>();
    ASSERT_NE(holder, nullptr);
    // Sizes are asserted fatally before indexing, since reading element 0 of an empty vector is
    // undefined.
    ASSERT_EQ(holder->groups.size(), 1u);
    const AIShipSpawnGroup& g = holder->groups[0];
    EXPECT_EQ(g.groupName, "wave");
    EXPECT_EQ(g.ID, 2);
    EXPECT_TRUE(g.asyncRoutine);
    EXPECT_EQ(g.spawnPosType, SpawnPosType::ScreenBottom);
    EXPECT_EQ(g.spawnOption, SpawnOption::BetweenHardLevel);
    EXPECT_EQ(g.maxHardLevel, 5);
    EXPECT_FLOAT_EQ(g.perSpawnDelay, 0.25f);
    EXPECT_EQ(g.teamOption, TeamSpawnOption::BothSide);
    EXPECT_FLOAT_EQ(g.TSDistGain, 0.5f);
    ASSERT_EQ(holder->carriers.size(), 1u);
    EXPECT_EQ(holder->carriers[0].transform.get(), &holder->object().child(0)->transform());
    EXPECT_EQ(holder->carriers[0].carrierType, WeaponCarrierType::LeftSide);
    ASSERT_TRUE(holder->plugin);
    EXPECT_EQ(holder->plugin->pluginOverride, WeaponPluginType::Cooldown);
    EXPECT_FLOAT_EQ(holder->plugin->floValue, 0.05f);
    EXPECT_EQ(holder->info.type, PickerType::GainScore);
    EXPECT_EQ(holder->info.intValue, 100);
    EXPECT_EQ(holder->info.upWCT, WeaponCarrierType::Side);
    ASSERT_EQ(holder->messages.size(), 1u);
    // The scene refers to this object by id, the check finds it by name, and both ways must end at
    // the same object.
    EXPECT_EQ(holder->messages[0].obj.get(), world().find("Target"));
    EXPECT_EQ(holder->messages[0].message, "StopSpawn");
    ASSERT_EQ(holder->places.operationalPlaces.size(), 1u);
    EXPECT_FLOAT_EQ(holder->places.operationalPlaces[0].zPos, -2.0f);
    EXPECT_TRUE(holder->places.isInUse);
}

// Sets up a template whose holder points at a child inside its own tree and owns a record through
// a shared pointer. Cloning must redirect the first to the matching child and duplicate the
// second, or changing one ship would affect another.
TEST_F(GlobalTypes, ACloneGetsItsOwnRecordsWithItsOwnMount) {
    engine::Object& ship = world().createTemplate("Ship");
    engine::Object& mount = world().createTemplate("Mount", &ship);
    auto& holder = ship.addComponent<RecordHolder>();
    holder.carriers.push_back({&mount.transform(), WeaponCarrierType::Main, {}});
    holder.plugin = std::make_shared<WeaponPlugin>();
    holder.plugin->timeUp = 3.0f;
    engine::Object& copy = world().instantiate(ship);
    auto* copied = copy.getComponent<RecordHolder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->carriers[0].transform.get(), &copy.child(0)->transform()) << "mounts inside the copy are its own";
    ASSERT_TRUE(copied->plugin);
    EXPECT_NE(copied->plugin.get(), holder.plugin.get()) << "one record per copy";
    // A different address with the same value shows that the record was duplicated, not shared and
    // not made afresh.
    EXPECT_FLOAT_EQ(copied->plugin->timeUp, 3.0f);
}

} // namespace
