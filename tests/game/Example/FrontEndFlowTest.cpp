// The front end played through clicks on the scene's widgets: start, pause, resume, quit,
// game over, back to the menu, the options and their persistence, the head-up display and
// the set-up before the first frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/Leaderboard.h"
#include "engine/services/LocalLeaderboard.h"
#include "game/Scripts/NetworkKits/KorvathNetwork.h"
#include "tests/game/Example/FrontEndScene.h"

namespace {

using engine::LogLevel;
using engine::Vec3;
using frontend::ComponentOf;
using frontend::FrontEnd;
using frontend::Json;
using frontend::kStartZ;
using frontend::kStep;

// Drives the front end in a whole scene: a test builds the world, acts through widget clicks,
// direct calls on ui and stepped frames, then reads panels, labels, the ship, the log, the audio
// and the settings record. Building the world comes first, as ui and the managers' static objects
// belong to it. A test that needs another scene edits the JSON before it is loaded. The clock
// moves only by the frames a test steps, so times and distances can be checked as exact numbers.
class FrontEndFlow : public FrontEnd {};

// ---------------------------------------------------------------- set-up

TEST_F(FrontEndFlow, FirstFrameShowsTheMainMenuFillsTheOptionsAndRegistersOneShip) {
    Load();
    EXPECT_TRUE(Shown("mainMenu"));
    EXPECT_FALSE(Shown("HUDMenu"));
    EXPECT_FALSE(Shown("scoreMenu"));
    EXPECT_FALSE(ui->gaming);
    EXPECT_FALSE(ui->isGameOver);
    EXPECT_EQ(ui->ctrlType, 2);
    EXPECT_TRUE(ui->touchMoveControl);
    EXPECT_FALSE(ui->keyboardControl);
    EXPECT_FALSE(ui->accControl);
    EXPECT_EQ(ui->setting.get(), GameManager::GetSetting().get()) << "the keeper's live record, not a copy";
    EXPECT_TRUE(Get<engine::Tween>("logo").isPlaying());
    EXPECT_TRUE(Get<engine::Tween>("logo").isForward());
    EXPECT_EQ(ActiveShips(), 0);
    // One ship is in the pool's list although none is active: the set-up registers the template
    // ahead of the first start, and the click on start then brings out a pooled ship.
    EXPECT_EQ(KvObjectPoolManager::GetList(&ShipTemplate()).size(), 1u);

    const std::vector<std::string> lines = log().texts(LogLevel::Log);
    // Gives the position of a line in the log, or lines.size() for a text that was not logged. The
    // assertion below therefore proves the first text is present before any order is compared.
    const auto at = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    ASSERT_LT(at("Awake Sfx Slider value: 0.5"), static_cast<long>(lines.size()));
    EXPECT_LT(at("Awake Sfx Slider value: 0.5"), at("Sfx Slider value: 0.5"));
    EXPECT_LT(at("Sfx Slider value: 0.5"), at("Music Slider value: 1"));
    EXPECT_EQ(Count("No Control Type Detected"), 0u);
    // The streamed front() is evaluated only when the check fails, which is when the list has an
    // element, so an empty error log never reaches it.
    EXPECT_TRUE(log().texts(LogLevel::Error).empty()) << log().texts(LogLevel::Error).front();
}

TEST_F(FrontEndFlow, MenuSoundPlaysOneSecondAfterTheMainMenuShows) {
    Load();
    EXPECT_TRUE(Get<engine::AudioSource>("UI").isWaiting());
    // Frames last 15.625 ms, so 60 of them make 0.9375 s, just short of the second, and the 8 that
    // follow bring the total to 1.0625 s, just past it.
    Step(60);
    EXPECT_EQ(Played("menuSound"), 0u);
    Step(8);
    EXPECT_EQ(Played("menuSound"), 1u);
}

TEST_F(FrontEndFlow, StoredVolumesReachTheListenerAndTheMusicEvenWhenTheSlidersAlreadyShowThem) {
    struct Case {
        float sceneSfx, sceneMusic; // the sliders' values in the scene
    };
    // In the first case the sliders already stand at the stored values, so setting them again
    // changes nothing, and a volume applied only on a slider change would be missed. In the second
    // case both sliders differ from the record and have to move.
    for (Case c : {Case{0.25f, 0.75f}, Case{0.5f, 0.3f}}) {
        SCOPED_TRACE(testing::Message() << "scene sliders " << c.sceneSfx << ", " << c.sceneMusic);
        Setting stored;
        stored.sfx = 0.25f;
        stored.music = 0.75f;
        Json scene = frontend::SceneJson();
        ComponentOf(scene, "sfxSlider", "Slider")["value"] = c.sceneSfx;
        ComponentOf(scene, "musicSlider", "Slider")["value"] = c.sceneMusic;
        // The second round still has the world of the first, so that one is ended before the
        // record is written. The new world must start after Store, as it takes its volumes from
        // the stored record at start.
        ShutDown();
        Store(stored);
        StartWorld(scene);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f) << "not the audio manager's 0.8";
        ASSERT_TRUE(KvAudioManager::audioManager->musicSource);
        EXPECT_FLOAT_EQ(KvAudioManager::audioManager->musicSource->volume, 0.75f);
        EXPECT_FLOAT_EQ(Get<engine::Slider>("sfxSlider").value(), 0.25f);
        EXPECT_FLOAT_EQ(Get<engine::Slider>("musicSlider").value(), 0.75f);
    }
}

