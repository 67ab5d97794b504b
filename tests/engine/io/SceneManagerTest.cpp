/*
 * Checks how a list of scene files becomes indexed, named scenes and how load requests replace the
 * active one. The fixture writes small JSON scenes to a temporary directory, loads the list, then
 * drives the world frame by frame. Probe components append their lifecycle events to one shared
 * journal, so the order of teardown and creation can be compared as text. Requests made through
 * loadScene wait for a frame, while loadSceneNow has switched scenes by the time it returns. A
 * separate parameterized suite feeds malformed lists to loadList and checks the error text.
 */
#include <string>

#include <gmock/gmock.h>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "tests/engine/io/IoTestTypes.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using iotest::journal;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SceneList : public test::WorldTest {
protected:
    // List order fixes the indices used throughout: launch 0, menu 1, game 2, broken 3. The
    // unknown component type in broken.json does not stop the list from loading, because it only
    // matters once that scene is loaded. The list text also contains a comment line, so loadList
    // has to accept comments in JSON.
    SceneList() {
        dir.write("content/launch.json", R"({"objects": [{"id": "l", "components": [{"type": "IoProbe", "label": "launch"}]}]})");
        dir.write("content/menu.json", R"({"scene": "title", "objects": [{"id": "m", "components": [{"type": "IoProbe", "label": "menu"}]}]})");
        dir.write("content/levels/game.json", R"({"objects": [{"id": "g", "components": [{"type": "IoProbe", "label": "game"}]}]})");
        dir.write("content/broken.json", R"({"objects": [{"id": "b", "components": [{"type": "Nope"}]}]})");
        list = dir.write("content/scenes.json", R"({
          // build order
          "scenes": ["launch.json", "menu.json", "levels/game.json", "broken.json"]
        })");
        std::string error;
        EXPECT_TRUE(scenes().loadList(list, error)) << error;
    }
    engine::SceneManager& scenes() { return world().subsystem<engine::SceneManager>(); }
    // Empties the journal while returning it, so each check sees only the events since the
    // previous call.
    std::vector<std::string> takeJournal() { return std::exchange(journal(), {}); }

    iotest::TempDir dir;
    std::string list;
};

// A "scene" entry replaces the file stem instead of adding an alias: menu.json is found as
// "title", and "menu" gives -1. indexOf also accepts a full path, and an index past the end, such
// as 9, gives an empty path.
TEST_F(SceneList, NamesComeFromTheFileOrItsSceneEntry) {
    EXPECT_EQ(scenes().sceneCount(), 4);
    EXPECT_EQ(scenes().sceneName(0), "launch");
    EXPECT_EQ(scenes().sceneName(1), "title");
    EXPECT_EQ(scenes().sceneName(2), "game");
    EXPECT_EQ(scenes().indexOf("title"), 1);
    EXPECT_EQ(scenes().indexOf("menu"), -1);
    EXPECT_EQ(scenes().indexOf((dir / "content/levels/game.json").string()), 2);
    EXPECT_EQ(scenes().scenePath(2), (dir / "content/levels/game.json").string());
    EXPECT_EQ(scenes().scenePath(9), "");
}

// The list reads a scene file only as far as its name: what follows the name is read, and
// its faults reported, when the scene loads.
TEST_F(SceneList, TheListReadsEachFileOnlyAsFarAsItsName) {
    struct Case {
        const char* file;
        std::string text;
        const char* name;
    };
    // Starts with a comma and ends with the root's closing brace, so it only forms valid JSON when
    // appended to an opened object that already has a member.
    const std::string objects = R"(, "objects": [{"id": "x", "components": [{"type": "IoProbe"}]}]})";
    // Only a non-empty string under a top-level "scene" key counts as a name, even when it comes
    // after other members. A nested key, a number, an empty string, an array root, unreadable
    // bytes or an absent file all fall back to the file stem.
    const std::vector<Case> cases = {
        {"cut.json", R"({"scene": "halfway", "objects": [{"id": "x", "compo)", "halfway"},
        {"commented.json", "// a scene\n{\n  // its name\n  \"scene\": \"noted\"" + objects, "noted"},
        {"later.json", R"({"objects": [], "scene": "late"})", "late"},
        {"nested.json", R"({"objects": [{"id": "x", "scene": "inner"}]})", "nested"},
        {"number.json", R"({"scene": 7, "objects": []})", "number"},
        {"empty.json", R"({"scene": "", "objects": []})", "empty"},
        {"list.json", R"(["scene", "no"])", "list"},
        {"garbage.json", "\x01\x02\x03", "garbage"},
        {"missing.json", "", "missing"},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back((dir / "content" / c.file).string());
        if (std::string(c.file) != "missing.json") dir.write(std::string("content/") + c.file, c.text);
    }
    // Replaces the fixture's list, so index i in the manager matches cases[i].
    scenes().setList(paths);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(scenes().sceneName(static_cast<int>(i)), cases[i].name) << cases[i].file;
    EXPECT_TRUE(log().lines().empty()) << "listing reports nothing";

    // Found by its name, the cut file still fails to load with the reader's message.
    scenes().loadScene("halfway");
    frame();
    EXPECT_TRUE(log().contains(LogLevel::Error, "cut.json:1:"));
    EXPECT_TRUE(log().contains(LogLevel::Error, "unreadable JSON"));
    scenes().loadScene("missing");
    frame();
    EXPECT_TRUE(log().contains(LogLevel::Error, "missing.json: no such scene file"));
}

