/*
 * Runs the game's menus, options and head-up display, and turns keyboard, tilt and touch input
 * into ship movement. StartGame() puts a ship in play and starts routines, one for the display and
 * one for each control scheme in use; every frame they check their run, their ship and, for
 * controls, their flag, and end by themselves. Option handlers pass values to GameManager, and
 * OnSettingChange() keeps the held record current. onCreate() fetches that record, which the later
 * steps read. An unset scene reference is reported once and its work skipped.
 */
#include "game/Example/Scripts/KvUserInterface.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Schema.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/math/Math.h"
#include "engine/render/Tween.h"
#include "engine/services/Leaderboard.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelSwitcher.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/Scripts/ApplicationCore/KvAudioManager.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/NetworkKits/KorvathNetwork.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"

ENGINE_COMPONENT(KvUserInterface);

// One timer for the whole process: each component created replaces it, and GetRealDeltaTime()
// gives 0 while there is none.
std::unique_ptr<KvRealDeltaTime> KvUserInterface::realDeltaTime;

ENGINE_PROCESS_RESET([] { KvUserInterface::realDeltaTime.reset(); });

namespace {

// How long a new touch must be held before touch-follow goes after it, in game seconds.
constexpr float kTouchHoldTime = 0.08f;

// A head-up label's text of words and whole numbers, made on the stack: the HUD writes
// its labels every frame, and a steady frame takes nothing from the heap.
class LabelText {
public:
    // Copies what still fits and drops the rest: with 60 of the 64 characters used, a ten-letter
    // word adds its first four.
    LabelText& operator<<(std::string_view words) {
        const std::size_t n = std::min(words.size(), sizeof(chars_) - size_);
        words.copy(chars_ + size_, n);
        size_ += n;
        return *this;
    }
    LabelText& operator<<(int number) {
        // to_chars writes no terminator and returns the end of the digits, from which the new
        // length follows: after the 8 characters of "Level : ", the number 12 makes size_ 10.
        size_ = static_cast<std::size_t>(std::to_chars(chars_ + size_, chars_ + sizeof(chars_), number).ptr - chars_);
        return *this;
    }
    // The view points into this object and must not outlive it. A temporary built in a SetLabel()
    // argument lasts until that call returns, which is long enough because the label copies the
    // text.
    operator std::string_view() const { return {chars_, size_}; }

private:
    char chars_[64];
    // The text carries no terminator, so this length alone marks its end.
    std::size_t size_ = 0;
};

} // namespace