// ---------------------------------------------------------------- runs

TEST_F(FrontEndFlow, StartPauseResumeQuitBackAndStartAgain) {
    Load();
    Click("StartButton");
    ASSERT_TRUE(ui->gaming);
    ASSERT_NE(Ship(), nullptr);
    EXPECT_EQ(ActiveShips(), 1);
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ));
    EXPECT_TRUE(Shown("HUDMenu"));
    EXPECT_FALSE(Shown("mainMenu"));
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::Playing);
    EXPECT_EQ(Count("Start Game Called"), 1u);
    EXPECT_FALSE(Get<engine::Tween>("logo").isForward());
    // Play and OneShot events are added up, so the test accepts either way of playing the sound
    // but insists on exactly one in total.
    EXPECT_EQ(current().subsystem<engine::AudioSystem>().count(engine::AudioEventKind::Play, "startSound") +
                  current().subsystem<engine::AudioSystem>().count(engine::AudioEventKind::OneShot, "startSound"),
              1u);

    Click("PauseButton");
    EXPECT_TRUE(ui->isPaused);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(Shown("pausedMenu"));
    EXPECT_FALSE(Shown("HUDMenu"));
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::Playing) << "pausing leaves the controller playing";

    Click("ResumeButton");
    EXPECT_FALSE(ui->isPaused);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Shown("HUDMenu"));
    EXPECT_FALSE(Shown("pausedMenu"));

    Click("PauseButton");
    // Quitting ends the run by damaging the ship, here with its full health of 100, and the score
    // panel is up before another frame is stepped. The clock is still stopped at this point; the
    // Back button sets it going again.
    Click("QuitButton");
    EXPECT_FALSE(ui->gaming);
    EXPECT_TRUE(ui->isGameOver);
    EXPECT_TRUE(Shown("scoreMenu"));
    EXPECT_FALSE(Shown("HUDMenu"));
    EXPECT_TRUE(Get<engine::Tween>("logo").isForward());
    EXPECT_EQ(ActiveShips(), 0);
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::GameOver);

    Click("BackButton");
    EXPECT_TRUE(Shown("mainMenu"));
    EXPECT_FALSE(Shown("scoreMenu"));
    EXPECT_FALSE(Shown("pausedMenu")) << "the switcher closed the pause panel for the main one";
    EXPECT_FALSE(ui->isGameOver);
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::Prepare);
    EXPECT_EQ(TimeScale(), 1.0f) << "a run quit from the pause panel leaves no stopped clock behind";
    EXPECT_FALSE(ui->isPaused);

    Click("StartButton");
    ASSERT_TRUE(ui->gaming);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(ActiveShips(), 1);
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ));
    // The clock runs and one keyboard routine drives the ship: one step per frame.
    ui->KeyboardControl(true);
    // Four frames at 0.5 per second cover 4 * 0.5 / 64 = 0.03125. A routine left over from the
    // first run would move the ship as well and double that distance, which is how this line shows
    // there is just one.
    Input().setKey(engine::KeyCode::W, true);
    Step(4);
    EXPECT_FLOAT_EQ(ShipAt().z, kStartZ + 4 * 0.5f * kStep);
}