TEST_F(SceneList, LoadsByIndexAndByNameAtTheEndOfTheFrame) {
    auto first = scenes().loadSceneNow(0);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(scenes().activeSceneIndex(), 0);
    EXPECT_EQ(scenes().activeSceneName(), "launch");
    // Lets the launch probe get past its start event, so that the journal compared after the
    // switch holds nothing but the switch itself.
    frames(2);
    takeJournal();

    scenes().loadScene("title");
    EXPECT_TRUE(scenes().loadPending());
    EXPECT_EQ(scenes().activeSceneName(), "launch"); // not before the frame ends
    frame();
    EXPECT_FALSE(scenes().loadPending());
    EXPECT_EQ(scenes().activeSceneName(), "title");
    EXPECT_EQ(scenes().activeSceneIndex(), 1);
    // The old scene goes first (disable, destroy), then the new one is created.
    EXPECT_THAT(takeJournal(), ElementsAre("launch:disable", "launch:destroy", "menu:create", "menu:enable"));
    EXPECT_EQ(world().find("l"), nullptr);
    // The clock restarts at the load, and the new probe's start event waits for the following
    // frame. That frame advances the time by one step of 1/64 second.
    EXPECT_FLOAT_EQ(world().clock().timeSinceSceneLoad(), 0.0f);
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("menu:start"));
    EXPECT_FLOAT_EQ(world().clock().timeSinceSceneLoad(), 1.0f / 64.0f);

    scenes().loadScene(2);
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "game");
    EXPECT_EQ(scenes().activeSceneIndex(), 2);
}

// Requests overwrite each other instead of queuing: after 1, 2, 2 the journal shows no menu events
// and a single game:create.
TEST_F(SceneList, TheLastRequestOfAFrameWins) {
    ASSERT_TRUE(scenes().loadSceneNow(0).ok);
    frame();
    takeJournal();
    scenes().loadScene(1);
    scenes().loadScene(2);
    scenes().loadScene(2);
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "game");
    EXPECT_THAT(takeJournal(), ElementsAre("launch:disable", "launch:destroy", "game:create", "game:enable"));
}

TEST_F(SceneList, ReloadingTheActiveSceneMakesFreshObjects) {
    ASSERT_TRUE(scenes().loadSceneNow(2).ok);
    // The Ref turns false once its object is destroyed, which tells a real reload from one that
    // left the old "g" in place. The count of 1 below rules out a leftover duplicate.
    engine::Ref<engine::Object> before(world().find("g"));
    ASSERT_TRUE(before);
    scenes().loadScene(scenes().activeSceneIndex());
    frame();
    EXPECT_FALSE(before);
    EXPECT_NE(world().find("g"), nullptr);
    EXPECT_EQ(world().objects().size(), 1u);
}

TEST_F(SceneList, ObjectsKeptAcrossLoadsSurvive) {
    ASSERT_TRUE(scenes().loadSceneNow(0).ok);
    engine::Object& keeper = world().createObject("Keeper");
    auto& probe = keeper.addComponent<iotest::IoProbe>();
    probe.label = "keeper";
    // Moves the object out of the active scene into the world's kept scene, so unloading the
    // active scene does not reach it.
    world().keepAcrossLoads(keeper);
    scenes().loadScene(1);
    frame();
    EXPECT_EQ(world().find("Keeper"), &keeper);
    EXPECT_EQ(keeper.scene(), &world().keptScene());
    EXPECT_EQ(world().find("l"), nullptr);
    EXPECT_NE(world().find("m"), nullptr);
    EXPECT_THAT(journal(), ::testing::Not(::testing::Contains("keeper:destroy")));
}

