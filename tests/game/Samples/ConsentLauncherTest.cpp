// The launch scene as shipped (content/launch.json): consent stored or asked, the popup's
// buttons storing the answer and opening scene 2 of the list, and only one answer per
// launch.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/Samples/GPDR/AdDisplayer.h"
#include "game/Samples/GPDR/GDPRPopup.h"
#include "game/Samples/GPDR/GPDRScript.h"
#include "tests/game/Samples/AdvertsTest.h"
#include "tests/support/SourceTree.h"

namespace {

using engine::LogLevel;
namespace fs = std::filesystem;

// Runs the shipped launch scene in a list of three, where the other two scenes are small files
// written to the data folder, each with one marker object. Launch() loads scene 0, a test presses
// a popup button or has stored an answer beforehand, and InGameScene() tells whether scene 2 has
// opened. The answer goes through the advertising service in `ads`. A scene change asked for by
// the launcher is only seen after a frame, so tests run one before they look.
class ConsentLauncher : public adverts::AdvertsTest {
protected:
    ConsentLauncher() {
        const fs::path dir = engine::DataFolder::path() / "scenes";
        fs::create_directories(dir);
        Write(dir / "advert.json", R"({"objects": [{"name": "AdvertScreenMarker"}]})");
        Write(dir / "game.json", R"({"scene": "game", "objects": [{"name": "GameSceneMarker"}]})");
        // The order is what counts: the launcher opens index 2, so the game scene must stay third,
        // and the advert scene at index 1 is there to be passed over.
        scenes().setList({test::sourcePath("content/launch.json"), (dir / "advert.json").string(), (dir / "game.json").string()});
    }

    // The temporary stream closes at the end of the statement, so the file is complete before a
    // scene is loaded from it. The folder has to exist already, as a failed open is not reported.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    engine::SceneManager& scenes() { return world().subsystem<engine::SceneManager>(); }

    void Launch() {
        engine::SceneLoadResult result = scenes().loadSceneNow(0);
        // A failed ASSERT leaves only Launch(), not the test that called it: the failure is
        // recorded and the test goes on.
        ASSERT_TRUE(result.ok) << result.error;
    }

    engine::Button& ButtonNamed(const char* name) {
        engine::Object* o = world().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<engine::Button>();
    }

    // The index shows which entry is active and the marker shows that its content has arrived.
    bool InGameScene() { return scenes().activeSceneIndex() == 2 && world().find("GameSceneMarker") != nullptr; }
};

TEST_F(ConsentLauncher, AFirstLaunchShowsThePopupAndWaits) {
    Launch();
    frames(30);
    EXPECT_EQ(scenes().activeSceneIndex(), 0);
    engine::Object* popup = world().find("GDPRPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->activeInHierarchy());
    // Adverts must not be initialised before the player has answered.
    EXPECT_FALSE(ads->initialised);
    EXPECT_FALSE(ads->consentStored());
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
    EXPECT_TRUE(log().texts(LogLevel::Warning).empty());
}

struct AnswerCase {
    const char* button;
    const char* line;
    bool consent;
};

class ConsentAnswer : public ConsentLauncher, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswer, StoresTheAnswerInitialisesAndOpensSceneTwo) {
    const AnswerCase& c = GetParam();
    Launch();
    frames(2);
    ButtonNamed(c.button).click();
    // No frame has run since the click: the log line, the stored answer, the initialisation and
    // the locked buttons all have to happen inside it. The scene changes only in the next frame,
    // which is why both buttons can still be looked up here.
    EXPECT_TRUE(log().contains(LogLevel::Log, c.line));
    EXPECT_TRUE(ads->consentStored());
    EXPECT_EQ(ads->consent(), c.consent);
    EXPECT_TRUE(ads->initialised);
    EXPECT_FALSE(ButtonNamed("YesButton").interactable) << "one answer per launch";
    EXPECT_FALSE(ButtonNamed("NoButton").interactable);
    frame();
    EXPECT_TRUE(InGameScene());
    EXPECT_EQ(world().find("GDPRPopup"), nullptr);
    EXPECT_NE(AdDisplayer::Instance.get(), nullptr) << "the scheduler stays for the run";

    // The next launch finds the answer and does not ask again.
    engine::LocalAdvertising* next = Install();
    // Install() has put a new service in place, so the checks use `next` and no longer `ads`.
    EXPECT_TRUE(next->consentStored());
    EXPECT_EQ(next->consent(), c.consent);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsentAnswer,
                         ::testing::Values(AnswerCase{"YesButton", "Yes Pressed", true},
                                           AnswerCase{"NoButton", "No Pressed", false}));

TEST_F(ConsentLauncher, OnlyTheFirstOfTwoPressesCounts) {
    Launch();
    frames(2);
    ButtonNamed("YesButton").click();
    ButtonNamed("NoButton").click();                                         // not interactable any more
    world().find("GDPRPopup")->getComponent<GDPRPopup>()->NoButtonPressed(); // and ignored if it came anyway
    EXPECT_FALSE(log().contains(LogLevel::Log, "No Pressed"));
    // The second press must not overwrite the first: a handled No would have stored false.
    EXPECT_TRUE(ads->consent());
    frame();
    EXPECT_TRUE(InGameScene());
}

TEST_F(ConsentLauncher, AStoredAnswerOpensSceneTwoAtOnceWithoutThePopup) {
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored yes" : "stored no");
        ads->storeConsent(stored);
        // The first pass leaves this true, which would let the second pass succeed without
        // initialising anything.
        ads->initialised = false;
        Launch();
        frame();
        EXPECT_TRUE(ads->initialised);
        EXPECT_TRUE(InGameScene());
        EXPECT_EQ(world().find("GPDRCanvas"), nullptr);
        EXPECT_EQ(world().find("GDPRPopup"), nullptr);
        // The common part of "Yes Pressed" and "No Pressed", so neither button's handler may have
        // run.
        EXPECT_FALSE(log().contains(LogLevel::Log, "Pressed"));
        EXPECT_EQ(ads->consent(), stored) << "the stored answer is left as it was";
    }
}

TEST_F(ConsentLauncher, AStoredAnswerInAListWithoutSceneTwoIsReported) {
    ads->storeConsent(true);
    // Only index 0 exists now. The stored answer sends the launcher straight on to scene 2, so the
    // missing entry is met without a press.
    scenes().setList({test::sourcePath("content/launch.json")});
    Launch();
    frames(2);
    EXPECT_TRUE(log().contains(LogLevel::Error, "Scene 2 is not in the scene list"));
    EXPECT_EQ(scenes().activeSceneIndex(), 0);
}

TEST_F(ConsentLauncher, LoadNextSceneLoadsInItsFirstStepAndEndsAtItsNext) {
    engine::Object& holder = world().createObject("Launcher");
    world().keepAcrossLoads(holder); // so the routine can outlive the scene change
    GPDRScript& launcher = holder.addComponent<GPDRScript>();
    engine::RoutineHandle routine = launcher.startRoutine(launcher.LoadNextScene());
    // No frame has passed: the first step runs within startRoutine() and has already asked for the
    // load.
    EXPECT_TRUE(scenes().loadPending());
    EXPECT_TRUE(routine.running());
    // This one frame both carries out the load and resumes the routine, which then ends.
    frame();
    EXPECT_TRUE(InGameScene());
    EXPECT_FALSE(routine.running());
}

} // namespace