// The Back button, which restores the clock in the test above, is left out here. StartGame must
// then clear the pause itself, or the new run would begin with a time scale of 0 and a ship that
// cannot move.
TEST_F(FrontEndFlow, StartingOverAPausedRunEndedBeforeStartsWithTheClockRunning) {
    Load();
    ui->StartGame();
    ui->PauseGame();
    ui->QuitGame(); // the run ends while paused
    ASSERT_FALSE(ui->gaming);
    EXPECT_EQ(TimeScale(), 0.0f) << "the score panel of a run quit while paused stays paused";
    ui->StartGame(); // a scene that offers start at once
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(ui->isPaused);
}

TEST_F(FrontEndFlow, SecondStartDuringARunIsIgnored) {
    Json scene = frontend::SceneJson();
    // A start button that leaves the main menu up, so it can be pressed again.
    Json* start = frontend::ObjectById(scene, "mainMenu");
    (*start)["children"][0]["components"][1]["onClick"] = Json::array({frontend::Call("ui", "StartGame")});
    // The edit replaces the whole onClick list, so the press calls StartGame and nothing that
    // switches panels. It has to be done before this line, because the widgets are built from the
    // JSON.
    Load(scene);
    ui->KeyboardControl(true);
    Click("StartButton");
    SpaceShip* first = Ship();
    Click("StartButton");
    // The same pointer and a count of one show that the second press neither took another ship
    // from the pool nor swapped the one in play.
    EXPECT_EQ(Ship(), first);
    EXPECT_EQ(ActiveShips(), 1);
    EXPECT_EQ(Count("Start Game Called"), 1u);
    EXPECT_EQ(Count("Start Game ignored: a game is already running"), 1u);
    Input().setKey(engine::KeyCode::D, true);
    Step(2);
    EXPECT_FLOAT_EQ(ShipAt().x, 2 * 0.5f * kStep) << "one keyboard routine, not two";
}

TEST_F(FrontEndFlow, BackToMenuDuringARunIsIgnored) {
    Load();
    Click("StartButton");
    ui->BackToMenu();
    EXPECT_TRUE(ui->gaming);
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::Playing);
    EXPECT_FALSE(Shown("mainMenu"));
    EXPECT_TRUE(Shown("HUDMenu"));
    EXPECT_EQ(Count("Back To Menu ignored: a game is still running"), 1u);
}

TEST_F(FrontEndFlow, MainMenuHiddenByThePausePanelComesBackOnBackToMenu) {
    Json scene = frontend::SceneJson();
    // The switcher keeps the main panel as its open one; only plain activation hides it.
    Json* menu = frontend::ObjectById(scene, "mainMenu");
    (*menu)["children"][0]["components"][1]["onClick"] = Json::array({frontend::Call("ui", "StartGame")});
    Json* hud = frontend::ObjectById(scene, "HUDMenu");
    // The pause button is looked up by name, and the empty default lets a child without a name
    // pass by. Its new list pauses first and then shows the pause panel by direct calls, without
    // telling the panel switcher.
    for (Json& child : (*hud)["children"])
        if (child.value("name", "") == "PauseButton")
            child["components"][1]["onClick"] =
                Json::array({frontend::Call("ui", "PauseGame"), frontend::Call("ui", "ShowPauseMenu")});
    Load(scene);
    Click("StartButton");
    Click("PauseButton");
    EXPECT_FALSE(Shown("mainMenu"));
    // The switcher still counts the main panel as open although it is hidden. Going back therefore
    // opens a panel that is already current, and a switcher that skipped this case would leave the
    // player without a menu.
    EXPECT_EQ(Get<engine::PanelSwitcher>("PanelManager").current(), &Get<engine::Panel>("mainMenu"));
    Click("QuitButton");
    Click("BackButton");
    EXPECT_TRUE(Shown("mainMenu")) << "opening the current panel shows it again";
}

TEST_F(FrontEndFlow, GameOverShowsTheScorePanelWithTheScoreOfTheLastRefresh) {
    Load();
    Click("StartButton");
    // A kill is worth 10 points, so two give 20. The labels follow only with the refresh in the
    // next Step, while GetScore counts at once, and the test lives off that gap.
    Kill(2);
    Step();
    EXPECT_EQ(Text("scoreMenuLabel1"), "Score : 20");
    Kill(1); // same frame as the end: not shown
    // The damage is more than health and shield together, so the run ends inside this call, with
    // no frame between the third kill and the end. The frames stepped afterwards show that the
    // labels are no longer refreshed: they stay at 20 while the score is 30.
    Ship()->ApplyDamage(1000, false, true);
    EXPECT_FALSE(ui->gaming);
    EXPECT_TRUE(ui->isGameOver);
    EXPECT_TRUE(Shown("scoreMenu"));
    EXPECT_FALSE(Shown("HUDMenu"));
    Step(5);
    EXPECT_EQ(Text("scoreMenuLabel1"), "Score : 20");
    EXPECT_EQ(Text("scoreLabel1"), "Score : 20");
    EXPECT_EQ(GameControler::GetScore(), 30);
}

