// The control schemes flying the player's ship: keyboard, tilt with its calibration,
// touch-follow with its hold time, touch-move with the sensitivity, the development
// editor's mouse, the scheme toggles and switching schemes during a run.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "tests/game/Example/FrontEndScene.h"

namespace {

using engine::KeyCode;
using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using frontend::FrontEnd;
using frontend::kPixelsPerUnit;
using frontend::kStartZ;
using frontend::kStep;

// The screen point over a world point of the play plane.
Vec2 ScreenOf(float x, float z) { return Vec2(540.0f + x * kPixelsPerUnit, 960.0f + z * kPixelsPerUnit); }

// One frame of MoveTo: a sixteenth of the way (moveSpeed 4 x 1/64 s) toward the target.
Vec3 Toward(Vec3 from, Vec3 target) { return from + (target - from) * kStep; }

// Puts the ship under one stored scheme at a time and measures its movement frame by frame. Tests
// that need the editor switch it on before loading.
class ControlScheme : public FrontEnd {
protected:
    // A settings file with the scheme and sensitivity, then the scene.
    void LoadWith(int control, float sensitivity = 0.5f, Vec3 calibration = Vec3(0.0f), bool automatic = true) {
        // The settings are stored before the scene loads because the set-up chooses the scheme's
        // toggle and flag from them. An id that matches no scheme, such as 7, leaves the keyboard
        // steering by itself.
        Setting s;
        s.control = control;
        s.sensitivity = sensitivity;
        s.calibratedAcc = calibration;
        s.automaticShoot = automatic;
        Store(s);
        Load();
    }
    // Holds keys for one frame and gives how far the ship moved in it; the keys go up
    // again in the frame after.
    Vec3 MoveWithKeys(const std::vector<KeyCode>& keys) {
        // Keys go down before the measured frame and come up in a frame of their own, so the next
        // call starts with nothing held and the release is not part of the result.
        for (KeyCode k : keys) Input().setKey(k, true);
        const Vec3 before = ShipAt();
        Step();
        const Vec3 moved = ShipAt() - before;
        for (KeyCode k : keys) Input().setKey(k, false);
        Step();
        return moved;
    }
    int Bullets() { return ActiveCopies(Template("Bullet")); }
};

// Takes the movement of one frame, not a position. With kStep a sixteenth, a key at sensitivity
// 0.5 moves the ship 0.03125.
void ExpectMoved(Vec3 moved, float x, float z) {
    EXPECT_NEAR(moved.x, x, 1e-6f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-6f) << "the play plane's height never changes";
    EXPECT_NEAR(moved.z, z, 1e-6f);
}

// ---------------------------------------------------------------- stored scheme ids

struct StoredId {
    // 0 is tilt, 1 touch-follow and 2 touch-move; 7 and -1 match none. For those two MoveToggle
    // stays on, as the scene has it, while the keyboard does the steering.
    int id;
    const char* toggleOn; // the scheme toggle that is on after the set-up
    // A pointer to member, so each row can name the one flag that has to be set; the test reads it
    // with ui->*c.flag.
    bool KvUserInterface::*flag;
    bool detected;
};

class StoredScheme : public FrontEnd, public testing::WithParamInterface<StoredId> {};

TEST_P(StoredScheme, SelectsItsToggleAndFlagOrFallsBackToTheKeyboard) {
    const StoredId c = GetParam();
    Setting s;
    s.control = c.id;
    Store(s);
    Load();
    for (const char* name : {"TiltToggle", "FollowToggle", "MoveToggle"})
        EXPECT_EQ(Get<engine::Toggle>(name).isOn(), std::string(name) == c.toggleOn) << name;
    EXPECT_TRUE(ui->*c.flag);
    EXPECT_EQ(ui->ctrlType, c.id);
    // An unknown id is kept as stored, not replaced by a valid one. That is why the message comes
    // again at the start of a run.
    EXPECT_EQ(GameManager::GetSetting()->control, c.id);
    EXPECT_EQ(Count("No Control Type Detected"), c.detected ? 0u : 1u);
    Click("StartButton");
    EXPECT_EQ(Count("No Control Type Detected"), c.detected ? 0u : 2u) << "once more at every start";
    EXPECT_EQ(ui->keyboardControl, !c.detected);
}

INSTANTIATE_TEST_SUITE_P(Ids, StoredScheme,
                         testing::Values(StoredId{0, "TiltToggle", &KvUserInterface::accControl, true},
                                         StoredId{1, "FollowToggle", &KvUserInterface::touchFollowControl, true},
                                         StoredId{2, "MoveToggle", &KvUserInterface::touchMoveControl, true},
                                         StoredId{7, "MoveToggle", &KvUserInterface::keyboardControl, false},
                                         StoredId{-1, "MoveToggle", &KvUserInterface::keyboardControl, false}),
                         [](const testing::TestParamInfo<StoredId>& info) {
                             // Test names may hold letters and digits but no minus sign, so -1
                             // becomes Minus1 and 7 becomes Id7.
                             const int id = info.param.id;
                             return (id < 0 ? "Minus" : "Id") + std::to_string(id < 0 ? -id : id);
                         });

TEST_F(ControlScheme, SelectingAnotherStoredSchemeSwitchesTheSceneToggleOffFirst) {
    LoadWith(0);
    const std::vector<std::string> lines = log().texts(LogLevel::Log);
    const auto off = std::find(lines.begin(), lines.end(), "TouchMove Control:False");
    const auto on = std::find(lines.begin(), lines.end(), "Acc control:True");
    // Both lines have to be found before their order means anything: a missing second line would
    // give end(), and the comparison below would pass.
    ASSERT_NE(off, lines.end());
    ASSERT_NE(on, lines.end());
    EXPECT_LT(off, on);
    EXPECT_FALSE(ui->touchMoveControl);
    EXPECT_TRUE(ui->accControl);
}

TEST_F(ControlScheme, SchemeToggleInTheMenuStoresItsIdAndStartsNoLastingRoutine) {
    LoadWith(2);
    Click("OptionsButton");
    // Cleared once the panel is open, so the counts below cover only the toggle clicks.
    log().clear();
    // No run is on, so there is no ship to steer: a scheme chosen here may set flags and settings
    // but must leave no routine behind.
    const std::size_t routines = current().routines().count();
    Click("FollowToggle");
    EXPECT_EQ(current().routines().count(), routines);
    EXPECT_EQ(Count("TouchMove Control:False"), 1u);
    EXPECT_EQ(Count("TouchFollow control:True"), 1u);
    EXPECT_EQ(Count("On Setting Change Sfx: 0.5"), 2u) << "SetControl told the settings listeners";
    EXPECT_EQ(ui->ctrlType, 1);
    EXPECT_TRUE(ui->touchFollowControl);
    EXPECT_FALSE(ui->touchMoveControl);
    EXPECT_EQ(GameManager::GetSetting()->control, 1);
    Click("TiltToggle");
    EXPECT_EQ(Count("Acc control:True"), 1u);
    EXPECT_EQ(Count("TouchFollow control:False"), 1u);
    EXPECT_EQ(GameManager::GetSetting()->control, 0);
}

// ---------------------------------------------------------------- keyboard

TEST_F(ControlScheme, KeysMoveBySensitivityEachOnItsOwn) {
    LoadWith(7, 0.5f);
    Click("StartButton");
    const float d = 0.5f * kStep;
    struct Case {
        std::vector<KeyCode> keys;
        float x, z;
    };
    // Each key adds its own step. W with D gives the full d on both axes, with no shortening of
    // the diagonal, and opposite keys cancel out.
    const std::vector<Case> cases = {
        {{KeyCode::W}, 0, d},
        {{KeyCode::A}, -d, 0},
        {{KeyCode::S}, 0, -d},
        {{KeyCode::D}, d, 0},
        {{KeyCode::W, KeyCode::D}, d, d},
        {{KeyCode::W, KeyCode::S}, 0, 0},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " moved " << c.x << ", " << c.z);
        ExpectMoved(MoveWithKeys(c.keys), c.x, c.z);
    }
    GameManager::SetSensitivity(2.0f);
    ExpectMoved(MoveWithKeys({KeyCode::D}), 2.0f * kStep, 0); // a changed sensitivity acts at once
}