// Pairs members with the strings they are known by. The strings do not follow a renamed member by
// themselves, and callers that use a string depend on it staying the same.
void KvUserInterface::describe(engine::Schema<KvUserInterface>& s) {
    s.field("playerShip", &KvUserInterface::playerShip)
        .field("bornPoint", &KvUserInterface::bornPoint)
        .field("mainMenu", &KvUserInterface::mainMenu)
        .field("HUDMenu", &KvUserInterface::HUDMenu)
        .field("scoreMenu", &KvUserInterface::scoreMenu)
        .field("shootControlMenu", &KvUserInterface::shootControlMenu)
        .field("pausedMenu", &KvUserInterface::pausedMenu)
        .field("touchMoveOffset", &KvUserInterface::touchMoveOffset)
        .field("fadeSpeed", &KvUserInterface::fadeSpeed)
        .field("shieldLabel1", &KvUserInterface::shieldLabel1)
        .field("hpLabel1", &KvUserInterface::hpLabel1)
        .field("shieldSlider1", &KvUserInterface::shieldSlider1)
        .field("hpSlider1", &KvUserInterface::hpSlider1)
        .field("scoreLabel1", &KvUserInterface::scoreLabel1)
        .field("scoreMenuLabel1", &KvUserInterface::scoreMenuLabel1)
        .field("levelLabel1", &KvUserInterface::levelLabel1)
        .field("highScoreLabel", &KvUserInterface::highScoreLabel)
        .field("remainsLabel", &KvUserInterface::remainsLabel)
        .field("sfxSlider", &KvUserInterface::sfxSlider)
        .field("musicSlider", &KvUserInterface::musicSlider)
        .field("ctrlToggleGroup", &KvUserInterface::ctrlToggleGroup)
        .field("sensitivitySlider", &KvUserInterface::sensitivitySlider)
        .field("logo", &KvUserInterface::logo)
        .field("panelManager", &KvUserInterface::panelManager)
        .field("main", &KvUserInterface::main)
        .field("paused", &KvUserInterface::paused)
        .field("openMenuSound1", &KvUserInterface::openMenuSound1)
        .message("StartGame", &KvUserInterface::StartGame)
        .message("GameOver", &KvUserInterface::GameOver)
        .message("BackToMenu", &KvUserInterface::BackToMenu)
        .message("PauseGame", &KvUserInterface::PauseGame)
        .message("ResumeGame", &KvUserInterface::ResumeGame)
        .message("QuitGame", &KvUserInterface::QuitGame)
        .message("Shoot", &KvUserInterface::Shoot)
        .message("ExitGame", &KvUserInterface::ExitGame)
        .message("ClickBackOptions", &KvUserInterface::ClickBackOptions)
        .message("ClickOptions", &KvUserInterface::ClickOptions)
        .message("ClickGamePlay", &KvUserInterface::ClickGamePlay)
        .message("ClickAudio", &KvUserInterface::ClickAudio)
        .message("ClickGamePlayClose", &KvUserInterface::ClickGamePlayClose)
        .message("ClickAudioClose", &KvUserInterface::ClickAudioClose)
        .message("ClickMenu", &KvUserInterface::ClickMenu)
        .message("ShowMainMenu", &KvUserInterface::ShowMainMenu)
        .message("ShowHUDMenu", &KvUserInterface::ShowHUDMenu)
        .message("ShowScoreMenu", &KvUserInterface::ShowScoreMenu)
        .message("ShowPauseMenu", &KvUserInterface::ShowPauseMenu)
        .message("ShowPauseOptionMenu", &KvUserInterface::ShowPauseOptionMenu)
        .message("SetSensivity", &KvUserInterface::SetSensivity)
        .message("SetMusicVol", &KvUserInterface::SetMusicVol)
        .message("SetSFXVol", &KvUserInterface::SetSFXVol)
        .message("AutomaticShootChange", &KvUserInterface::AutomaticShootChange)
        .message("CalibrateAcceleration", &KvUserInterface::CalibrateAcceleration)
        .message("SetHighScore", &KvUserInterface::SetHighScore)
        .message("UpdateOptionsValue", &KvUserInterface::UpdateOptionsValue)
        .message("SelectToggle", &KvUserInterface::SelectToggle)
        .message("ConnectServer", &KvUserInterface::ConnectServer)
        .message("PostScore", &KvUserInterface::PostScore)
        .message("ShowLeaderboard", &KvUserInterface::ShowLeaderboard)
        .message("KeyboardControl", &KvUserInterface::KeyboardControl)
        .message("AccControl", &KvUserInterface::AccControl)
        .message("TouchFollowControl", &KvUserInterface::TouchFollowControl)
        .message("TouchMoveControl", &KvUserInterface::TouchMoveControl);
}

// ---------------------------------------------------------------- lifecycle

void KvUserInterface::onCreate() {
    if (SpaceShip* ship = playerShip.get())
        KvObjectPoolManager::New(&ship->object(), 1);
    else
        Missing("playerShip");
    GameManager::OnSettingChange.add(this, &KvUserInterface::OnSettingChange);
    // Needed before onStart(), where UpdateOptionsValue() reads the record straight away.
    setting = GameManager::GetSetting();
    realDeltaTime = std::make_unique<KvRealDeltaTime>();
    realDeltaTime->Reset();
    engine::Log::log(engine::str("Awake Sfx Slider value: ", setting->sfx));
}

// The creation step subscribes once and every enabling once more: while enabled the
// handler stands twice in the list; disabling and destruction each take one away.
void KvUserInterface::onEnable() { GameManager::OnSettingChange.add(this, &KvUserInterface::OnSettingChange); }