// One ship template and what quitting should do to it. healthAfter is read only for a ship that
// survives; in the other rows the value is a filler.
struct QuitCase {
    int health;
    int shield;
    bool survives;
    int healthAfter;
};

class FrontEndQuit : public FrontEnd, public testing::WithParamInterface<QuitCase> {};

TEST_P(FrontEndQuit, QuitDealsOneHundredPastTheShield) {
    const QuitCase c = GetParam();
    Json scene = frontend::SceneJson();
    // The values go into the template before the load, since the ship in play is made from it and
    // starts with its health and shield.
    ComponentOf(scene, "playerShip", "SpaceShip")["health"] = c.health;
    ComponentOf(scene, "playerShip", "SpaceShip")["shield"] = c.shield;
    Load(scene);
    Click("StartButton");
    Click("PauseButton");
    Click("QuitButton");
    // Quitting takes 100 from health alone. With 150 health the ship keeps 50 and the run goes on;
    // with exactly 100 it dies, shield or not. The row of 100 health and 50 shield tells the two
    // rules apart: a shield that absorbed damage would leave that ship alive with 50.
    EXPECT_EQ(ui->gaming, c.survives);
    EXPECT_EQ(Shown("scoreMenu"), !c.survives);
    if (c.survives) {
        EXPECT_EQ(Ship()->curHealth, c.healthAfter);
        EXPECT_EQ(Ship()->curShield, c.shield) << "the shield is passed by";
    }
}

INSTANTIATE_TEST_SUITE_P(Ships, FrontEndQuit,
                         testing::Values(QuitCase{150, 0, true, 50}, QuitCase{150, 50, true, 50},
                                         QuitCase{100, 50, false, 0}, QuitCase{60, 0, false, 0}),
                         [](const testing::TestParamInfo<QuitCase>& info) {
                             // Test names must be unique within the suite and hold only letters,
                             // digits and underscores. The pair of numbers gives that, as in
                             // Health150Shield50, so a new row needs a pair not used yet.
                             return "Health" + std::to_string(info.param.health) + "Shield" +
                                    std::to_string(info.param.shield);
                         });

TEST_F(FrontEndFlow, QuitAndFireOutsideARunDoNothing) {
    Load();
    // Quit and fire are tried in two states: here, before any ship has been brought out, and again
    // below, after the run has ended and its ship is back in the pool.
    ui->QuitGame();
    ui->Shoot();
    EXPECT_EQ(ActiveShips(), 0);
    Click("StartButton");
    SpaceShip* ship = Ship();
    ship->ApplyDamage(1000, false, true);
    ASSERT_FALSE(ui->gaming);
    // Taken after the ship's death, so a further kill caused by either call would show up as a
    // difference.
    const int count = GameControler::GetKillCount();
    ui->QuitGame();
    ui->Shoot();
    EXPECT_EQ(GameControler::GetKillCount(), count) << "the pooled ship of the ended run is left alone";
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::GameOver);
}

// ---------------------------------------------------------------- head-up display