// Touch-move is stored but no finger is ever down, so any movement here can come only from the
// keys.
TEST_F(ControlScheme, KeyboardToggleAddsKeysBesideTheStoredScheme) {
    LoadWith(2);
    Click("StartButton");
    ExpectMoved(MoveWithKeys({KeyCode::W}), 0, 0); // no keys outside the editor unless switched on
    // Switched on from the pause panel's options during the run: it acts at once.
    Click("PauseButton");
    Click("PauseOptionsButton");
    Click("KeyboardToggle");
    Click("OptionsBackButton");
    Click("ResumeButton");
    EXPECT_TRUE(ui->keyboardControl);
    ExpectMoved(MoveWithKeys({KeyCode::W}), 0, 0.5f * kStep);
    // Calls the toggle's handler directly, as the options panel is closed by now. The keyboard
    // routine has to end while the run goes on.
    ui->KeyboardControl(false);
    ExpectMoved(MoveWithKeys({KeyCode::W}), 0, 0);
}

TEST_F(ControlScheme, EscapeIsThePauseButtonWhilePlayingAndTheResumeButtonWhilePaused) {
    LoadWith(7);
    Click("StartButton");
    // Down for one frame and up for the next, so every call is a fresh press and one press cannot
    // both pause and resume.
    auto pressEscape = [&] {
        Input().setKey(KeyCode::Escape, true);
        Step();
        Input().setKey(KeyCode::Escape, false);
        Step();
    };
    pressEscape();
    EXPECT_TRUE(ui->isPaused);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_FALSE(Shown("HUDMenu"));
    EXPECT_TRUE(Shown("pausedMenu")) << "the pause panel, as the pause button shows it";
    ExpectMoved(MoveWithKeys({KeyCode::D}), 0, 0); // the routine runs, but the frame time is 0
    pressEscape();
    EXPECT_FALSE(ui->isPaused);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Shown("HUDMenu"));
    ExpectMoved(MoveWithKeys({KeyCode::D}), 0.5f * kStep, 0);
    // Paused by the pause button, Escape resumes as well.
    Click("PauseButton");
    // Needed before the key press: Escape works both ways, and in a game that is not paused it
    // would pause instead.
    ASSERT_TRUE(ui->isPaused);
    pressEscape();
    EXPECT_FALSE(ui->isPaused);
    EXPECT_EQ(TimeScale(), 1.0f);
}