// Takes away only the entry that enabling added, so a disabled component still hears setting
// changes through the one from onCreate().
void KvUserInterface::onDisable() { GameManager::OnSettingChange.remove(this, &KvUserInterface::OnSettingChange); }

void KvUserInterface::onDestroy() { GameManager::OnSettingChange.remove(this, &KvUserInterface::OnSettingChange); }

void KvUserInterface::onStart() {
    if (engine::Tween* tween = logo.get())
        tween->playForward();
    else
        Missing("logo");
    // Sets ctrlType and the control flags that StartGame() and the control routines read later, so
    // it belongs before the first run.
    UpdateOptionsValue();
    ShowMainMenu();
}

void KvUserInterface::onUpdate() {
    if (realDeltaTime) realDeltaTime->UpdateTime();
}

float KvUserInterface::GetRealDeltaTime() { return realDeltaTime ? realDeltaTime->deltaTime() : 0.0f; }

// ---------------------------------------------------------------- runs

void KvUserInterface::StartGame() {
    // The start button stays reachable during a run; a second run on top of the first
    // would leave its ship in play and let the old routines drive the new one.
    if (gaming) {
        engine::Log::log("Start Game ignored: a game is already running");
        return;
    }
    SpaceShip* shipTemplate = playerShip.get();
    engine::Transform* start = bornPoint.get();
    if (!shipTemplate || !start) {
        // When both are unset, only playerShip is named.
        Missing(shipTemplate ? "bornPoint" : "playerShip");
        return;
    }
    engine::Log::log("Start Game Called");
    if (engine::Tween* tween = logo.get()) tween->playBackward();
    gaming = true;
    isGameOver = false;
    // A run quit from the pause panel left the clock stopped; this one starts it afresh.
    isPaused = false;
    world().clock().setTimeScale(1.0f);
    // Each run has its own number. A routine keeps the number it started under and hands it to
    // RunGoing(), so one left over from an earlier run can be told from those of this run.
    ++runNumber_;
    mPlayerShip = GameControler::StartGame(shipTemplate, start, setting->highscore);
    if (!mPlayerShip) {
        // Taken back, as a flag left up here would make StartGame() refuse every later try.
        gaming = false;
        engine::Log::error(name() + ": the game controller started no ship; the game did not begin.");
        return;
    }
    ShowHUDMenu();
    if (engine::World::isEditor()) {
        // The flag must be up before the routine starts, since the routine ends as soon as it
        // finds it down.
        keyboardControl = true;
        StartScheme(kKeyboard);
    } else if (keyboardControl) {
        StartScheme(kKeyboard);
    }
    // A stored tilt or touch scheme runs beside the keyboard, not in its place. In the editor with
    // ctrlType 1, both the keyboard and the touch-follow routine steer the ship.
    if (const Scheme stored = StoredScheme(ctrlType); stored != kKeyboard)
        StartScheme(stored);
    else
        engine::Log::log("No Control Type Detected");
    StartHUD();
    KvAudioManager::PlayGameStartSound();
}

void KvUserInterface::GameOver() {
    isGameOver = true;
    // Lets StartGame() and BackToMenu() through again, as both refuse while a run is on.
    gaming = false;
    ShowScoreMenu();
}

void KvUserInterface::BackToMenu() {
    // During a run the menu would show over a ship, spawning and routines that go on.
    if (gaming) {
        engine::Log::log("Back To Menu ignored: a game is still running");
        return;
    }
    // The run may have ended while paused, which leaves the clock stopped, and nothing else on the
    // way back to the menu starts it again.
    isPaused = false;
    world().clock().setTimeScale(1.0f);
    if (engine::Tween* tween = logo.get()) tween->playForward();
    ShowMainMenu();
    if (engine::PanelSwitcher* switcher = panelManager.get()) {
        if (main)
            switcher->open(main.get());
        else
            Missing("main");
    } else {
        Missing("panelManager");
    }
    GameControler::StateBackToMenu();
}