TEST_F(FrontEndFlow, HeadUpDisplayShowsTheNewRunAtOnceAndFollowsKillsAndDamage) {
    Load();
    Click("StartButton");
    // Nothing is stepped between the click and these reads, so the start itself has to fill the
    // labels; otherwise they would show the scene's texts until the next refresh.
    EXPECT_EQ(Text("scoreLabel1"), "Score : 0");
    EXPECT_EQ(Text("levelLabel1"), "Level : 1");
    EXPECT_EQ(Text("highScoreLabel"), "HighScore : 0");
    EXPECT_EQ(Text("remainsLabel"), "Remains : 0 / 10");
    EXPECT_EQ(Text("shieldLabel1"), "50");
    EXPECT_EQ(Text("hpLabel1"), "100");
    EXPECT_FLOAT_EQ(Get<engine::Slider>("shieldSlider1").value(), 1.0f);
    EXPECT_FLOAT_EQ(Get<engine::Slider>("hpSlider1").value(), 1.0f);

    Kill(3);
    Step();
    EXPECT_EQ(Text("scoreLabel1"), "Score : 30");
    EXPECT_EQ(Text("scoreMenuLabel1"), "Score : 30");
    EXPECT_EQ(Text("highScoreLabel"), "HighScore : 30");
    EXPECT_EQ(Text("remainsLabel"), "Remains : 3 / 10");

    // The ship starts with 50 shield and 100 health. Damage of 25 leaves the shield at 25, a
    // slider value of 0.5. The next 30 use up those 25 and take the other 5 from health, which
    // gives 95 and 0.95.
    Ship()->ApplyDamage(25, false, false);
    Step();
    EXPECT_EQ(Text("shieldLabel1"), "25");
    EXPECT_FLOAT_EQ(Get<engine::Slider>("shieldSlider1").value(), 0.5f);
    Ship()->ApplyDamage(30, false, false); // 5 past the shield
    Step();
    EXPECT_EQ(Text("shieldLabel1"), "0");
    EXPECT_EQ(Text("hpLabel1"), "95");
    EXPECT_FLOAT_EQ(Get<engine::Slider>("shieldSlider1").value(), 0.0f);
    EXPECT_FLOAT_EQ(Get<engine::Slider>("hpSlider1").value(), 0.95f);

    // With the 3 kills above this makes 10, the goal of level 1. The level rises and the goal
    // becomes 15, but the count carries on from 10 instead of starting over.
    Kill(7);
    Step();
    EXPECT_EQ(Text("levelLabel1"), "Level : 2");
    EXPECT_EQ(Text("remainsLabel"), "Remains : 10 / 15");
    EXPECT_EQ(Text("scoreLabel1"), "Score : 100");
}