// The parameter is the automatic-fire setting: false leaves firing to Space and the fire button,
// true lets the weapons fire by themselves.
class PausedFire : public ControlScheme, public ::testing::WithParamInterface<bool> {};

TEST_P(PausedFire, NothingFiresWhilePaused) {
    LoadWith(7, 0.5f, Vec3(0.0f), /*automatic=*/GetParam());
    Click("StartButton");
    Step(20); // past the first cooldown of 0.25 s: every weapon is ready
    Click("PauseButton");
    // Taken once the game is paused, so automatic shots fired before that are already in the
    // count.
    const int before = Bullets();
    Input().setKey(KeyCode::Space, true);
    Step(10);
    Input().setKey(KeyCode::Space, false);
    ui->Shoot(); // the fire button, reached while paused
    Step(10);
    EXPECT_EQ(Bullets(), before) << "no frozen shot leaves a paused game";
    Click("ResumeButton");
    Input().setKey(KeyCode::Space, true);
    // Twenty frames are 0.3125 s, longer than the 0.25 s cooldown, so both settings have time for
    // a new shot.
    Step(20);
    Input().setKey(KeyCode::Space, false);
    EXPECT_GT(Bullets(), before) << "firing goes on after resuming";
}

INSTANTIATE_TEST_SUITE_P(ControlScheme, PausedFire, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "AutomaticFire" : "ManualFire"); });

