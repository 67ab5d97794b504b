/*
 * Checks how raw device events become engine input: scancodes turn into key codes, mouse and
 * finger events into touches and mouse state, arrows with Shift or a stick into a tilt reading.
 * The scancodes are a table run through one lookup. The pointer and tilt tests instead call a
 * translator, which writes into the shared input state, then step a frame and read the outcome
 * through the world's input system. What the game sees changes with the frame, so the checks on
 * touches, keys and acceleration follow a frame call.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/PointerInput.h"
#include "engine/backend/Scancodes.h"
#include "engine/backend/TiltInput.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using engine::Vec3;

// Scancodes are the keyboard's USB usage numbers.
struct ScancodeCase {
    int scancode;
    // Empty when no engine key belongs to the scancode; the lookup must then say so instead of
    // falling back to some key.
    std::optional<KeyCode> key;
};

class Scancodes : public ::testing::TestWithParam<ScancodeCase> {};

TEST_P(Scancodes, MapToTheKeyAtThatPosition) { EXPECT_EQ(engine::keyCodeForScancode(GetParam().scancode), GetParam().key); }

// The digits run 1 to 9 and then 0, so 30 is Digit1 and 39 is Digit0; both ends are listed to
// catch a mapping that counts from 0. F1 and F12 bound their run in the same way, 58 + 11 = 69.
INSTANTIATE_TEST_SUITE_P(Keys, Scancodes,
                         ::testing::Values(ScancodeCase{4, KeyCode::A}, ScancodeCase{26, KeyCode::W},
                                           ScancodeCase{29, KeyCode::Z}, ScancodeCase{30, KeyCode::Digit1},
                                           ScancodeCase{38, KeyCode::Digit9}, ScancodeCase{39, KeyCode::Digit0},
                                           ScancodeCase{40, KeyCode::Return}, ScancodeCase{41, KeyCode::Escape},
                                           ScancodeCase{44, KeyCode::Space}, ScancodeCase{58, KeyCode::F1},
                                           ScancodeCase{69, KeyCode::F12}, ScancodeCase{79, KeyCode::Right},
                                           ScancodeCase{82, KeyCode::Up}, ScancodeCase{224, KeyCode::LeftCtrl},
                                           ScancodeCase{225, KeyCode::LeftShift}, ScancodeCase{226, KeyCode::LeftAlt},
                                           ScancodeCase{229, KeyCode::RightShift}, ScancodeCase{53, KeyCode::Backquote},
                                           ScancodeCase{0, std::nullopt},  // unknown
                                           ScancodeCase{70, std::nullopt}, // print screen: not an engine key
                                           ScancodeCase{-1, std::nullopt}));

class PointerInputTest : public test::WorldTest {
protected:
    PointerInputTest() {
        engine::Object& canvas = world().createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::Object& b = world().createObject("Button", &canvas);
        b.transform().setPosition({200, 300, 0});
        b.addComponent<engine::UiRect>().size = {100, 60};
        button = &b.addComponent<engine::Button>();
        // Counts instead of setting a flag, so that a press delivered twice, once as mouse and
        // once as finger, shows up as 2.
        button->onClick.addListener([this](const engine::MessageArg&) { ++clicks; });
        frame();
    }
    // The translators write here. The state is reached statically, not through the world, while
    // input() is the world's reading of it.
    engine::InputState& state() { return engine::Input::state(); }
    engine::InputSystem& input() { return world().subsystem<engine::InputSystem>(); }

    engine::PointerInput pointers;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(PointerInputTest, WithoutATouchScreenTheLeftButtonIsFingerZeroAndClicksOnce) {
    pointers.mouseMoved(state(), {200, 300});
    // The last argument says whether there is a touch screen. With false, button 0 also becomes a
    // finger.
    pointers.mouseButton(state(), 0, true, {200, 300}, false);
    frame();
    EXPECT_TRUE(pointers.mouseIsFinger());
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].fingerId, 0);
    EXPECT_EQ(input().touches()[0].phase, engine::TouchPhase::Began);
    // Game code reading the mouse still sees the left button held, where the finger is.
    EXPECT_TRUE(input().mouseButton(0));
    EXPECT_TRUE(input().mouseButtonDown(0));
    EXPECT_EQ(input().mousePosition(), Vec2(200, 300));

    // The delta is the movement since the frame before: (210, 305) less (200, 300) gives (10, 5).
    pointers.mouseMoved(state(), {210, 305});
    frame();
    EXPECT_EQ(input().touches()[0].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(input().touches()[0].deltaPosition, Vec2(10, 5));

    // The lifted finger stays listed as Ended for the frame of the release and is gone in the
    // next, hence the second frame before the list is expected to be empty.
    pointers.mouseButton(state(), 0, false, {210, 305}, false);
    frame();
    EXPECT_EQ(input().touches()[0].phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(input().mouseButtonUp(0));
    EXPECT_EQ(clicks, 1) << "the press reached the button once, as the finger only";
    frame();
    EXPECT_TRUE(input().touches().empty());
    EXPECT_FALSE(pointers.mouseIsFinger());
}

TEST_F(PointerInputTest, WithATouchScreenTheMouseStaysTheMouse) {
    // The same press with a touch screen present makes no touch, yet the button still clicks once,
    // this time through the mouse.
    pointers.mouseButton(state(), 0, true, {200, 300}, true);
    frame();
    EXPECT_FALSE(pointers.mouseIsFinger());
    EXPECT_TRUE(input().touches().empty());
    EXPECT_TRUE(input().mouseButtonDown(0));
    pointers.mouseButton(state(), 0, false, {200, 300}, true);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerInputTest, OtherButtonsAndTheWheelGoToTheMouse) {
    pointers.mouseButton(state(), 1, true, {50, 60}, false);
    pointers.mouseButton(state(), 2, true, {50, 60}, false);
    pointers.mouseButton(state(), 5, true, {50, 60}, false); // a side button: ignored
    pointers.mouseWheel(state(), {0, 2});
    frame();
    EXPECT_TRUE(input().mouseButton(1));
    EXPECT_TRUE(input().mouseButton(2));
    EXPECT_EQ(input().mouseScrollDelta(), Vec2(0, 2));
    EXPECT_TRUE(input().touches().empty());
    // Button 5 has to be dropped quietly: not even a warning may reach the log.
    EXPECT_FALSE(log().contains(engine::LogLevel::Warning, "Mouse button"));
}

TEST_F(PointerInputTest, FingersTakeTheSmallestFreeIdsAndLetGoOnFocusLoss) {
    // The device's finger ids are arbitrary numbers; 9001 and 42 become 0 and 1 in the order they
    // went down.
    pointers.fingerDown(state(), 9001, {10, 10});
    pointers.fingerDown(state(), 42, {20, 20});
    frame();
    ASSERT_EQ(input().touches().size(), 2u);
    EXPECT_EQ(input().touches()[0].fingerId, 0);
    EXPECT_EQ(input().touches()[1].fingerId, 1);

    pointers.fingerUp(state(), 9001, {11, 11});
    frame();
    pointers.fingerDown(state(), 7, {30, 30});
    frame();
    // Finger 42 keeps id 1 and finger 7 gets the freed 0. The order {1, 0} shows that the list is
    // not sorted by id: the touch that stayed comes before the new one.
    std::vector<int> ids;
    for (const auto& t : input().touches()) ids.push_back(t.fingerId);
    EXPECT_EQ(ids, (std::vector<int>{1, 0})) << "the freed id 0 is taken again";

    // A finger the pump never saw go down is ignored, without a warning.
    pointers.fingerMoved(state(), 555, {1, 1});
    pointers.fingerUp(state(), 555, {1, 1});

    // Losing the focus cancels the fingers still down instead of ending them. They show as
    // Canceled for one frame and then leave the list.
    pointers.focusLost(state());
    frame();
    for (const auto& t : input().touches()) EXPECT_EQ(t.phase, engine::TouchPhase::Canceled);
    EXPECT_EQ(pointers.fingersDown(), 0);
    frame();
    EXPECT_TRUE(input().touches().empty());
    EXPECT_FALSE(log().contains(engine::LogLevel::Warning, "Touch"));
}

TEST_F(PointerInputTest, AFingerPressedAndLiftedOnTheButtonClicksIt) {
    // Press and lift both arrive before a frame runs, as in a quick tap, and neither may get lost.
    // The lift is 5 units off the press on each axis and still counts as a click.
    pointers.fingerDown(state(), 3, {190, 290});
    pointers.fingerUp(state(), 3, {195, 295});
    frames(2);
    EXPECT_EQ(clicks, 1);
}

class TiltTest : public test::WorldTest {
protected:
    engine::InputState& state() { return engine::Input::state(); }
    engine::InputSystem& input() { return world().subsystem<engine::InputSystem>(); }
    engine::TiltInput tilt;
};

TEST_F(TiltTest, ShiftWithTheArrowsTiltsAndKeepsTheArrowsFromTheGame) {
    tilt.start(state());
    frame();
    EXPECT_EQ(input().acceleration(), Vec3(0, 0, -1)) << "at rest: lying flat, screen up";

    tilt.arrow(state(), KeyCode::Right, true);
    frame();
    EXPECT_TRUE(input().key(KeyCode::Right)) << "without Shift an arrow is an arrow";
    EXPECT_EQ(input().acceleration(), Vec3(0, 0, -1));

    // Right need not be pressed again: Shift takes over arrows already held, so the key lets go
    // and x becomes 0.5.
    tilt.shift(state(), true);
    frame();
    EXPECT_FALSE(input().key(KeyCode::Right)) << "the held arrow changed hands to the tilt";
    EXPECT_EQ(input().acceleration(), Vec3(0.5f, 0, -1));

    tilt.arrow(state(), KeyCode::Up, true);
    // The repeat must not add a second half, so y stays at 0.5 instead of reaching 1.
    tilt.arrow(state(), KeyCode::Up, true); // key repeat
    frame();
    EXPECT_FALSE(input().key(KeyCode::Up));
    EXPECT_EQ(input().acceleration(), Vec3(0.5f, 0.5f, -1));

    tilt.arrow(state(), KeyCode::Left, true); // left and right cancel out
    frame();
    EXPECT_EQ(input().acceleration(), Vec3(0, 0.5f, -1));

    // Letting go of Shift hands the held arrows back as keys, including Up and Left, which were
    // pressed under Shift and had not reached the game.
    tilt.shift(state(), false);
    frame();
    EXPECT_TRUE(input().key(KeyCode::Up));
    EXPECT_TRUE(input().key(KeyCode::Left));
    EXPECT_TRUE(input().key(KeyCode::Right));
    EXPECT_EQ(input().acceleration(), Vec3(0, 0, -1));
}

TEST_F(TiltTest, TheStickTiltsUpToOneGOutsideItsDeadZoneAndWinsOverTheKeys) {
    tilt.start(state());
    tilt.shift(state(), true);
    tilt.arrow(state(), KeyCode::Down, true);
    frame();
    EXPECT_EQ(input().acceleration(), Vec3(0, -0.5f, -1));

    struct Case {
        Vec2 stick;
        Vec3 reading;
    };
    // Down stays held throughout, so outside the dead zone the stick has to replace the keys'
    // -0.5, not add to it. The last case is limited axis by axis, 1.5 to 1 and -3 to -1;
    // shortening the vector to length 1 would give about (0.45, -0.89).
    for (const Case& c : {Case{{0.1f, -0.1f}, {0, -0.5f, -1}}, // inside the dead zone: the keys again
                          Case{{1.0f, 0.0f}, {1, 0, -1}},
                          Case{{-0.6f, 0.8f}, {-0.6f, 0.8f, -1}},
                          Case{{1.5f, -3.0f}, {1, -1, -1}}}) {
        tilt.stick(state(), c.stick);
        frame();
        EXPECT_EQ(input().acceleration(), c.reading) << c.stick.x << "," << c.stick.y;
    }

    // Shift and Down are still held and the stick was last far out, so reset() has to clear them
    // by itself to get back to rest.
    tilt.reset(state());
    frame();
    EXPECT_EQ(input().acceleration(), Vec3(0, 0, -1));
}

} // namespace