void KvUserInterface::PauseGame() {
    isPaused = true;
    // Stops game time only. Routines that wait with nextFrame() go on, which is how the keyboard
    // routine can still see the Escape that resumes the game.
    world().clock().setTimeScale(0.0f);
}

void KvUserInterface::PauseFromKeyboard() {
    // What the head-up display's pause button does.
    PauseGame();
    ShowPauseMenu();
    // The clock is already stopped at this point, so with a reference unset the game is still
    // paused, just without its panel opened by the switcher.
    engine::PanelSwitcher* switcher = panelManager.get();
    if (!switcher) return Missing("panelManager");
    if (!paused) return Missing("paused");
    switcher->open(paused.get());
}

void KvUserInterface::ResumeGame() {
    isPaused = false;
    world().clock().setTimeScale(1.0f);
    ShowHUDMenu();
    // Closes the panel that pausing opened. An unset switcher is reported after the clock runs
    // again, so it cannot keep the game paused.
    if (engine::PanelSwitcher* switcher = panelManager.get())
        switcher->closeCurrent();
    else
        Missing("panelManager");
}

void KvUserInterface::QuitGame() {
    if (!gaming) return;
    // The run ends by way of the ship's damage and not by clearing gaming here; that flag falls
    // when GameOver() is called.
    if (SpaceShip* ship = mPlayerShip.get()) ship->ApplyDamage(100, true, true);
}

void KvUserInterface::Shoot() {
    // A stopped clock lets nothing out: the shot would hang frozen in the air.
    if (!gaming || isPaused) return;
    if (SpaceShip* ship = mPlayerShip.get()) ship->Shoot();
}

void KvUserInterface::ExitGame() { world().quit(); }

// ---------------------------------------------------------------- panels

void KvUserInterface::ClickBackOptions() {
    engine::PanelSwitcher* switcher = panelManager.get();
    if (!switcher) return Missing("panelManager");
    // The options can be reached from two places, so the way back depends on the pause: the pause
    // panel during a stopped run, the main panel otherwise.
    engine::Panel* panel = isPaused ? paused.get() : main.get();
    if (!panel) return Missing(isPaused ? "paused" : "main");
    switcher->open(panel);
}

void KvUserInterface::ClickOptions() {}
void KvUserInterface::ClickGamePlay() {}
void KvUserInterface::ClickAudio() {}
void KvUserInterface::ClickGamePlayClose() {}
void KvUserInterface::ClickAudioClose() {}
void KvUserInterface::ClickMenu() {}

// Clears the run's panels away but does not switch mainMenu on; BackToMenu() opens the main panel
// through the switcher.
void KvUserInterface::ShowMainMenu() {
    SetShown(HUDMenu, "HUDMenu", false);
    SetShown(scoreMenu, "scoreMenu", false);
    if (engine::AudioSource* sound = openMenuSound1.get())
        sound->playDelayed(1.0f);
    else
        Missing("openMenuSound1");
    isGameOver = false;
}

void KvUserInterface::ShowHUDMenu() {
    SetShown(HUDMenu, "HUDMenu", true);
    SetShown(scoreMenu, "scoreMenu", false);
}

void KvUserInterface::ShowScoreMenu() {
    SetShown(HUDMenu, "HUDMenu", false);
    SetShown(scoreMenu, "scoreMenu", true);
    if (engine::Tween* tween = logo.get()) tween->playForward();
}

// Changes only which panels are active. Stopping the clock is left to PauseGame(), so callers that
// want a real pause need both.
void KvUserInterface::ShowPauseMenu() {
    SetShown(HUDMenu, "HUDMenu", false);
    SetShown(scoreMenu, "scoreMenu", false);
    SetShown(mainMenu, "mainMenu", false);
    SetShown(pausedMenu, "pausedMenu", true);
}

void KvUserInterface::ShowPauseOptionMenu() { ShowPauseMenu(); }

// ---------------------------------------------------------------- options

void KvUserInterface::SetSensivity(float value) { GameManager::SetSensitivity(value); }