TEST_F(ControlScheme, SpaceAndTheFireButtonShootWhenAutomaticFireIsOff) {
    LoadWith(7, 0.5f, Vec3(0.0f), /*automatic=*/false);
    Click("StartButton");
    Step(20); // past the first cooldown of 0.25 s
    EXPECT_EQ(Bullets(), 0) << "nothing fires by itself";
    Click("FireButton");
    EXPECT_EQ(Bullets(), 1);
    // Waits out the cooldown that the button's shot started; without this Space could be refused.
    Step(20);
    // Read again instead of assuming 1, because the first bullet has been flying for twenty
    // frames.
    const int before = Bullets();
    Input().setKey(KeyCode::Space, true);
    Step();
    EXPECT_EQ(Bullets(), before + 1);
}

// ---------------------------------------------------------------- tilt

TEST_F(ControlScheme, TiltMovesByTheReadingLessTheCalibrationTimesSensitivity) {
    LoadWith(0, 1.0f);
    Input().setAcceleration(Vec3(0.1f, 0.25f, 0.5f));
    Step();
    Click("OptionsButton");
    Click("CalibrateButton");
    Click("OptionsBackButton");
    EXPECT_EQ(GameManager::GetSetting()->calibratedAcc, Vec3(0.1f, 0.25f, 0.5f));
    Click("StartButton");
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ)) << "a reading at the calibration gives no direction";
    Input().setAcceleration(Vec3(0.35f, -0.25f, -0.9f)); // z of reading and calibration unused
    Vec3 before = ShipAt();
    Step();
    // The reading's x steers x and its y steers z: 0.35 - 0.1 = 0.25 and -0.25 - 0.25 = -0.5, at
    // sensitivity 1.
    ExpectMoved(ShipAt() - before, 0.25f * kStep, -0.5f * kStep);
    GameManager::SetSensitivity(0.5f);
    before = ShipAt();
    Step();
    ExpectMoved(ShipAt() - before, 0.125f * kStep, -0.25f * kStep);
}

// ---------------------------------------------------------------- touch-follow

TEST_F(ControlScheme, TouchFollowIgnoresATouchLiftedWithinTheHoldTime) {
    LoadWith(1);
    Click("StartButton");
    Input().beginTouch(0, ScreenOf(2, 0));
    Step(3); // 47 ms
    Input().endTouch(0);
    // Runs well past the 0.08 s hold, so a routine that acted late on the lifted finger would
    // show.
    Step(20);
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ));
}

// The fingers pull to opposite sides, so the direction tells which one counts: the last one, at x
// = 2.
TEST_F(ControlScheme, TouchFollowDrawsTheShipTowardTheLastFingerAfterTheHoldTime) {
    LoadWith(1);
    Click("StartButton");
    Input().beginTouch(0, ScreenOf(-3, 0));
    Input().beginTouch(1, ScreenOf(2, 0));
    const Vec3 target(2, 0, 0);
    int waited = 0;
    // Exact equality works because the ship does not move at all during the hold. The limit of 20
    // keeps a ship that never moves from looping for ever.
    while (ShipAt() == Vec3(0, 0, kStartZ) && waited < 20) {
        Step();
        ++waited;
    }
    // Seen in the first frame; the hold of 0.08 game seconds (5.12 frames) ends six later.
    EXPECT_EQ(waited, 7);
    EXPECT_NEAR(ShipAt().x, Toward(Vec3(0, 0, kStartZ), target).x, 1e-5f);
    for (int i = 0; i < 5; ++i) {
        const Vec3 before = ShipAt();
        Step();
        // The pull starts from the present position each frame, so the steps shrink: x goes from 0
        // to 0.125, then to 0.125 + 1.875 / 16 = 0.2421875.
        const Vec3 expected = Toward(before, target);
        EXPECT_NEAR(ShipAt().x, expected.x, 1e-5f);
        EXPECT_NEAR(ShipAt().z, expected.z, 1e-5f);
    }
    // Lifting every finger ends the pull; a new touch waits the hold time again.
    Input().endTouch(0);
    Input().endTouch(1);
    // Lets the pull die out before the resting place is read.
    Step(2);
    const Vec3 resting = ShipAt();
    Input().beginTouch(0, ScreenOf(-3, 0));
    // Four frames are 0.0625 s, still inside the hold time.
    Step(4);
    EXPECT_EQ(ShipAt(), resting);
}