TEST_F(SceneList, ASceneThatFailsToLoadLeavesTheOldOneRunning) {
    ASSERT_TRUE(scenes().loadSceneNow(1).ok);
    takeJournal();
    scenes().loadScene("broken");
    frame();
    EXPECT_TRUE(log().contains(LogLevel::Error, "broken.json:1: object \"b\", component Nope"));
    EXPECT_EQ(scenes().activeSceneName(), "title");
    EXPECT_NE(world().find("m"), nullptr);
    // The lone start event belongs to the menu's own first frame. With no disable or destroy
    // entry, the failed load never began tearing the old scene down.
    EXPECT_THAT(takeJournal(), ElementsAre("menu:start"));
}

TEST_F(SceneList, UnknownScenesAreErrorLinesAndChangeNothing) {
    ASSERT_TRUE(scenes().loadSceneNow(0).ok);
    scenes().loadScene(7);
    scenes().loadScene("nowhere");
    // Unknown scenes are turned down at the request itself, so nothing is pending even before the
    // frame runs.
    EXPECT_FALSE(scenes().loadPending());
    EXPECT_TRUE(log().contains(LogLevel::Error, "Scene 7 is not in the scene list"));
    EXPECT_TRUE(log().contains(LogLevel::Error, "Scene 'nowhere' is not in the scene list"));
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "launch");
    EXPECT_FALSE(scenes().loadSceneNow("nowhere").ok);
}

// A path that matches a list entry gets that entry's index. A file outside the list still loads,
// but reports index -1 and takes its name from the file stem.
TEST_F(SceneList, LoadsAFileByPathWithItsListIndex) {
    auto byPath = scenes().loadSceneNow((dir / "content/menu.json").string());
    ASSERT_TRUE(byPath.ok) << byPath.error;
    EXPECT_EQ(scenes().activeSceneIndex(), 1);
    std::string other = dir.write("elsewhere.json", R"({"objects": []})");
    ASSERT_TRUE(scenes().loadSceneNow(other).ok);
    EXPECT_EQ(scenes().activeSceneIndex(), -1);
    EXPECT_EQ(scenes().activeSceneName(), "elsewhere");
}

TEST_F(SceneList, QuitRunsEveryQuitStepAndNoLoadFollows) {
    ASSERT_TRUE(scenes().loadSceneNow(0).ok);
    takeJournal();
    scenes().loadScene(1);
    scenes().quit();
    EXPECT_TRUE(world().quitRequested());
    // The quit event is recorded inside quit() itself, before another step runs. The load
    // requested just before is still not carried out by the step that follows.
    EXPECT_THAT(takeJournal(), ElementsAre("launch:quit"));
    world().step(1.0 / 64.0);
    EXPECT_EQ(scenes().activeSceneName(), "launch");
}

struct BadList {
    std::string text;
    const char* fragment;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as BadList.
void PrintTo(const BadList& c, std::ostream* os) { *os << c.text; }

// The world fixture already supplies the test base class, so only the parameter interface is added
// here.
class BadSceneList : public test::WorldTest, public ::testing::WithParamInterface<BadList> {};

TEST_P(BadSceneList, IsRefusedWithAMessage) {
    iotest::TempDir dir;
    std::string path = dir.write("scenes.json", GetParam().text);
    std::string error;
    EXPECT_FALSE(world().subsystem<engine::SceneManager>().loadList(path, error));
    EXPECT_THAT(error, HasSubstr(GetParam().fragment));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSceneList,
                         ::testing::Values(BadList{"{\"scenes\": [", "unreadable JSON"},
                                           BadList{"{\"levels\": []}", "expected {\"scenes\""},
                                           BadList{"{\"scenes\": [\"a.json\", 3]}", "scenes.json:1: scenes[1]"},
                                           BadList{"{\"scenes\": [\n\"a.json\", 1e400]}",
                                                   "scenes.json:2:15: unreadable JSON: number overflow"},
                                           BadList{std::string(600, '[') + std::string(600, ']'),
                                                   "scenes.json:1:513: nested deeper than 512 levels"}));

} // namespace
