// Five games of content/game.json in one run, started from the menu and ended by the quit
// button: afterwards the pools, the clearable-object registry, the player's weapons and the
// settings file are as one game leaves them. The player does not fire (automatic fire off,
// no input), so no pick-up changes the weapons; each game installs the same two plug-ins
// on the rocket mount, whose reversals only fit in one order.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/DataFolder.h"
#include "engine/io/SaveFile.h"
#include "engine/io/SceneManager.h"
#include "game/Example/Scripts/KvUserInterface.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/Setting.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "tests/game/Content/GameWorldTest.h"

namespace {

constexpr int kGames = 5;
constexpr double kPlaySeconds = 2.0;

// The tuning values of one weapon that plug-ins change.
struct WeaponValues {
    int numPerShoot = 0;
    float perShootDelay = 0.0f;
    float cooldown = 0.0f;
    float bulletSpeed = 0.0f;
    int hitPoint = 0;
    std::size_t plugins = 0;
    bool operator==(const WeaponValues&) const = default;
};

void PrintTo(const WeaponValues& v, std::ostream* os) {
    *os << "{shots " << v.numPerShoot << ", delay " << v.perShootDelay << ", cooldown " << v.cooldown << ", speed "
        << v.bulletSpeed << ", damage " << v.hitPoint << ", plug-ins " << v.plugins << "}";
}

class RestartTest : public contenttest::GameWorldTest {
protected:
    void Load() {
        Setting stored;
        stored.automaticShoot = false;
        ASSERT_TRUE(engine::SaveFile().save("mySetting", stored));
        ASSERT_TRUE(loadGameScene());
        engine::Object* uiObject = world().find("UI");
        ASSERT_NE(uiObject, nullptr);
        ui = uiObject->getComponent<KvUserInterface>();
        ASSERT_NE(ui, nullptr);
        frame();
    }

    SpaceShip& Ship() {
        SpaceShip* ship = GameControler::gc->mPlayerShip.get();
        EXPECT_NE(ship, nullptr);
        return *ship;
    }

    std::vector<WeaponValues> Weapons() {
        std::vector<WeaponValues> out;
        for (const WeaponsCarrier& mount : Ship().weaponCarriers)
            if (const Weapon* w = mount.weapon.get())
                out.push_back({w->numPerShoot, w->perShootDelay, w->cooldown, w->bulletSpeed, w->hitPoint,
                               w->curPlugins.size()});
        return out;
    }

    // Two plug-ins on the rocket mount (2 shots 0.2 s apart every 2 s): a shorter delay,
    // then more shots that need it. Taken off in that order, the delay's reversal does not
    // fit until the shots are back.
    void InstallPlugins() {
        auto plugin = [](WeaponPluginType type, int intValue, float floValue) {
            auto p = std::make_shared<WeaponPlugin>();
            p->pluginOverride = type;
            p->timeUp = 60.0f; // still listed when the game ends
            p->intValue = intValue;
            p->floValue = floValue;
            return p;
        };
        for (const auto& p : {plugin(WeaponPluginType::PerShootDelay, 0, 0.1f),
                              plugin(WeaponPluginType::NumPerShoot, 10, 0.0f)}) {
            PickerInfo info;
            info.type = PickerType::InstallWeaponPlugin;
            info.upWCT = WeaponCarrierType::Main;
            info.weaponPlugin = p;
            Ship().AddNewPicker(info);
        }
    }

    static std::vector<int> PoolTotals() {
        std::vector<int> totals;
        for (const auto& pool : KvObjectPoolManager::poolList) totals.push_back(pool->GetTotalCount());
        return totals;
    }

    static int CopiesOut() {
        int out = 0;
        for (const auto& pool : KvObjectPoolManager::poolList)
            out += pool->GetTotalCount() - static_cast<int>(pool->available.size());
        return out;
    }

    // Plays one game from the menu and ends it with the quit button; gives the player's
    // weapons at its start.
    std::vector<WeaponValues> PlayOneGame(bool first) {
        ui->StartGame();
        EXPECT_EQ(GameControler::gc->GetGameState(), GameState::Playing);
        const std::vector<WeaponValues> atStart = Weapons();
        frame();
        if (first) fillPools(); // every later game must find enough copies
        InstallPlugins();
        seconds(kPlaySeconds);
        ui->QuitGame(); // 100 damage through the shield: the ship has 100 health
        EXPECT_EQ(GameControler::gc->GetGameState(), GameState::GameOver);
        seconds(1.0); // the delayed clean-up of the game-over list
        return atStart;
    }

    KvUserInterface* ui = nullptr;
};

TEST_F(RestartTest, FiveGamesLeaveWhatOneGameLeaves) {
    ASSERT_NO_FATAL_FAILURE(Load());
    const std::vector<WeaponValues> firstStart = PlayOneGame(true);
    const std::vector<int> pools = PoolTotals();
    const std::vector<WeaponValues> firstEnd = Weapons();
    ASSERT_FALSE(firstStart.empty());
    ASSERT_NE(firstEnd, firstStart) << "the plug-ins are on at the end of a game";

    for (int game = 2; game <= kGames; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        ui->BackToMenu();
        const std::vector<WeaponValues> atStart = PlayOneGame(false);
        EXPECT_EQ(atStart, firstStart) << "arming the weapons takes every plug-in off again";
        EXPECT_EQ(Weapons(), firstEnd);
        EXPECT_EQ(PoolTotals(), pools) << "a later game added copies";
        EXPECT_EQ(CopiesOut(), 0) << "every copy is back in its pool";
        ASSERT_NE(SpawnControler::sc.get(), nullptr);
        EXPECT_TRUE(SpawnControler::sc->deleteableObjects.empty()) << "the registry is empty between games";
    }

    // The settings file holds the live record, written once at the quit, and nothing else
    // lies beside it.
    world().quit();
    const std::optional<Setting> saved = engine::SaveFile().load<Setting>("mySetting");
    ASSERT_TRUE(saved);
    const Setting& live = *GameManager::GetSetting();
    EXPECT_EQ(saved->highscore, live.highscore);
    EXPECT_EQ(saved->automaticShoot, live.automaticShoot);
    EXPECT_EQ(saved->control, live.control);
    EXPECT_FLOAT_EQ(saved->sfx, live.sfx);
    EXPECT_FLOAT_EQ(saved->music, live.music);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(engine::DataFolder::path()))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.rfind("SaveData", 0) == 0; }),
              1)
        << "no copy or temporary beside the settings file";
}

} // namespace