// Applied first so that it is heard at once, then handed to GameManager for the setting record.
// SetSFXVol() does the same, with the listener's volume as the effects volume.
void KvUserInterface::SetMusicVol(float value) {
    KvAudioManager::SetMusicVolume(value);
    GameManager::SetMusic(value);
}

void KvUserInterface::SetSFXVol(float value) {
    engine::AudioListener::setVolume(value);
    GameManager::SetSfx(value);
}

void KvUserInterface::AutomaticShootChange(bool value) { GameManager::SetAutomaticShoot(value); }

// Takes the present tilt as the rest position. UpdateControlAcc() subtracts it, so holding the
// device this way gives no sideways or forward movement.
void KvUserInterface::CalibrateAcceleration() { GameManager::SetCalibratedAcc(engine::Input::acceleration()); }

void KvUserInterface::SetHighScore(int value) { GameManager::SetHighscore(value); }

void KvUserInterface::OnSettingChange(Setting& record) {
    if (&record != setting.get()) {
        // Another keeper's record: hold the live one it belongs to.
        std::shared_ptr<Setting> live = GameManager::GetSetting();
        // When the announced record is not GameManager's live one either, a copy is held, because
        // the reference says nothing of how long the caller keeps the record.
        setting = live.get() == &record ? live : std::make_shared<Setting>(record);
    }
    engine::strInto(settingLine_, "On Setting Change Sfx: ", record.sfx);
    // Both lines are built in the same member buffer, so this one has to be logged before the next
    // is written.
    engine::Log::log(settingLine_);
    engine::strInto(settingLine_, "On Setting Change Sensitivity", setting->sensitivity);
    engine::Log::log(settingLine_);
}

void KvUserInterface::UpdateOptionsValue() {
    // Each slider write below notifies its listeners when the value changes, so the scene's
    // bindings pass the stored values through the option handlers.
    if (engine::Slider* slider = sfxSlider.get()) {
        slider->setValue(setting->sfx);
        engine::Log::log(engine::str("Sfx Slider value: ", slider->value()));
    } else {
        Missing("sfxSlider");
    }
    if (engine::Slider* slider = musicSlider.get()) {
        slider->setValue(setting->music);
        engine::Log::log(engine::str("Music Slider value: ", slider->value()));
    } else {
        Missing("musicSlider");
    }
    SetSlider(sensitivitySlider, "sensitivitySlider", setting->sensitivity);
    // Kept as members because StartGame() looks ctrlType up again when it chooses which scheme to
    // start.
    ctrlType = setting->control;
    highScore = setting->highscore;
    SelectToggle(ctrlType);
    const Scheme stored = StoredScheme(ctrlType);
    if (stored == kKeyboard) engine::Log::log("No Control Type Detected");
    // Only raises the flag; the routine itself starts with the run. An id that matches no tilt or
    // touch scheme falls back to the keyboard: 2 raises touchMoveControl, 7 raises
    // keyboardControl.
    this->*kSchemes[stored].flag = true;
    // A slider that already showed the stored volume told nobody, and the audio manager
    // set its own listener volume when it was made: apply the stored volumes once here.
    engine::AudioListener::setVolume(setting->sfx);
    KvAudioManager::SetMusicVolume(setting->music);
}

void KvUserInterface::SelectToggle(int id) {
    engine::ToggleGroup* group = ctrlToggleGroup.get();
    if (!group) return Missing("ctrlToggleGroup");
    // The control id doubles as the child's index in the toggle group, so the children must stand
    // in the order of the ids in kSchemes: tilt 0, touch-follow 1, touch-move 2. An id without a
    // child, such as -1, selects nothing.
    if (id < 0 || static_cast<std::size_t>(id) >= group->object().childCount()) return;
    engine::Object* child = group->object().child(static_cast<std::size_t>(id));
    if (engine::Toggle* toggle = child->getComponent<engine::Toggle>()) toggle->setIsOn(true);
}

// ---------------------------------------------------------------- online services

void KvUserInterface::ConnectServer() { KorvathNetwork::ConnectToServer(); }

void KvUserInterface::PostScore() { KorvathNetwork::PostScore(); }

void KvUserInterface::ShowLeaderboard() { engine::Leaderboard::current().showLeaderboardScreen(); }