// With no finger down there is no target, and the ship must not drift toward some default screen
// point.
TEST_F(ControlScheme, TouchFollowWithoutTouchesHoldsTheShip) {
    LoadWith(1);
    Click("StartButton");
    Step(30);
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ));
}

TEST_F(ControlScheme, TouchFollowHoldTimeStandsStillWhilePaused) {
    LoadWith(1);
    Click("StartButton");
    ui->PauseGame();
    Input().beginTouch(0, ScreenOf(2, 0));
    Step(30);
    ui->ResumeGame();
    // The finger was already seen during the pause, so only the hold is left: 5.12 frames of game
    // time, which the sixth completes.
    Step(6);
    EXPECT_NE(ShipAt(), Vec3(0, 0, kStartZ));
}

// ---------------------------------------------------------------- touch-move

TEST_F(ControlScheme, TouchMoveFollowsTheFingersMovementTimesSensitivity) {
    LoadWith(2, 0.5f);
    Click("StartButton");
    Input().beginTouch(0, Vec2(500, 500));
    Step();
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ)) << "no movement in the frame the finger goes down";
    Input().moveTouch(0, Vec2(520, 510));
    Vec3 before = ShipAt();
    Step();
    // The finger moved (20, 10) px, times 0.5 gives (10, 5), scaled by the frame's step. Screen y
    // becomes world z.
    ExpectMoved(ShipAt() - before, 10.0f * kStep, 5.0f * kStep);
    before = ShipAt();
    Step();
    ExpectMoved(ShipAt() - before, 0, 0); // a resting finger gives no direction
    // Two fingers: the last one's movement alone.
    Input().beginTouch(1, Vec2(800, 800));
    // Spends the second finger's first frame, which never counts as movement.
    Step();
    Input().moveTouch(0, Vec2(560, 530));
    Input().moveTouch(1, Vec2(790, 804));
    before = ShipAt();
    Step();
    // Finger 1 moved (-10, 4) px, halved to (-5, 2). Finger 0's larger (40, 20) leaves no trace.
    ExpectMoved(ShipAt() - before, -5.0f * kStep, 2.0f * kStep);
}

// ---------------------------------------------------------------- development editor

TEST_F(ControlScheme, EditorAlwaysRunsTheKeyboardScheme) {
    engine::World::setEditor(true);
    LoadWith(2);
    EXPECT_FALSE(ui->keyboardControl);
    ui->StartGame();
    // The flag comes on with the start of the run and not at load, although the stored scheme is
    // still touch-move.
    EXPECT_TRUE(ui->keyboardControl);
    ExpectMoved(MoveWithKeys({KeyCode::D}), 0.5f * kStep, 0);
}

