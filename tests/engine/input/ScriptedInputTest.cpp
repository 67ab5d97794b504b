/*
 * Checks that a timed list of input entries, loaded from a file or from text, plays into the same
 * input state that devices write to. Each test loads a script, runs frames until the real clock
 * reaches an entry's time, and reads the result through Input. Entries that are due are written
 * before that frame's sample, so they are visible in the same frame. Loading checks the whole
 * script before it replaces the current one, and reports the first problem through the error
 * string.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vec2;

class ScriptedInputTest : public test::WorldTest {
protected:
    engine::ScriptedInput& script() { return world().subsystem<engine::ScriptedInput>(); }

    std::string writeFile(const std::string& name, const std::string& text) {
        std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed out for loading. An older file of that name is
        // overwritten.
        std::ofstream(path) << text;
        return path.string();
    }

    // Runs frames of 1/64 s until the real clock reads `t`.
    void until(double t) {
        while (world().clock().realtimePrecise() < t - 1e-12) frame();
    }
};

TEST_F(ScriptedInputTest, EntriesFromAFileReachTheInputStateAtTheirTimes) {
    // The entries are not in time order and include a comment line, so loading has to accept both.
    // The comment is not counted among the 8.
    std::string path = writeFile("script-good.json", R"([
        // comments are allowed
        {"t": 0.5, "key": "Space", "down": true},
        {"t": 0.25, "mouse": [300, 400]},
        {"t": 0.25, "button": 1, "down": true},
        {"t": 1.0, "key": "Space", "down": false},
        {"t": 1.0, "touch": {"id": 2, "phase": "began", "pos": [10, 20]}},
        {"t": 1.25, "touch": {"id": 2, "phase": "moved", "pos": [15, 20]}},
        {"t": 1.5, "touch": {"id": 2, "phase": "ended", "pos": [16, 21]}},
        {"t": 1.5, "acceleration": [0.5, -0.25, -1]}
    ])");
    std::string error;
    ASSERT_TRUE(script().load(path, error)) << error;
    EXPECT_EQ(script().size(), 8u);

    // Stops one frame short: 15 frames of 1/64 s give 0.234375, and the sixteenth lands exactly on
    // 0.25.
    until(0.25 - 1.0 / 64);
    EXPECT_FALSE(Input::getMouseButton(1));
    frame(); // real time 0.25
    EXPECT_TRUE(Input::getMouseButtonDown(1)) << "due entries land in the same frame's sample";
    EXPECT_EQ(Input::mousePosition(), Vec2(300, 400));

    until(0.5 - 1.0 / 64);
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));

    until(1.0);
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, engine::TouchPhase::Began);

    until(1.25);
    // The finger began at (10, 20) and moved to (15, 20).
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(5, 0));

    until(1.5);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, engine::TouchPhase::Ended);
    // The ended entry carries its own position, which becomes the last one reported for the touch.
    EXPECT_EQ(Input::getTouch(0).position, Vec2(16, 21));
    EXPECT_EQ(Input::acceleration(), engine::Vec3(0.5f, -0.25f, -1.0f));
    EXPECT_EQ(script().remaining(), 0u);
}

TEST_F(ScriptedInputTest, AnEntryAtAWholeSecondIsDueDespiteRoundingOfFrameTimes) {
    std::string error;
    ASSERT_TRUE(script().loadText(R"([{"t": 1, "key": "K", "down": true}])", "inline", error)) << error;
    // Sixty steps of 1/60 s do not have to add up to exactly 1 in floating point. The entry must
    // still play in the sixtieth frame and not one frame late, yet not in the fifty-ninth.
    frames(59, 1.0 / 60);
    EXPECT_FALSE(Input::getKey(KeyCode::K));
    frame(1.0 / 60);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::K));
}

TEST_F(ScriptedInputTest, ThreeKeyTapsInOneFrameArriveAsSeparatePresses) {
    std::string error;
    // Four writes are due at once, but a sample can take only one change of the key. They spread
    // over four frames as down, up, down, up, which gives the true, false, true, false below; the
    // fifth frame has nothing left to show.
    ASSERT_TRUE(script().loadText(R"([
        {"t": 0, "key": "Escape", "down": true}, {"t": 0, "key": "Escape", "down": false},
        {"t": 0, "key": "Escape", "down": true}, {"t": 0, "key": "Escape", "down": false}])",
                                  "inline", error));
    std::vector<bool> downs;
    for (int i = 0; i < 5; ++i) {
        frame();
        downs.push_back(Input::getKeyDown(KeyCode::Escape));
    }
    EXPECT_EQ(downs, (std::vector<bool>{true, false, true, false, false}));
}

class QuitNoter : public engine::Behaviour {
public:
    int quits = 0;
    int updates = 0;
    // Starts at -1 so that a quit that never came differs from one that came before the first
    // update, which would store 0.
    int updatesAtQuit = -1;

protected:
    void onUpdate() override { ++updates; }
    void onApplicationQuit() override {
        ++quits;
        updatesAtQuit = updates;
    }
};
ENGINE_COMPONENT(QuitNoter);

TEST_F(ScriptedInputTest, QuitEndsTheRun) {
    auto& noter = world().createObject("Noter").addComponent<QuitNoter>();
    std::string error;
    ASSERT_TRUE(script().loadText(R"([{"t": 0.25, "quit": true}, {"t": 0.25, "key": "A", "down": true}])", "inline",
                                  error));
    // Far more frames than needed: the quit is due after 0.25 * 64 = 16 of them, and the rest must
    // do nothing.
    frames(100);
    EXPECT_TRUE(world().quitRequested());
    EXPECT_EQ(noter.quits, 1);
    EXPECT_DOUBLE_EQ(world().clock().realtimePrecise(), 0.25) << "no frame after the quit";
    EXPECT_EQ(noter.updatesAtQuit, 16) << "the quit comes after the frame's updates";
    EXPECT_EQ(noter.updates, 16);
    // The key entry has the same time but stands after the quit in the script, so it is not
    // applied. It still does not count as remaining.
    EXPECT_FALSE(Input::getKey(KeyCode::A));
    EXPECT_EQ(script().remaining(), 0u);
}

TEST_F(ScriptedInputTest, ClickOnAnUnknownObjectIsAnErrorLine) {
    std::string error;
    ASSERT_TRUE(script().loadText(R"([{"t": 0, "click": "Nowhere"}, {"t": 0, "click": "Plain"}])", "inline", error));
    // Created after the script is loaded: a click looks up its target when it plays, not when it
    // is loaded. The first click fails without stopping the second.
    world().createObject("Plain");
    frame();
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Scripted click: no active object named or with the id \"Nowhere\""));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Scripted click: \"Plain\" has no widget rectangle"));
}

TEST_F(ScriptedInputTest, BadEntriesAreRefusedWithTheirIndexAndWhatWasWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {R"({"t": 0})", "bad.json:1: expected an array of timed input entries, got an object"},
        {R"([{"t": 0, "key": "A", "down": true}, )", "bad.json:1:38: unreadable JSON"},
        {R"([{"t": 0, "key": "A", "down": true}, {"t": 1e400}])", "bad.json:1:48: unreadable JSON: number overflow"},
        {R"([5])", "bad.json:1: entry [0]: expected an entry object, got a whole number"},
        {R"([{"key": "A", "down": true}])", "entry [0], field t: missing, every entry needs it"},
        {R"([{"t": "soon", "key": "A", "down": true}])", "entry [0], field t: expected a number, got a text"},
        {R"([{"t": -1, "key": "A", "down": true}])", "entry [0], field t: expected a time in seconds from 0, got -1"},
        {R"([{"t": "Infinity", "key": "A", "down": true}])", "entry [0], field t: expected a time in seconds"},
        {R"([{"t": 0, "quit": true}, {"t": 1}])", "entry [1]: has no action"},
        {R"([{"t": 0, "key": "Spcae", "down": true}])", "entry [0], field key: names no known key: \"Spcae\""},
        {R"([{"t": 0, "key": "A"}])", "entry [0], field down: missing, a key entry needs it"},
        {R"([{"t": 0, "key": "A", "down": 1}])", "entry [0], field down: expected true or false, got a whole number"},
        {R"([{"t": 0, "key": "A", "down": true, "mouse": [1, 2]}])", "entry [0]: has both \"key\" and \"mouse\""},
        {R"([{"t": 0, "mouse": [1]}])", "entry [0], field mouse: expected an array of 2 numbers"},
        {R"([{"t": 0, "mouse": [1, "x"]}])", "entry [0], field mouse[1]: expected a number, got a text"},
        {R"([{"t": 0, "mouse": [1, 1e300]}])", "entry [0], field mouse[1]: expected a number within"},
        {R"([{"t": 0, "button": 3, "down": true}])", "entry [0], field button: expected a whole number from 0 to 2, got 3"},
        {R"([{"t": 0, "button": 0.5, "down": true}])", "entry [0], field button: expected a whole number"},
        {R"([{"t": 0, "button": 1e20, "down": true}])", "entry [0], field button: expected a whole number from"},
        {R"([{"t": 0, "touch": {"id": 0, "phase": "began"}}])", "entry [0], field touch.pos: missing, a touch that Began needs it"},
        {R"([{"t": 0, "touch": {"id": 0, "phase": "tapped", "pos": [1, 1]}}])",
         "field touch.phase: unknown name \"tapped\", expected one of Began, Moved, Stationary, Ended, Canceled"},
        {R"([{"t": 0, "touch": {"id": -1, "phase": "ended"}}])", "field touch.id: expected a whole number from 0 to"},
        {R"([{"t": 0, "touch": {"id": 18446744073709551615, "phase": "ended"}}])", "field touch.id: expected a whole number from 0 to"},
        {R"([{"t": 0, "touch": {"phase": "ended"}}])", "entry [0], field touch.id: missing"},
        {R"([{"t": 0, "touch": {"id": 0, "phase": "ended", "size": 3}}])", "field touch.size: unknown field for this action"},
        {R"([{"t": 0, "acceleration": [0, 0]}])", "field acceleration: expected an array of 3 numbers"},
        {R"([{"t": 0, "click": ""}])", "entry [0], field click: expected the name or id of an object"},
        {R"([{"t": 0, "quit": false}])", "entry [0], field quit: expected true"},
        {R"([{"t": 0, "quit": true, "when": 1}])", "entry [0], field when: unknown field for this action"},
        {"[\n  {\"t\": 0, \"quit\": true},\n\n  {\"t\": 0, \"click\": 5}\n]", "bad.json:4: entry [1], field click: expected a text"},
        {"[{\"t\": 0, \"key\": \"A\\nB\", \"down\": true}]", "field key: names no known key: \"A\\nB\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh string for each case, so that a message left from the one before cannot satisfy
        // the search.
        std::string error;
        EXPECT_FALSE(script().loadText(c.text, "bad.json", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(ScriptedInputTest, AFailedLoadKeepsThePreviousScript) {
    std::string error;
    ASSERT_TRUE(script().loadText(R"([{"t": 0, "key": "W", "down": true}])", "first", error));
    EXPECT_FALSE(script().loadText(R"([{"t": 0, "key": "Nope", "down": true}])", "second", error));
    // The entry of the first script has not played yet, so W going down now shows that the refused
    // load left it in place and ready to run.
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::W));

    EXPECT_FALSE(script().load("/nonexistent/input.json", error));
    // The whole text is compared, so an error must replace what the failed load before it left in
    // the string.
    EXPECT_EQ(error, "/nonexistent/input.json: no such input file");
    // A device that never ends is refused, not read until memory runs out.
    EXPECT_FALSE(script().load("/dev/zero", error));
    EXPECT_EQ(error, "/dev/zero: larger than 4 MB (the input file limit); refused");
}

TEST_F(ScriptedInputTest, EntriesOutOfOrderPlayInTimeOrder) {
    std::string error;
    // The later entry comes first in the text. Played in text order, (9, 9) would be held up
    // behind the entry at 0.5 and missing at 0.25.
    ASSERT_TRUE(script().loadText(R"([{"t": 0.5, "mouse": [5, 5]}, {"t": 0.25, "mouse": [9, 9]}])", "inline", error));
    until(0.25);
    EXPECT_EQ(Input::mousePosition(), Vec2(9, 9));
    until(0.5);
    EXPECT_EQ(Input::mousePosition(), Vec2(5, 5));
}

} // namespace