// ---------------------------------------------------------------- head-up display

void KvUserInterface::StartHUD() {
    // A handle kept from an earlier run is stopped first, so two display routines never write the
    // labels side by side.
    if (hudRoutine_) stopRoutine(hudRoutine_);
    hudRoutine_ = startRoutine(UpdateHUD());
}

engine::Routine KvUserInterface::UpdateHUD() {
    // Copied into the routine's own frame, where it stays the same while runNumber_ moves on with
    // the next run.
    const int run = runNumber_;
    for (;;) {
        // Fetched anew after every wait, as the ship may have been destroyed between two frames. A
        // pointer kept across the wait could dangle.
        SpaceShip* ship = mPlayerShip.get();
        if (!RunGoing(run) || !ship) co_return;
        SetLabel(shieldLabel1, "shieldLabel1", LabelText() << ship->curShield);
        SetLabel(hpLabel1, "hpLabel1", LabelText() << ship->curHealth);
        // A spent shield shows as 0 without dividing, so a ship whose full shield is 0 is no
        // problem once curShield is below 1. Both sides are cast before the division: 30 of 40
        // gives 0.75, not the 0 of whole-number division.
        SetSlider(shieldSlider1, "shieldSlider1",
                  ship->curShield < 1 ? 0.0f : static_cast<float>(ship->curShield) / static_cast<float>(ship->shield));
        // A template without health would give no number at all.
        SetSlider(hpSlider1, "hpSlider1",
                  ship->health > 0 ? static_cast<float>(ship->curHealth) / static_cast<float>(ship->health) : 0.0f);
        SetLabel(scoreLabel1, "scoreLabel1", LabelText() << "Score : " << GameControler::GetScore());
        // The score panel's label is written during the run as well, because this routine has
        // ended by the time the panel matters and nothing else here fills it.
        SetLabel(scoreMenuLabel1, "scoreMenuLabel1", LabelText() << "Score : " << GameControler::GetScore());
        SetLabel(levelLabel1, "levelLabel1", LabelText() << "Level : " << GameControler::GetCurHardLevel());
        SetLabel(highScoreLabel, "highScoreLabel", LabelText() << "HighScore : " << GameControler::GetHighScore());
        SetLabel(remainsLabel, "remainsLabel",
                 LabelText() << "Remains : " << GameControler::GetKillCount() << " / "
                             << GameControler::GetLevelUpKCCurrent());
        co_await engine::nextFrame();
    }
}

// ---------------------------------------------------------------- control schemes

const KvUserInterface::SchemeEntry KvUserInterface::kSchemes[kSchemeCount] = {
    {-1, nullptr, &KvUserInterface::keyboardControl, &KvUserInterface::UpdateControlKeyBoard},
    {0, "Acc control:", &KvUserInterface::accControl, &KvUserInterface::UpdateControlAcc},
    {1, "TouchFollow control:", &KvUserInterface::touchFollowControl, &KvUserInterface::UpdateControlTouchFollow},
    {2, "TouchMove Control:", &KvUserInterface::touchMoveControl, &KvUserInterface::UpdateControlTouchMove},
};

// Looks an id up among the tilt and touch schemes. The search starts after the keyboard, so
// kKeyboard as the answer means that no such scheme is stored: 1 gives kTouchFollow, while -1 and
// 9 both give kKeyboard.
KvUserInterface::Scheme KvUserInterface::StoredScheme(int id) {
    for (int s = kTilt; s < kSchemeCount; ++s)
        if (kSchemes[s].id == id) return static_cast<Scheme>(s);
    return kKeyboard;
}

void KvUserInterface::KeyboardControl(bool enable) { SwitchScheme(kKeyboard, enable); }
void KvUserInterface::AccControl(bool enable) { SwitchScheme(kTilt, enable); }
void KvUserInterface::TouchFollowControl(bool enable) { SwitchScheme(kTouchFollow, enable); }
void KvUserInterface::TouchMoveControl(bool enable) { SwitchScheme(kTouchMove, enable); }