TEST_F(ControlScheme, EditorTouchFollowFollowsTheMouse) {
    engine::World::setEditor(true);
    LoadWith(1);
    Input().setMousePosition(ScreenOf(-2, -4));
    Step();
    const Vec3 target(-2, 0, -4);
    ui->StartGame();
    Vec3 before(0, 0, kStartZ);
    // No Step has run since StartGame, so the routine makes its first move within that call: x
    // goes from 0 to -0.125.
    EXPECT_NEAR(ShipAt().x, Toward(before, target).x, 1e-5f) << "from the first step, no button needed";
    for (int i = 0; i < 3; ++i) {
        before = ShipAt();
        Step();
        EXPECT_NEAR(ShipAt().x, Toward(before, target).x, 1e-5f);
        EXPECT_NEAR(ShipAt().z, Toward(before, target).z, 1e-5f);
    }
}

TEST_F(ControlScheme, EditorTouchMoveUsesTheMouseMovementScaledByTheOffset) {
    engine::World::setEditor(true);
    LoadWith(2, 0.5f);
    Input().setMousePosition(Vec2(300, 300));
    // Gives the mouse's jump to (300, 300) a frame of its own, so the run does not start with it
    // as movement.
    Step();
    ui->StartGame();
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ));
    Input().setMousePosition(Vec2(400, 340));
    Vec3 before = ShipAt();
    Step();
    // (100, 40) px x touchMoveOffset 0.05 x sensitivity 0.5
    ExpectMoved(ShipAt() - before, 2.5f * kStep, 1.0f * kStep);
    before = ShipAt();
    Step();
    ExpectMoved(ShipAt() - before, 0, 0);
    // A finger (which also reports as the mouse) counts by the mouse's scale, not its own.
    Input().beginTouch(0, Vec2(400, 340));
    // The finger lands where the mouse already is, so going down adds no movement.
    Step();
    Input().moveTouch(0, Vec2(440, 340));
    before = ShipAt();
    Step();
    // 40 px x 0.05 x 0.5 = 1. By the finger's own scale it would be 40 x 0.5 = 20.
    ExpectMoved(ShipAt() - before, 1.0f * kStep, 0);
}

// ---------------------------------------------------------------- one routine per scheme

TEST_F(ControlScheme, SchemeSwitchedOffAndOnWithinOneFrameMovesTheShipOnce) {
    LoadWith(2, 0.5f);
    Click("StartButton");
    Input().beginTouch(0, Vec2(500, 500));
    Step();
    float x = 500;
    // Every drag is the same 20 px to the right, so each has to give 20 x 0.5 = 10 steps however
    // often the scheme was switched.
    const auto drag = [&] {
        x += 20;
        Input().moveTouch(0, Vec2(x, 500));
        const Vec3 before = ShipAt();
        Step();
        return ShipAt() - before;
    };
    ExpectMoved(drag(), 10.0f * kStep, 0);
    // No frame runs between off and on, so the old routine gets no step in which to see its flag
    // down. If it lived on beside the new one, the next drag would move the ship twice as far.
    ui->TouchMoveControl(false);
    ui->TouchMoveControl(true);
    ExpectMoved(drag(), 10.0f * kStep, 0);
    ExpectMoved(drag(), 10.0f * kStep, 0);
}

TEST_F(ControlScheme, KeyboardToggleSwitchedOnInTheEditorDoesNotAddASecondRoutine) {
    engine::World::setEditor(true);
    LoadWith(2);
    ui->StartGame();
    ui->KeyboardControl(true); // the toggle, which StartGame left off
    // StartGame already runs a keyboard routine; a second one would double this to a full kStep.
    ExpectMoved(MoveWithKeys({KeyCode::W}), 0, 0.5f * kStep);
}

