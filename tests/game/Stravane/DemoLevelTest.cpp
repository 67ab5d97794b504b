/*
 * Puts the demo scripts on objects in a small test world, drives them with input, messages or
 * direct calls, steps frames, and reads the outcome from public fields, labels, the cursor and the
 * log. DemoLevelTest runs in a bare world with no scene list, while DemoTitleScenes first writes
 * real scene files so that scene changes can succeed. Keys, mouse buttons and cursor are reached
 * through static Input calls rather than the world, so both fixtures release all input when they
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Stravane/Example/script/DemoMath.h"
#include "game/Stravane/Example/script/NavAgent.h"
#include "game/Stravane/Example/script/esc_menu.h"
#include "game/Stravane/Example/script/exampleCharacter.h"
#include "game/Stravane/Example/script/exampleEnemyHealth.h"
#include "game/Stravane/Example/script/exampleLevelController.h"
#include "game/Stravane/Example/script/exampleTPS_Controller.h"
#include "game/Stravane/Example/script/mainTitle.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Object;
using engine::Vec3;

class DemoLevelTest : public test::WorldTest {
protected:
    // A test that stops at a failed assertion may leave a key down, and the next test would then
    // start with it held.
    ~DemoLevelTest() override { Input::state().releaseAll(); }

    // Holds the key for one frame and leaves it up for one more. Without the second frame, two
    // calls in a row with the same key could look like one long hold.
    void press(KeyCode key) {
        Input::state().setKey(key, true);
        frame();
        Input::state().setKey(key, false);
        frame();
    }

    // The tag matters more than the name: the tests and the enemy script find this object by tag.
    // Call this before stepping the frame in which a script looks for its controller.
    Object& controller() {
        Object& gc = world().createObject("GameController");
        gc.setTag("GameController");
        level = &gc.addComponent<Stravane::exampleLevelController>();
        return gc;
    }

    // Stays null until controller() runs. The component belongs to its object, so nothing is freed
    // here.
    Stravane::exampleLevelController* level = nullptr;
};

// Converting an out-of-range float or a NaN to int is undefined in C++, so these helpers must
// settle such values before the cast.
TEST_F(DemoLevelTest, SaturatingNumbersForSceneAmounts) {
    using Stravane::DemoMath::subtract;
    using Stravane::DemoMath::truncate;
    EXPECT_EQ(truncate(2.9f), 2);
    // Rounds towards zero; a floor would give -3.
    EXPECT_EQ(truncate(-2.9f), -2);
    EXPECT_EQ(truncate(0.5f), 0);
    EXPECT_EQ(truncate(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(truncate(1e10f), std::numeric_limits<int>::max());
    EXPECT_EQ(truncate(-1e10f), std::numeric_limits<int>::min());
    // Both results leave the int range: min - 5 lies below it, and 5 - min is 2147483653, six
    // above the maximum. Each stops at the nearer limit.
    EXPECT_EQ(subtract(std::numeric_limits<int>::min(), 5), std::numeric_limits<int>::min());
    EXPECT_EQ(subtract(5, std::numeric_limits<int>::min()), std::numeric_limits<int>::max());
}

TEST_F(DemoLevelTest, DamageReceiversTruncateOrCountOne) {
    Object& a = world().createObject("Character");
    auto& ch = a.addComponent<Stravane::exampleCharacter>();
    Object& b = world().createObject("TPS");
    auto& tps = b.addComponent<Stravane::exampleTPS_Controller>();
    Object& c = world().createObject("Enemy");
    auto& enemy = c.addComponent<Stravane::exampleEnemyHealth>();
    frame();

    // Expected health is cumulative over the rows. The character goes 1000, 998, 998, 958 because
    // 2.9 counts as 2 and 0.5 as 0; the enemy loses the same from 100. The TPS controller loses
    // one per hit whatever the amount.
    struct Case {
        float amount;
        int character, tps, enemy;
    };
    const Case cases[] = {{2.9f, 998, 999, 98}, {0.5f, 998, 998, 98}, {40.0f, 958, 997, 58}};
    for (const Case& k : cases) {
        a.sendMessage("Damage", k.amount, engine::SendMode::DontRequireReceiver);
        b.sendMessage("Damage", k.amount, engine::SendMode::DontRequireReceiver);
        c.sendMessage("Damage", k.amount, engine::SendMode::DontRequireReceiver);
        EXPECT_EQ(ch.health, k.character) << k.amount;
        EXPECT_EQ(tps.health, k.tps) << k.amount;
        EXPECT_EQ(enemy.health, k.enemy) << k.amount;
    }
    // A huge amount neither wraps nor crashes.
    a.sendMessage("Damage", 1e30f, engine::SendMode::DontRequireReceiver);
    // With the amount held at 2147483647, 958 drops to -2147482689, which still fits in an int.
    EXPECT_LT(ch.health, 0);
}

TEST_F(DemoLevelTest, CharacterLabelFollowsHealthAndButtonsChangeItsShape) {
    Object& camObj = world().createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition(Vec3(0, 20, 0));
    // A pitch of 90 degrees from 20 units up faces straight down at the plane y = 0, where the
    // character must be after the first frame.
    camObj.transform().setRotation(engine::euler(90, 0, 0));
    camObj.addComponent<engine::Camera>();
    Object& label = world().createObject("Label");
    auto& text = label.addComponent<engine::Text>();
    Object& o = world().createObject("Character");
    auto& col = o.addComponent<engine::SphereCollider>();
    auto& ch = o.addComponent<Stravane::exampleCharacter>();
    ch.healthText = &text;
    ch.colli = &col;
    frame();
    EXPECT_EQ(text.text, "HEALTH  1000");
    EXPECT_EQ(ch.previousHealth, 1000);
    EXPECT_NEAR(o.transform().position().y, 0.0f, 1e-3f); // on the ground plane

    // Damage changes the health, and the label is read only after another frame, when it must show
    // 1000 - 7.
    ch.Damage(7.0f);
    frame();
    EXPECT_EQ(text.text, "HEALTH  993");

    // Both buttons go down together, so this test does not tell which one causes the trigger and
    // which the doubled scale.
    Input::state().setMouseButton(0, true);
    Input::state().setMouseButton(1, true);
    frame();
    EXPECT_TRUE(col.isTrigger);
    EXPECT_EQ(o.transform().localScale(), Vec3(2));
    Input::state().setMouseButton(0, false);
    Input::state().setMouseButton(1, false);
    frame();
    EXPECT_FALSE(col.isTrigger);
    EXPECT_EQ(o.transform().localScale(), Vec3(1));
}

TEST_F(DemoLevelTest, LevelControllerShowsRewardsOnTheThirdAndSixthKill) {
    controller();
    Object& o1 = world().createObject("Reward1");
    Object& o2 = world().createObject("Reward2");
    Object& clear = world().createObject("Clear");
    o1.setActive(false);
    o2.setActive(false);
    clear.setActive(false);
    level->object1 = &o1;
    level->object2 = &o2;
    level->ClearUI = &clear;
    // Running to seven shows that each reward stays on after its threshold and does not appear
    // only on the exact count. No frame is stepped, so the message must take effect during the
    // call.
    for (int call = 1; call <= 7; ++call) {
        world().findWithTag("GameController")->sendMessage("CountUp", engine::SendMode::DontRequireReceiver);
        EXPECT_EQ(level->count, call);
        EXPECT_EQ(o1.activeSelf(), call >= 3) << call;
        EXPECT_EQ(o2.activeSelf(), call >= 6) << call;
    }
    world().findWithTag("GameController")->sendMessage("Clear", engine::SendMode::DontRequireReceiver);
    EXPECT_TRUE(clear.activeSelf());
}

TEST_F(DemoLevelTest, EnemyAtZeroHealthTellsTheLevelOnceAndSwitchesOff) {
    controller();
    Object& e = world().createObject("Enemy");
    auto& h = e.addComponent<Stravane::exampleEnemyHealth>();
    frame();
    // The enemy has found its target by the end of its first frame, which is why the controller is
    // created before it.
    EXPECT_EQ(h.messageTaret.get(), world().findWithTag("GameController"));
    h.Damage(100.0f);
    frame();
    EXPECT_FALSE(e.activeSelf());
    // Extra frames give a repeated report the chance to show; the count must stay at 1.
    frames(3);
    EXPECT_EQ(level->count, 1);
}

TEST_F(DemoLevelTest, EnemyWithoutAGameControllerStillSwitchesOffAndWarnsOnce) {
    for (int i = 0; i < 2; ++i) {
        Object& e = world().createObject("Enemy");
        // Health is zero before the first frame, so the enemy dies in that frame without any
        // damage call.
        e.addComponent<Stravane::exampleEnemyHealth>().health = 0;
        frame();
        EXPECT_FALSE(e.activeSelf());
    }
    // Two enemies die but one warning is logged, so the limit is not kept per enemy.
    EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(DemoLevelTest, TpsCharacterMovesAlongTheCameraAndReportsDeath) {
    controller();
    Object& camObj = world().createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setRotation(engine::euler(30, 90, 0)); // looking down towards +x
    camObj.addComponent<engine::Camera>();
    Object& p = world().createObject("Player");
    auto& body = p.addComponent<engine::RigidBody>();
    // Gravity would change velocity.y and spoil the jump check below.
    body.useGravity = false;
    Object& sliderObj = world().createObject("Slider");
    auto& slider = sliderObj.addComponent<engine::Slider>();
    auto& tps = p.addComponent<Stravane::exampleTPS_Controller>();
    tps.healthSlider = &slider;
    frame();
    EXPECT_EQ(slider.maxValue(), 1000.0f);
    EXPECT_EQ(tps.rigi.get(), &body);

    Input::state().setKey(KeyCode::W, true);
    frames(2);
    // The full speed of 3 lies along x although the camera is pitched by 30 degrees. Using its
    // tilted forward vector unchanged would give only about 2.6 here.
    EXPECT_NEAR(body.velocity.x, 3.0f, 1e-4f);
    EXPECT_NEAR(body.velocity.z, 0.0f, 1e-4f);
    Input::state().setKey(KeyCode::W, false);
    Input::state().setKey(KeyCode::Space, true);
    frame();
    EXPECT_NEAR(body.velocity.y, 10.0f, 1e-4f);
    Input::state().setKey(KeyCode::Space, false);

    // Setting health to 1 lets a single hit reach zero.
    tps.health = 1;
    tps.Damage();
    frame();
    EXPECT_EQ(slider.value(), 0.0f);
    // "Dead" reached the level, which asked for the active scene again (this bare world has
    // no scene list, so the scene manager refuses it with its error line).
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "not in the scene list"));
}

TEST_F(DemoLevelTest, EscapeTwiceShowsAndHidesTheMenu) {
    Object& menu = world().createObject("Menu");
    menu.setActive(false);
    Object& o = world().createObject("Esc");
    auto& m = o.addComponent<Stravane::esc_menu>();
    m.menu = &menu;
    press(KeyCode::Escape);
    // Each press flips the flag, and the menu object must follow it both ways.
    EXPECT_TRUE(m.active);
    EXPECT_TRUE(menu.activeSelf());
    press(KeyCode::Escape);
    EXPECT_FALSE(m.active);
    EXPECT_FALSE(menu.activeSelf());
}

TEST_F(DemoLevelTest, MainTitleSetsTheCursorAtEachMoment) {
    Object& inGame = world().createObject("Menu");
    // No frame is stepped in this test: the cursor must change inside addComponent and setActive
    // themselves.
    inGame.addComponent<Stravane::mainTitle>();
    // Created, then hidden at once outside the title: hidden and locked.
    EXPECT_FALSE(inGame.activeSelf());
    EXPECT_FALSE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLock(), engine::CursorLock::Locked);
    inGame.setActive(true);
    EXPECT_TRUE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLock(), engine::CursorLock::Free);
    inGame.setActive(false);
    EXPECT_FALSE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLock(), engine::CursorLock::Locked);
}

TEST_F(DemoLevelTest, NavAgentClosesInAtItsSpeedInTheGroundPlane) {
    Object& e = world().createObject("Enemy");
    e.transform().setPosition(Vec3(0, 1, 0));
    auto& agent = e.addComponent<Stravane::NavAgent>();
    agent.speed = 2.0f;
    // The goal is 4 units higher than the agent, yet the height must stay at 1 because only x and
    // z are followed.
    agent.setDestination(Vec3(10, 5, 0));
    seconds(1.0);
    EXPECT_NEAR(e.transform().position().x, 2.0f, 0.05f);
    EXPECT_EQ(e.transform().position().y, 1.0f);
    // The remaining 8 units take 4 seconds at speed 2, so the agent has long arrived. The exact
    // comparison shows it stops on the goal without overshooting.
    seconds(10.0);
    EXPECT_EQ(e.transform().position(), Vec3(10, 1, 0));
}

// The title opens the demonstration scenes by name.
class DemoTitleScenes : public test::WorldTest {
protected:
    // Writes an empty title scene, four empty demo scenes and the list naming them, then loads
    // entry 0, the title. The checks use EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    DemoTitleScenes() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("demo-title-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The array is left open here; the loop appends the demo names and the closing brackets
        // are added when the list is written.
        std::string list = R"({"scenes": ["title.json")";
        write("title.json", R"({"scene": "title", "objects": []})");
        for (int i = 1; i <= 4; ++i) {
            const std::string n = "demo" + std::to_string(i);
            write(n + ".json", R"({"scene": ")" + n + R"(", "objects": []})");
            list += ", \"" + n + ".json\"";
        }
        write("scenes.json", list + "]}");
        std::string error;
        EXPECT_TRUE(scenes().loadList((dir / "scenes.json").string(), error)) << error;
        EXPECT_TRUE(scenes().loadSceneNow(0).ok);
    }
    ~DemoTitleScenes() override {
        Input::state().releaseAll();
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    engine::SceneManager& scenes() { return world().subsystem<engine::SceneManager>(); }

    std::filesystem::path dir;
};

TEST_F(DemoTitleScenes, ButtonsLoadTheFourDemosAndTheLevelRestarts) {
    for (int i = 0; i < 4; ++i) {
        // A new title object is made on each pass because loading a scene removes the objects of
        // the one before.
        Object& o = world().createObject("Title");
        auto& title = o.addComponent<Stravane::mainTitle>();
        title.inMainTitle = true;
        ASSERT_TRUE(title.call("Demo" + std::to_string(i + 1))); // as its button calls it
        frame();
        EXPECT_EQ(scenes().activeSceneName(), "demo" + std::to_string(i + 1));
    }
    Object& gc = world().createObject("GameController");
    gc.setTag("GameController");
    gc.addComponent<Stravane::exampleLevelController>();
    Object& p = world().createObject("Player");
    auto& tps = p.addComponent<Stravane::exampleTPS_Controller>();
    frame();
    tps.health = 0; // dies: "Dead" restarts the active scene
    frame();
    // The loop left demo4 active, so the name alone cannot prove a restart; the vanished objects
    // do. They are looked up by name since the references above no longer refer to live objects.
    EXPECT_EQ(scenes().activeSceneName(), "demo4");
    EXPECT_EQ(world().find("GameController"), nullptr); // rebuilt from the file, which has none
    EXPECT_EQ(world().find("Player"), nullptr);
}

TEST_F(DemoTitleScenes, KeyKRestartsTheLevel) {
    Object& gc = world().createObject("GameController");
    // No tag is set: the controller reads the key itself, so nobody has to find it.
    gc.addComponent<Stravane::exampleLevelController>();
    Input::state().setKey(KeyCode::K, true);
    frame();
    Input::state().setKey(KeyCode::K, false);
    EXPECT_EQ(scenes().activeSceneName(), "title");
    EXPECT_EQ(world().find("GameController"), nullptr);
}

} // namespace
