/*
 * Checks how raw device writes turn into the input that game code reads. Tests write keys,
 * buttons, touches and motion to the shared input state, run a frame, and read the result through
 * the static Input calls. A frame takes one sample of the waiting writes, so a read before the
 * frame still gives the old values. Writes that would hide a press or release are held back to a
 * later sample, together with those queued behind them. Down and up edges, scroll and movement
 * last for one sample, which is why many tests run an extra frame to see them vanish.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

class InputTest : public test::WorldTest {
protected:
    engine::InputState& state() { return Input::state(); }
};

// Down and up are true only in the frame where the key changes, while getKey stays true for the
// frames between them.
TEST_F(InputTest, KeyPressIsAnEdgeForOneFrameAndHeldUntilReleased) {
    state().setKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::getKey(KeyCode::Space)) << "writes wait for the next sample";
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Space));
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Space));
    state().setKey(KeyCode::Space, false);
    frame();
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::getKey(KeyCode::W)) << "other keys untouched";
}

// Both writes in one sample would cancel out and the tap would be lost. The release therefore
// waits: the first frame shows the press, the second the release, and the third shows that the
// edge is gone.
TEST_F(InputTest, PressAndReleaseBetweenTwoFramesIsSeenInTwoFrames) {
    state().setKey(KeyCode::Escape, true);
    state().setKey(KeyCode::Escape, false);
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::getKey(KeyCode::Escape));
    frame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::getKey(KeyCode::Escape));
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, WritesAfterAHeldBackOneKeepTheirOrder) {
    // The mouse move belongs after the release; it must not jump ahead of it.
    state().setMousePosition({10, 10});
    state().setMouseButton(0, true);
    state().setMouseButton(0, false);
    // Queued behind the held-back release, so the first frame still reads (10, 10), the place
    // where the press happened, and the second reads (50, 60).
    state().setMousePosition({50, 60});
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));
}

TEST_F(InputTest, MouseButtonsAreEdgeDetectedEachOnItsOwn) {
    for (int button = 0; button < 3; ++button) {
        SCOPED_TRACE(button);
        state().setMouseButton(button, true);
        frame();
        // All three buttons are read after one is pressed, so a press that also showed up on a
        // neighbour would fail here.
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(Input::getMouseButton(other), other == button);
            EXPECT_EQ(Input::getMouseButtonDown(other), other == button);
        }
        frame();
        EXPECT_FALSE(Input::getMouseButtonDown(button));
        EXPECT_TRUE(Input::getMouseButton(button));
        state().setMouseButton(button, false);
        frame();
        EXPECT_TRUE(Input::getMouseButtonUp(button));
        frame();
    }
    // Valid buttons are 0 to 2. Writing to another one logs a warning, and reading one simply
    // gives false.
    state().setMouseButton(3, true);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Mouse button 3 does not exist"));
    EXPECT_FALSE(Input::getMouseButton(7));
}

// Scroll steps are added up, not replaced: 1 + 2 gives 3. The axis reports a tenth of that, 0.3.
TEST_F(InputTest, ScrollGathersBetweenSamplesAndLastsOneFrame) {
    state().addMouseScroll({0, 1});
    state().addMouseScroll({0, 2});
    frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 3));
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.3f);
    frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesWithDeltasSinceThePreviousFrame) {
    struct Step {
        const char* what;
        std::function<void(engine::InputState&)> write;
        int count;
        TouchPhase phase;
        Vec2 position;
        Vec2 delta;
    };
    // The steps build on each other and must stay in this order, because each delta is taken from
    // the position of the step before. For "two moves" both writes land in one sample: (130, 200)
    // - (110, 195) gives (20, 5), and the point between them is not seen. A move followed by a
    // lift is also one sample, reported as Ended with the last position and its delta.
    const std::vector<Step> steps = {
        {"down", [](auto& s) { s.beginTouch(4, {100, 200}); }, 1, TouchPhase::Began, {100, 200}, {0, 0}},
        {"move", [](auto& s) { s.moveTouch(4, {110, 195}); }, 1, TouchPhase::Moved, {110, 195}, {10, -5}},
        {"two moves", [](auto& s) { s.moveTouch(4, {120, 195}); s.moveTouch(4, {130, 200}); }, 1, TouchPhase::Moved, {130, 200}, {20, 5}},
        {"rest", [](auto&) {}, 1, TouchPhase::Stationary, {130, 200}, {0, 0}},
        {"lift with a last move", [](auto& s) { s.moveTouch(4, {131, 200}); s.endTouch(4); }, 1, TouchPhase::Ended, {131, 200}, {1, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.write(state());
        frame();
        // Must hold before index 0 is read, since an index past the count gives an error line and
        // an empty touch.
        ASSERT_EQ(Input::touchCount(), step.count);
        engine::Touch t = Input::getTouch(0);
        EXPECT_EQ(t.fingerId, 4);
        EXPECT_EQ(t.phase, step.phase);
        EXPECT_EQ(t.position, step.position);
        EXPECT_EQ(t.deltaPosition, step.delta);
    }
    frame();
    EXPECT_EQ(Input::touchCount(), 0) << "a lifted finger is listed for one frame only";
}

// A touch is held back like a key: Began and Ended cannot share a frame, so the lift shows one
// frame later and the finger is gone in the third.
TEST_F(InputTest, TapWithinOneFrameIsBeganThenEnded) {
    state().beginTouch(0, {5, 5});
    state().endTouch(0);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, CanceledTouchAndFocusLoss) {
    state().beginTouch(1, {5, 5});
    state().setKey(KeyCode::W, true);
    state().setMouseButton(1, true);
    frame();
    // Lets go of everything at once, whatever kind it is. The touch ends as Canceled rather than
    // Ended, so game code can tell it from a real lift, while the key and mouse button give
    // ordinary up edges.
    state().releaseAll();
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::getKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::getMouseButtonUp(1));
}

TEST_F(InputTest, TouchesKeepTheOrderTheyWentDownAndTheFirstReportsAsTheMouse) {
    // The real mouse position, kept while a finger stands in for the mouse and read again at the
    // end of the test once that finger is gone.
    state().setMousePosition({1, 1});
    state().beginTouch(7, {300, 400});
    frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(300, 400));
    EXPECT_TRUE(Input::getMouseButtonDown(0));

    state().beginTouch(2, {50, 60});
    state().moveTouch(7, {310, 400});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    EXPECT_EQ(Input::getTouch(1).fingerId, 2);
    EXPECT_EQ(Input::mousePosition(), Vec2(310, 400)) << "the second finger does not take the mouse";
    EXPECT_TRUE(Input::getMouseButton(0));

    // Lifting finger 7 gives an up edge on mouse button 0. One frame later the finger leaves the
    // list, finger 2 moves to index 0, and the position falls back to the mouse's own (1, 1).
    state().endTouch(7);
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    frame();
    EXPECT_FALSE(Input::getMouseButton(0)) << "finger 2 went down while 7 was down: it never reports as the mouse";
    EXPECT_EQ(Input::mousePosition(), Vec2(1, 1));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 2);
}

TEST_F(InputTest, BadTouchWritesAreIgnoredWithAWarning) {
    state().moveTouch(9, {1, 1});
    state().endTouch(9);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Touch 9 moved but is not down"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Touch 9 lifted but is not down"));

    // With no touches, index 0 is already out of range: the call returns a touch with finger id 0
    // and logs an error.
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Touch index 0 out of range (touch count 0)"));
}

// A second begin for a finger that is down means its lift was never reported. The old touch is
// first closed with Ended, and the new one begins a frame later at its own position, so the two
// are not joined into one long move.
TEST_F(InputTest, FingerPutDownAgainWhileDownIsLiftedFirst) {
    state().beginTouch(3, {10, 10});
    frame();
    state().beginTouch(3, {90, 90});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).position, Vec2(90, 90));
}

TEST_F(InputTest, HorizontalAndVerticalAreSmoothedWithRawFormsBeside) {
    // 1/64 s frames: sensitivity and gravity 3 move the axis by 3/64 per frame.
    constexpr float kStep = 3.0f / 64.0f;
    state().setKey(KeyCode::D, true);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), kStep);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
    // Ten frames in all: 10 * 3/64 = 0.46875. Twenty more would reach 1.40625, so the cap at 1 is
    // what the next check sees.
    frames(9);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 10 * kStep);
    frames(20);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f) << "capped at the raw value";

    // Both ways at once cancel out: the raw axis is 0 and the value falls back by gravity.
    state().setKey(KeyCode::Left, true);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f - kStep);

    // Reversing snaps to 0 before moving the other way.
    state().setKey(KeyCode::D, false);
    // Left is still held, so the raw value jumps from 0 to -1. The smoothed value was 61/64; it
    // drops to 0 and takes one step within the same frame, giving -3/64.
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -kStep);

    // The value is exactly one step away from 0, so a single frame of gravity brings it to rest
    // there.
    state().setKey(KeyCode::Left, false);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);

    // W and Down are different keys that feed the same axis in opposite directions, so they
    // cancel. The value has stayed at 0, and the first frame with Down alone gives one full step.
    state().setKey(KeyCode::W, true);
    state().setKey(KeyCode::Down, true);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
    state().setKey(KeyCode::W, false);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), -kStep);
}

TEST_F(InputTest, AxesSmoothOnRealTimeWhileTheGameClockIsStopped) {
    // A step scaled by game time would be 0 here; the axis still moves by 3/64, so a paused game
    // can read it.
    world().clock().setTimeScale(0.0f);
    state().setKey(KeyCode::A, true);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -3.0f / 64.0f);
}

TEST_F(InputTest, MouseAxesAreTheFramesMovementTimesATenth) {
    // Gives the movement a known starting point: the next frame then measures (20, -10), which a
    // tenth turns into 2 and -1. Raw and plain values match because these axes are not smoothed.
    state().setMousePosition({100, 100});
    frame();
    state().setMousePosition({120, 90});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 2.0f);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, NamedButtonsFollowTheirKeysAndMouseButtons) {
    struct Case {
        const char* button;
        std::function<void(engine::InputState&, bool)> press;
    };
    // A button with several sources is listed once for each, so every source is shown to work
    // alone.
    const std::vector<Case> cases = {
        {"Fire1", [](auto& s, bool d) { s.setKey(KeyCode::LeftCtrl, d); }},
        {"Fire1", [](auto& s, bool d) { s.setMouseButton(0, d); }},
        {"Fire2", [](auto& s, bool d) { s.setKey(KeyCode::LeftAlt, d); }},
        {"Fire2", [](auto& s, bool d) { s.setMouseButton(1, d); }},
        {"Fire3", [](auto& s, bool d) { s.setMouseButton(2, d); }},
        {"Jump", [](auto& s, bool d) { s.setKey(KeyCode::Space, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.press(state(), true);
        frame();
        EXPECT_TRUE(Input::getButton(c.button));
        EXPECT_TRUE(Input::getButtonDown(c.button));
        frame();
        EXPECT_TRUE(Input::getButton(c.button));
        EXPECT_FALSE(Input::getButtonDown(c.button));
        c.press(state(), false);
        frame();
        EXPECT_FALSE(Input::getButton(c.button));
        EXPECT_TRUE(Input::getButtonUp(c.button));
        // Lets the up edge pass before the next case, which may press the same button from another
        // source.
        frame();
    }
    // Held by the key while the mouse button goes down: no second press.
    state().setKey(KeyCode::LeftCtrl, true);
    frame();
    // The button counts as held while any of its sources is. It was already held by the key, so a
    // second source makes no new down edge.
    state().setMouseButton(0, true);
    frame();
    EXPECT_FALSE(Input::getButtonDown("Fire1"));
}

TEST_F(InputTest, UnknownAxisOrButtonIsAnErrorLineAndReadsAsNothing) {
    // An unknown name reads as 0 or false, so a misspelled one shows up only in the log.
    EXPECT_FLOAT_EQ(Input::getAxis("Sideways"), 0.0f);
    EXPECT_FALSE(Input::getButtonDown("Shoot"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Input axis \"Sideways\" is not set up"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Input button \"Shoot\" is not set up"));
}

TEST_F(InputTest, AccelerationAndCursorState) {
    EXPECT_EQ(Input::acceleration(), Vec3(0.0f));
    state().setAcceleration({0.1f, -0.2f, -0.97f});
    frame();
    EXPECT_EQ(Input::acceleration(), Vec3(0.1f, -0.2f, -0.97f));

    EXPECT_TRUE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLock(), engine::CursorLock::Free);
    // The cursor settings are written through Input itself, not the sampled state. Two frames are
    // run to show that sampling does not reset them.
    Input::setCursorVisible(false);
    Input::setCursorLock(engine::CursorLock::Confined);
    frames(2);
    EXPECT_FALSE(Input::cursorVisible());
    // Pins the number behind Confined, not just its name.
    EXPECT_EQ(static_cast<int>(Input::cursorLock()), 2);
}

// Reads the input in its update; what it saw is kept per frame.
class InputReader : public engine::Behaviour {
public:
    std::vector<bool> seen;
    bool writeInUpdate = false;

protected:
    void onUpdate() override {
        seen.push_back(Input::getKeyDown(KeyCode::K));
        // A write in the middle of a frame waits for the next sample.
        if (writeInUpdate) {
            Input::state().setKey(KeyCode::K, true);
            writeInUpdate = false;
            // Read again in the same update, right after the write, to show that the current
            // sample did not change.
            seen.push_back(Input::getKeyDown(KeyCode::K));
        }
    }
};
ENGINE_COMPONENT(InputReader);

TEST_F(InputTest, EveryBehaviourOfAFrameSeesTheSampleTakenAtItsStart) {
    auto& reader = world().createObject("Reader").addComponent<InputReader>();
    frame();
    reader.writeInUpdate = true;
    frame();
    frame();
    frame();
    // The frame with the write adds two entries, the others one: false, then false and false
    // around the write, then true once the write is sampled, then false because the key is held
    // and no longer newly pressed.
    EXPECT_EQ(reader.seen, (std::vector<bool>{false, false, false, true, false}));
}

TEST(InputKeyCodeNames, ParseTheNamesScriptsUse) {
    struct Case {
        const char* text;
        std::optional<KeyCode> key;
    };
    // Names match whatever their case, a few have short or second forms, and a single digit stands
    // for its key. Misspelled, empty or longer numeric text gives no key instead of a near match.
    const std::vector<Case> cases = {
        {"Space", KeyCode::Space},
        {"W", KeyCode::W},
        {"Escape", KeyCode::Escape},
        {"escape", KeyCode::Escape},
        {"Esc", KeyCode::Escape},
        {"Enter", KeyCode::Return},
        {"Return", KeyCode::Return},
        {"7", KeyCode::Digit7},
        {"Digit0", KeyCode::Digit0},
        {"leftshift", KeyCode::LeftShift},
        {"Up", KeyCode::Up},
        {"F12", KeyCode::F12},
        {"Spcae", std::nullopt},
        {"", std::nullopt},
        {"12", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::parseKeyCode(c.text), c.key);
    }
    EXPECT_EQ(engine::enumName(KeyCode::LeftCtrl), "LeftCtrl");
}

} // namespace