TEST_F(FrontEndFlow, HeadUpDisplayKeepsRefreshingWhilePaused) {
    Load();
    Click("StartButton");
    ui->PauseGame();
    Kill(1);
    // The time scale is 0 here, so a refresh driven by scaled time would never come and the label
    // would stay at 0.
    Step();
    EXPECT_EQ(Text("scoreLabel1"), "Score : 10");
    EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(FrontEndFlow, ShipTemplateWithoutHealthGivesAnEmptyHealthSlider) {
    Json scene = frontend::SceneJson();
    ComponentOf(scene, "playerShip", "SpaceShip")["health"] = 0;
    ComponentOf(scene, "playerShip", "SpaceShip")["gameOverOnDead"] = false;
    Load(scene);
    // A value other than 0 is put in first, so the check below passes only if the start really
    // writes the slider. Dividing health by a full health of 0 would give NaN, which equals
    // nothing and would fail the check too.
    Get<engine::Slider>("hpSlider1").setValue(0.7f);
    Click("StartButton");
    EXPECT_FLOAT_EQ(Get<engine::Slider>("hpSlider1").value(), 0.0f);
}

// ---------------------------------------------------------------- panels and options

TEST_F(FrontEndFlow, OptionsBackOpensThePausePanelWhilePausedAndTheMainPanelOtherwise) {
    Load();
    Click("OptionsButton");
    ASSERT_TRUE(Shown("optionsMenu"));
    Click("OptionsBackButton");
    EXPECT_TRUE(Shown("mainMenu"));
    EXPECT_FALSE(Shown("optionsMenu"));
    EXPECT_FALSE(Shown("pausedMenu"));

    // The same options panel is now opened from the pause panel. Its back button has to choose the
    // way by the paused state, as the panel itself is the same in both cases.
    Click("StartButton");
    Click("PauseButton");
    Click("PauseOptionsButton");
    EXPECT_TRUE(Shown("optionsMenu"));
    EXPECT_FALSE(Shown("mainMenu"));
    Click("OptionsBackButton");
    EXPECT_TRUE(Shown("pausedMenu"));
    EXPECT_FALSE(Shown("mainMenu"));
    EXPECT_FALSE(Shown("optionsMenu"));
}

TEST_F(FrontEndFlow, OptionWidgetsCallTheSettingsSettersAndTheAudio) {
    Load();
    Click("OptionsButton");
    Click("sfxSlider", 0.25f);
    EXPECT_FLOAT_EQ(GameManager::GetSetting()->sfx, 0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
    Click("musicSlider", 0.75f);
    EXPECT_FLOAT_EQ(GameManager::GetSetting()->music, 0.75f);
    EXPECT_FLOAT_EQ(KvAudioManager::audioManager->musicSource->volume, 0.75f);
    // The number passed is not the setting here: a click at 0.75 gives a sensitivity of 1.5. For
    // the two volume sliders the number and the setting are equal.
    Click("sensitivitySlider", 0.75f);
    EXPECT_FLOAT_EQ(GameManager::GetSetting()->sensitivity, 1.5f);
    // ui shares the keeper's record, so the change is visible here without being copied or loaded
    // again.
    EXPECT_FLOAT_EQ(ui->setting->sensitivity, 1.5f);
    Click("AutoShootToggle");
    EXPECT_FALSE(GameManager::GetSetting()->automaticShoot);
    // The reading is set before the click, because calibrating stores whatever the device reports
    // at that moment.
    Input().setAcceleration(Vec3(0.1f, -0.25f, -0.9f));
    Click("CalibrateButton");
    EXPECT_EQ(GameManager::GetSetting()->calibratedAcc, Vec3(0.1f, -0.25f, -0.9f));
    EXPECT_TRUE(log().contains(LogLevel::Log, "On Setting Change Sensitivity1.5"));
}

// One run of the handler logs two lines, one for the effects volume and one for the sensitivity.
// Two subscriptions make 4 lines, disabling drops one and leaves 2, enabling brings it back to 4,
// and destroying the object removes both. The log is cleared before each change so that only its
// own lines are counted.
TEST_F(FrontEndFlow, OneSettingsChangeRunsTheHandlerOncePerSubscription) {
    Load();
    log().clear();
    GameManager::SetSfx(0.25f);
    EXPECT_EQ(Count("On Setting Change Sfx: 0.25"), 2u) << "subscribed at creation and at enabling";
    EXPECT_EQ(Count("On Setting Change Sensitivity0.5"), 2u);
    EXPECT_EQ(log().texts(LogLevel::Log).size(), 4u);

    ui->setEnabled(false);
    log().clear();
    GameManager::SetSfx(0.5f);
    EXPECT_EQ(log().texts(LogLevel::Log).size(), 2u);

    ui->setEnabled(true);
    log().clear();
    GameManager::SetSfx(0.75f);
    EXPECT_EQ(log().texts(LogLevel::Log).size(), 4u);

    current().destroyImmediate(ui->object());
    // The object is gone after the line above, so the pointer is cleared to keep later code from
    // reaching it.
    ui = nullptr;
    log().clear();
    GameManager::SetSfx(1.0f);
    EXPECT_TRUE(log().texts(LogLevel::Log).empty());
    EXPECT_EQ(GameManager::OnSettingChange.size(), 0u);
}

TEST_F(FrontEndFlow, OptionsChangedInTheMenuSurviveARestart) {
    Load();
    Click("OptionsButton");
    Click("sfxSlider", 0.25f);
    Click("musicSlider", 0.75f);
    Click("sensitivitySlider", 0.75f);
    Click("TiltToggle");
    Click("AutoShootToggle");
    Input().setAcceleration(Vec3(0.0f, 0.5f, -0.5f));
    Click("CalibrateButton");
    Click("OptionsBackButton");
    Click("ExitButton");
    ASSERT_TRUE(current().quitRequested());
    ASSERT_TRUE(engine::SaveFile().exists()) << "the settings keeper saved at quit";

    // Starts a second world from what the first one saved. The settings are fetched anew below, so
    // the checks read the record of the new world and not the one that was changed by the clicks.
    Restart();
    const Setting& s = *GameManager::GetSetting();
    EXPECT_FLOAT_EQ(s.sfx, 0.25f);
    EXPECT_FLOAT_EQ(s.music, 0.75f);
    EXPECT_FLOAT_EQ(s.sensitivity, 1.5f);
    EXPECT_EQ(s.control, 0);
    EXPECT_FALSE(s.automaticShoot);
    EXPECT_EQ(s.calibratedAcc, Vec3(0.0f, 0.5f, -0.5f));
    EXPECT_FLOAT_EQ(Get<engine::Slider>("sfxSlider").value(), 0.25f);
    EXPECT_FLOAT_EQ(Get<engine::Slider>("musicSlider").value(), 0.75f);
    EXPECT_FLOAT_EQ(Get<engine::Slider>("sensitivitySlider").value(), 1.5f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
    EXPECT_FLOAT_EQ(KvAudioManager::audioManager->musicSource->volume, 0.75f);
    EXPECT_TRUE(Get<engine::Toggle>("TiltToggle").isOn());
    EXPECT_FALSE(Get<engine::Toggle>("MoveToggle").isOn());
    EXPECT_EQ(ui->ctrlType, 0);
    EXPECT_TRUE(ui->accControl);
    // The restarted run steers by tilt at the stored sensitivity, from the stored rest position.
    Input().setAcceleration(Vec3(0.0f, 0.5f, -0.5f));
    Click("StartButton");
    EXPECT_EQ(ShipAt(), Vec3(0, 0, kStartZ)) << "a reading at the rest position holds the ship";
    // Against the rest position only x and z of the reading differ. The 0.25 in x moves the ship
    // by 0.25 * 1.5 / 64, about 0.00586, in one frame. The 0.5 in the reading's z has no effect,
    // and its y is at rest, so the ship keeps its z.
    Input().setAcceleration(Vec3(0.25f, 0.5f, 0.0f));
    Step();
    EXPECT_FLOAT_EQ(ShipAt().x, 0.25f * 1.5f * kStep);
    EXPECT_FLOAT_EQ(ShipAt().z, kStartZ);
}

// ---------------------------------------------------------------- services and leaving

TEST_F(FrontEndFlow, LeaderboardButtonOpensTheServiceScreen) {
    Load();
    // The count of screens exists only on the local board, so the test needs that type behind the
    // service and stops here if another one is in place.
    auto* board = dynamic_cast<engine::LocalLeaderboard*>(&engine::Leaderboard::current());
    ASSERT_NE(board, nullptr);
    Click("LeaderboardButton");
    EXPECT_EQ(board->screensShown, 1);
}

TEST_F(FrontEndFlow, ScoreServerButtonsWithoutAClientDoNothing) {
    Load();
    Click("ConnectButton");
    Click("PostScoreButton");
    EXPECT_TRUE(log().contains(LogLevel::Log, "No KorvathNetwork in the scene"));
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(FrontEndFlow, ScoreServerButtonsConnectAndPostThroughTheClient) {
    // A listener on the loopback that takes the connection and reads what arrives.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, which lets the system choose a free one, so test runs
    // do not collide. getsockname then reads the chosen port back, and it must be known before the
    // scene is written, as the client takes it from there.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    Json scene = frontend::SceneJson();
    scene["objects"].push_back({{"name", "KorvathNetwork"},
                                {"components",
                                 {{{"type", "KorvathNetwork"},
                                   {"serverHostName", "localhost"},
                                   {"serverAddress", "127.0.0.1"},
                                   {"serverPort", ntohs(address.sin_port)}}}}});
    Load(scene);
    Click("ConnectButton");
    // Blocks until the client connects. This works on the test's own thread only because the
    // client connects on another one.
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // The connection is made off the main thread and handed over at the start of a frame.
    const KorvathNetwork* client = KorvathNetwork::self.get();
    ASSERT_NE(client, nullptr);
    // The new link state is taken over only at the start of a frame, so waiting without Step would
    // never end. The sleep gives the connecting thread time, and the limit of 10000 rounds, about
    // ten seconds at least, turns a hang into a failed assertion.
    for (int i = 0; i < 10000 && client->link() == KorvathNetwork::Link::Opening; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(client->link(), KorvathNetwork::Link::Open);
    Click("PostScoreButton");
    std::string received;
    char buffer[64];
    timeval wait{2, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // TCP is a stream and may deliver the text in pieces, so they are joined until the whole text
    // is there. A closed connection gives 0 and two seconds of silence give -1; both end the loop,
    // and the comparison below then shows what did arrive.
    while (received.find("zenr16828") == std::string::npos) {
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(received, "zenr16828");
    current().quit(); // the client says goodbye and closes before the test's sockets go
    ::close(peer);
    ::close(listener);
}

TEST_F(FrontEndFlow, PanelButtonsWithoutWorkDoNothing) {
    Load();
    // The methods are called by name, as the scene's onClick entries do, so the test also notices
    // when one of these names can no longer be reached.
    for (const char* method : {"ClickOptions", "ClickGamePlay", "ClickAudio", "ClickGamePlayClose", "ClickAudioClose",
                               "ClickMenu"})
        EXPECT_TRUE(ui->call(method)) << method;
    EXPECT_TRUE(Shown("mainMenu"));
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(FrontEndFlow, HighScoreSetterStoresThroughTheKeeper) {
    Load();
    ui->call("SetHighScore", 77);
    EXPECT_EQ(GameManager::GetSetting()->highscore, 77);
}

// ---------------------------------------------------------------- real-time clock

TEST_F(FrontEndFlow, RealTimeClockAdvancesEveryFrameAlsoWhilePaused) {
    EXPECT_EQ(KvUserInterface::GetRealDeltaTime(), 0.0f) << "no front end yet";
    Load();
    KvRealDeltaTime* clock = KvUserInterface::realDeltaTime.get();
    ASSERT_NE(clock, nullptr);
    ui->PauseGame();
    // The part of a millisecond left over from earlier frames. It has to be subtracted below: the
    // eight deltas plus the final remainder, less this one, equal 8 * 15.625 = 125 ms.
    const float carried = clock->actual;
    // Frames of 15.625 ms come out as whole milliseconds, the rest carried: eight of them
    // are exactly 125 ms, clock stopped or not.
    float total = 0.0f;
    for (int i = 0; i < 8; ++i) {
        Step();
        const float delta = KvUserInterface::GetRealDeltaTime();
        EXPECT_TRUE(delta == 0.015f || delta == 0.016f) << delta;
        total += delta;
    }
    EXPECT_NEAR(total + clock->actual - carried, 0.125f, 1e-6f);
    EXPECT_NEAR(clock->actual, 0.0f, 0.0005f);

    // Another front end replaces the clock.
    current().instantiate(ui->object());
    EXPECT_NE(KvUserInterface::realDeltaTime.get(), clock);
}

// ---------------------------------------------------------------- missing scene values

TEST_F(FrontEndFlow, MissingShipOrStartPointIsReportedAndStartDoesNothing) {
    for (const char* field : {"playerShip", "bornPoint"}) {
        SCOPED_TRACE(field);
        Json scene = frontend::SceneJson();
        ComponentOf(scene, "ui", "KvUserInterface")[field] = nullptr;
        // Restart is used because the second round already has a running world, which has to give
        // way to the one built from the edited scene.
        Restart(scene);
        Click("StartButton");
        EXPECT_FALSE(ui->gaming);
        EXPECT_EQ(ui->mPlayerShip.get(), nullptr);
        EXPECT_TRUE(log().contains(LogLevel::Error, std::string(field) + " is not set"));
        // Without this, an error logged in one round could satisfy the check of the next.
        log().clear();
    }
}

TEST_F(FrontEndFlow, MissingManagersAreReportedAndNothingBreaks) {
    for (const char* manager : {"gameManager", "gameControler"}) {
        SCOPED_TRACE(manager);
        Json scene = frontend::SceneJson();
        Json& objects = scene["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i]["id"] == manager) objects.erase(i);
        Restart(scene);
        // The front end has a settings record even when the manager that keeps it is taken out of
        // the scene, so code that reads it needs no null check.
        EXPECT_NE(ui->setting, nullptr);
        Click("StartButton");
        Kill(1);
        Step(3);
        EXPECT_FALSE(log().texts(LogLevel::Error).empty());
        // The two managers differ in weight: without the controller no run begins and no ship
        // comes out, while without the settings keeper the run starts as usual.
        if (std::string(manager) == "gameControler") {
            EXPECT_FALSE(ui->gaming) << "no controller, no run";
            EXPECT_EQ(ActiveShips(), 0);
        } else {
            EXPECT_TRUE(ui->gaming);
        }
        log().clear();
    }
}

TEST_F(FrontEndFlow, MissingWidgetsAreReportedOnceAndTheRestWorks) {
    Json scene = frontend::SceneJson();
    // A reference into the scene, so the fields set to null below change the JSON that is loaded
    // afterwards.
    Json& front = ComponentOf(scene, "ui", "KvUserInterface");
    for (const char* field : {"scoreLabel1", "hpSlider1", "logo", "openMenuSound1", "ctrlToggleGroup", "HUDMenu"})
        front[field] = nullptr;
    Load(scene);
    Click("StartButton");
    Step(3);
    ASSERT_TRUE(ui->gaming);
    EXPECT_EQ(Text("remainsLabel"), "Remains : 0 / 10");
    // The label is wanted again at each refresh, and the start and three frames have passed by
    // now. A single line shows that the missing field is reported once and not with every refresh.
    std::size_t scoreLines = 0;
    for (const std::string& line : log().texts(LogLevel::Error))
        if (line.find("scoreLabel1 is not set") != std::string::npos) ++scoreLines;
    EXPECT_EQ(scoreLines, 1u);
    EXPECT_TRUE(log().contains(LogLevel::Error, "ctrlToggleGroup is not set"));
}

} // namespace