// Turns one scheme on or off and leaves the flags of the others as they are. Turning off only
// lowers the flag; the running routine finds it down at its next check and ends.
void KvUserInterface::SwitchScheme(Scheme scheme, bool enable) {
    const SchemeEntry& entry = kSchemes[scheme];
    if (entry.toggleLine) engine::Log::log(engine::str(entry.toggleLine, enable));
    // Must come before StartScheme(), whose routine would otherwise end at its first check.
    this->*entry.flag = enable;
    if (!enable) return;
    StartScheme(scheme);
    // The keyboard's id is -1 and is not stored, so switching it on keeps the player's stored tilt
    // or touch choice.
    if (entry.id < 0) return;
    ctrlType = entry.id;
    GameManager::SetControl(entry.id);
}

// Starts a scheme's routine in place of the one it already has, since two of the same scheme would
// move the ship twice a frame. It can be called from the menu as well: with no ship in play the
// routine ends at its first check.
void KvUserInterface::StartScheme(Scheme scheme) {
    engine::RoutineHandle& handle = schemeRoutines_[scheme];
    if (handle) stopRoutine(handle);
    // Through a named pointer: g++ 12 misreads the scheme as unset in the one-line form.
    engine::Routine (KvUserInterface::*const routine)() = kSchemes[scheme].routine;
    handle = startRoutine((this->*routine)());
}

engine::Routine KvUserInterface::UpdateControlKeyBoard() {
    using engine::Input;
    using engine::KeyCode;
    const int run = runNumber_;
    for (;;) {
        SpaceShip* ship = mPlayerShip.get();
        if (!RunGoing(run) || !keyboardControl || !ship) co_return;
        const float s = setting->sensitivity;
        // The keys are tested one by one, so W and D together give two moves in the same frame,
        // and W and S together give two opposite ones.
        if (Input::getKey(KeyCode::W)) ship->Move(engine::Vec3(0.0f, 0.0f, s));
        if (Input::getKey(KeyCode::A)) ship->Move(engine::Vec3(-s, 0.0f, 0.0f));
        if (Input::getKey(KeyCode::S)) ship->Move(engine::Vec3(0.0f, 0.0f, -s));
        if (Input::getKey(KeyCode::D)) ship->Move(engine::Vec3(s, 0.0f, 0.0f));
        // Goes to the ship directly and not through Shoot(), so the pause test has to be repeated
        // here; this routine keeps running while the clock is stopped.
        if (Input::getKey(KeyCode::Space) && !isPaused) ship->Shoot();
        // Escape is the pause button while playing and the resume button while paused,
        // so a keyboard player sees the pause panel and has a way back.
        if (Input::getKeyDown(KeyCode::Escape)) {
            if (isPaused)
                ResumeGame();
            else
                PauseFromKeyboard();
        }
        co_await engine::nextFrame();
    }
}

engine::Routine KvUserInterface::UpdateControlAcc() {
    const int run = runNumber_;
    for (;;) {
        SpaceShip* ship = mPlayerShip.get();
        if (!RunGoing(run) || !accControl || !ship) co_return;
        const float s = setting->sensitivity;
        const engine::Vec3 a = engine::Input::acceleration();
        const engine::Vec3 c = setting->calibratedAcc;
        // Tilt counts from the calibrated rest position, and the device's x and y become the
        // world's x and z. A reading of 0.3 against a rest of 0.1 at sensitivity 2 moves the ship
        // by about 0.4 along x.
        ship->Move(engine::Vec3((a.x - c.x) * s, GameManager::GetSceneHigh(), (a.y - c.y) * s));
        co_await engine::nextFrame();
    }
}