TEST_F(ControlScheme, SwitchingSchemesFromThePausePanelDuringARun) {
    LoadWith(2, 0.5f);
    Click("StartButton");
    Click("PauseButton");
    Click("PauseOptionsButton");
    Click("TiltToggle");
    EXPECT_FALSE(ui->touchMoveControl);
    EXPECT_TRUE(ui->accControl);
    EXPECT_EQ(ui->ctrlType, 0);
    EXPECT_EQ(GameManager::GetSetting()->control, 0);
    Click("OptionsBackButton");
    EXPECT_TRUE(Shown("pausedMenu"));
    Click("ResumeButton");
    const Vec3 start = ShipAt();
    EXPECT_EQ(start, Vec3(0, 0, kStartZ)) << "nothing moved while paused";

    Input().setAcceleration(Vec3(0.5f, 0.0f, 0.0f));
    Input().beginTouch(0, Vec2(500, 500));
    Step();
    Input().moveTouch(0, Vec2(540, 540)); // touch-move is off now
    Vec3 before = ShipAt();
    Step();
    // Only tilt counts: 0.5 x 0.5 = 0.25. The finger's 40 px would have added 20 steps on each
    // axis.
    ExpectMoved(ShipAt() - before, 0.25f * kStep, 0);
}

TEST_F(ControlScheme, RoutineOfARunThatEndedStopsWhenTheNextStartsInTheSameFrame) {
    LoadWith(1);
    Click("StartButton");
    // Tilt switched on beside the stored touch-follow, as toggles outside a group can.
    ui->AccControl(true);
    ui->TouchFollowControl(true);
    ASSERT_TRUE(ui->accControl);
    // Touch-follow was switched on last, so it is the scheme the next run starts with, while the
    // tilt flag stays up for this one.
    ASSERT_EQ(ui->ctrlType, 1);
    Input().setAcceleration(Vec3(0.5f, 0.0f, 0.0f));
    Step();
    ASSERT_NE(ShipAt().x, 0.0f) << "tilt drives this run";
    Ship()->ApplyDamage(1000, true, false);
    // The old tilt routine is still suspended here and will wake to find gaming true again, so
    // that flag alone cannot tell it that its own run is over.
    ui->StartGame(); // before the tilt routine's next step
    ASSERT_TRUE(ui->gaming);
    Step(3);
    // The tilt reading is still 0.5, so a surviving routine would move x by 0.015625 in each of
    // the three frames.
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ)) << "the new run starts touch-follow only";
}

TEST_F(ControlScheme, TouchFollowWaitingWhenTheRunEndsLeavesTheDeadShipAlone) {
    LoadWith(1);
    Click("StartButton");
    // Kept from before the run ends, because the check is on this very ship after it has left
    // play.
    SpaceShip* ship = Ship();
    Input().beginTouch(0, ScreenOf(2, 0));
    Step(2); // the routine waits out the hold time
    ship->ApplyDamage(1000, true, false);
    ASSERT_FALSE(ui->gaming);
    // Read after the ship's death, so any move made in putting it away is not taken for a pull.
    // The ten frames that follow outlast the rest of the hold time.
    const Vec3 pooled = ship->transform().position();
    Step(10);
    EXPECT_EQ(ship->transform().position(), pooled);
}

TEST_F(ControlScheme, TouchFollowWaitingAcrossAPausedQuitDoesNotPullTheNextRunsShip) {
    LoadWith(1);
    Click("StartButton");
    Click("PauseButton");
    Input().beginTouch(0, ScreenOf(2, 0)); // held on: the hold time stands still
    Step(3);
    // Quits while the routine is still waiting. The finger stays down, so the old routine and the
    // new run's could both find a target.
    Click("QuitButton");
    Click("BackButton");
    Click("StartButton");
    ASSERT_TRUE(ui->gaming);
    const Vec3 target(2, 0, 0);
    int waited = 0;
    while (ShipAt() == Vec3(0, 0, kStartZ) && waited < 20) {
        Step();
        ++waited;
    }
    ASSERT_LT(waited, 20);
    for (int i = 0; i < 4; ++i) {
        const Vec3 before = ShipAt();
        Step();
        // Two routines at once would take two sixteenths in a frame: from x = 0 the ship would
        // reach 0.2421875 instead of 0.125.
        EXPECT_NEAR(ShipAt().x, Toward(before, target).x, 1e-5f) << "one pull per frame, frame " << i;
    }
}

} // namespace