engine::Routine KvUserInterface::UpdateControlTouchFollow() {
    using engine::Input;
    const int run = runNumber_;
    bool touched = false;
    engine::Vec3 movePos(0.0f);
    for (;;) {
        SpaceShip* ship = mPlayerShip.get();
        if (!RunGoing(run) || !touchFollowControl || !ship) co_return;
        // The target starts as the ship's own place, so a frame without a touch does not send it
        // anywhere new.
        movePos = ship->transform().position();
        // Only the first frame of a touch waits. After that touched stays true until every finger
        // is up, and the ship follows without delay.
        if (!touched && Input::touchCount() > 0) {
            co_await engine::waitSeconds(kTouchHoldTime);
            // The run may have ended, or another begun, while the touch was held.
            ship = mPlayerShip.get();
            if (!RunGoing(run) || !touchFollowControl || !ship) co_return;
            // Counted again after the wait, so a tap that was lifted within the 0.08 seconds does
            // not pull the ship. With several fingers down, the last one in the list sets the
            // target.
            touched = Input::touchCount() > 0;
        }
        if (touched)
            for (const engine::Touch& touch : Input::touches())
                movePos = GameManager::ScreenPosToScenePos(touch.position);
        if (Input::touchCount() == 0) touched = false;
        // In the editor the mouse position replaces the target in every frame, whether a button is
        // pressed or not.
        if (engine::World::isEditor()) movePos = GameManager::ScreenPosToScenePos(Input::mousePosition());
        ship->MoveTo(movePos);
        co_await engine::nextFrame();
    }
}

engine::Routine KvUserInterface::UpdateControlTouchMove() {
    using engine::Input;
    const int run = runNumber_;
    // Holds the mouse position of the frame before, except for the short stretch below where it
    // holds the difference. Starting from the present position keeps the first step from being a
    // jump.
    engine::Vec2 mouseDeltaPos = Input::mousePosition();
    for (;;) {
        SpaceShip* ship = mPlayerShip.get();
        if (!RunGoing(run) || !touchMoveControl || !ship) co_return;
        const float s = setting->sensitivity;
        engine::Vec3 d(0.0f, GameManager::GetSceneHigh(), 0.0f);
        if (Input::touchCount() > 0) {
            engine::Vec2 m(0.0f);
            // Assigned, not added up: with several fingers only the last one's movement counts.
            for (const engine::Touch& touch : Input::touches()) m = touch.deltaPosition;
            d = engine::Vec3(m.x * s, 0.0f, m.y * s);
        }
        if (engine::World::isEditor()) {
            // This is old minus new, which is why the next line negates it: a mouse going from x
            // 100 to x 110 gives -10 here and a move of 10 * touchMoveOffset * s to the right.
            mouseDeltaPos = mouseDeltaPos - Input::mousePosition();
            d = engine::Vec3(-mouseDeltaPos.x * touchMoveOffset * s, 0.0f, -mouseDeltaPos.y * touchMoveOffset * s);
        }
        ship->Move(d);
        // Taken again each frame, so that the next difference covers a single frame and not the
        // whole way since the routine began.
        mouseDeltaPos = Input::mousePosition();
        co_await engine::nextFrame();
    }
}

// ---------------------------------------------------------------- helpers

void KvUserInterface::Missing(const char* field) {
    // Each field is reported once per component. Without this an unset label would log an error
    // every frame, as UpdateHUD() writes its labels that often.
    if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
    reported_.emplace_back(field);
    engine::Log::error(
        engine::str("KvUserInterface on ", name(), ": ", field, " is not set; what needs it is skipped."));
}

// The field name serves only the report, so it has to match the member passed beside it, or the
// log points to the wrong reference.
void KvUserInterface::SetShown(const engine::Ref<engine::Object>& panel, const char* field, bool shown) {
    if (engine::Object* o = panel.get())
        o->setActive(shown);
    else
        Missing(field);
}

void KvUserInterface::SetLabel(const engine::Ref<engine::Text>& label, const char* field, std::string_view text) {
    if (engine::Text* t = label.get()) {
        // Written only when it differs, into the label's own buffer.
        if (t->text != text) t->text.assign(text);
    } else
        Missing(field);
}

// Goes through setValue(), so a slider that is bound to an option handler passes the new value on
// to it when the value changes.
void KvUserInterface::SetSlider(const engine::Ref<engine::Slider>& slider, const char* field, float value) {
    if (engine::Slider* s = slider.get())
        s->setValue(value);
    else
        Missing(field);
}
