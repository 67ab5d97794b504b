#pragma once
// The main game's front end: one behaviour on the game scene's UI object. It turns presses
// on the menu panels, buttons, sliders and toggles into calls of the gameplay core, shows a
// run in the head-up display, pauses and resumes by the game clock's time scale, and steers
// the player's ship with the chosen control scheme (tilt, touch-follow, touch-move, plus the
// keyboard beside any of them).
//
// Nothing calls it directly: the scene binds its operations to controls by name, the game
// controller's game-over list reaches GameOver by name, and the settings keeper's
// OnSettingChange reaches its settings handler. The settings keeper must exist before it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "game/Scripts/GameCore/Setting.h"
#include "game/Scripts/Tools/KvRealDeltaTime.h"

namespace engine {
class AudioSource;
class Object;
class Panel;
class PanelSwitcher;
class Slider;
class Text;
class ToggleGroup;
class Tween;
template <typename T>
class Schema;
} // namespace engine

class SpaceShip;

class KvUserInterface : public engine::Behaviour {
public:
    // Scene values, never written by the front end.
    engine::Ref<SpaceShip> playerShip;        // template of the player's ship
    engine::Ref<engine::Transform> bornPoint; // where the ship of a run starts
    engine::Ref<engine::Object> mainMenu;
    engine::Ref<engine::Object> HUDMenu;
    engine::Ref<engine::Object> scoreMenu;
    engine::Ref<engine::Object> shootControlMenu; // not read
    engine::Ref<engine::Object> pausedMenu;
    float touchMoveOffset = 0.0f; // mouse scale of touch-move in the development editor
    float fadeSpeed = 0.0f;       // not read
    engine::Ref<engine::Text> shieldLabel1;
    engine::Ref<engine::Text> hpLabel1;
    engine::Ref<engine::Slider> shieldSlider1;
    engine::Ref<engine::Slider> hpSlider1;
    engine::Ref<engine::Text> scoreLabel1;
    engine::Ref<engine::Text> scoreMenuLabel1;
    engine::Ref<engine::Text> levelLabel1;
    engine::Ref<engine::Text> highScoreLabel;
    engine::Ref<engine::Text> remainsLabel;
    engine::Ref<engine::Slider> sfxSlider;
    engine::Ref<engine::Slider> musicSlider;
    // Its child toggles, in order, are the schemes 0 (tilt), 1 (touch-follow), 2 (touch-move).
    engine::Ref<engine::ToggleGroup> ctrlToggleGroup;
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<engine::Tween> logo; // forward on the menus, backward when a run starts
    engine::Ref<engine::PanelSwitcher> panelManager;
    engine::Ref<engine::Panel> main;   // the main panel, as the switcher knows it
    engine::Ref<engine::Panel> paused; // the pause panel, as the switcher knows it

    // Run-time state.
    bool keyboardControl = false;
    bool accControl = false;
    bool touchFollowControl = false;
    bool touchMoveControl = false;
    bool gaming = false;   // a run is active; every routine ends at its next step without it
    int ctrlType = 0;      // 0 tilt, 1 touch-follow, 2 touch-move; any other selects none
    int highScore = 0;     // stored high score before the first frame; not read
    bool isPaused = false; // chooses the panel the options' back button opens
    bool isGameOver = false;
    std::shared_ptr<Setting> setting;   // the settings keeper's live record
    engine::Ref<SpaceShip> mPlayerShip; // the ship of the current or last run (pooled)

    engine::Ref<engine::AudioSource> openMenuSound1; // plays 1 s after the main menu shows

    // The process-wide real-time clock; every front end that is created makes a new one.
    static std::unique_ptr<KvRealDeltaTime> realDeltaTime;

    // Runs.
    void StartGame();
    void GameOver();
    void BackToMenu();
    void PauseGame();
    void ResumeGame();
    void QuitGame();
    void Shoot();
    void ExitGame();

    // Panels.
    void ClickBackOptions();
    void ClickOptions();
    void ClickGamePlay();
    void ClickAudio();
    void ClickGamePlayClose();
    void ClickAudioClose();
    void ClickMenu();
    void ShowMainMenu();
    void ShowHUDMenu();
    void ShowScoreMenu();
    void ShowPauseMenu();
    void ShowPauseOptionMenu();

    // Options.
    void SetSensivity(float value);
    void SetMusicVol(float value);
    void SetSFXVol(float value);
    void AutomaticShootChange(bool value);
    void CalibrateAcceleration();
    void SetHighScore(int value);
    void OnSettingChange(Setting& record);
    void UpdateOptionsValue();
    // Switches on the child toggle `id` of ctrlToggleGroup; none for an id outside them.
    void SelectToggle(int id);

    // Online services.
    void ConnectServer();
    void PostScore();
    void ShowLeaderboard();

    // Control-scheme toggles: each takes the toggle's new state.
    void KeyboardControl(bool enable);
    void AccControl(bool enable);
    void TouchFollowControl(bool enable);
    void TouchMoveControl(bool enable);

    // Real seconds of the last frame on the process-wide clock; 0 before any front end.
    static float GetRealDeltaTime();

    static void describe(engine::Schema<KvUserInterface>& s);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    // Per-frame routines of a run. Each ends at the first step at which the run it was
    // started in is over (or, for a scheme, its flag is off).
    engine::Routine UpdateHUD();
    engine::Routine UpdateControlKeyBoard();
    engine::Routine UpdateControlAcc();
    engine::Routine UpdateControlTouchFollow();
    engine::Routine UpdateControlTouchMove();

private:
    // The control schemes: each with its stored id, its flag and its routine, in one table.
    enum Scheme { kKeyboard,
                  kTilt,
                  kTouchFollow,
                  kTouchMove,
                  kSchemeCount };
    struct SchemeEntry {
        int id;                 // as stored in the settings; -1 for the keyboard, never stored
        const char* toggleLine; // the debug line its toggle handler writes first; none for the keyboard
        bool KvUserInterface::*flag;
        engine::Routine (KvUserInterface::*routine)();
    };
    static const SchemeEntry kSchemes[kSchemeCount];
    // The stored scheme an id selects: the keyboard for an id outside them.
    static Scheme StoredScheme(int id);

    // A scheme toggle's handler: sets the scheme's flag and, when on, starts its routine and
    // (for a stored scheme) selects it and stores it in the settings.
    void SwitchScheme(Scheme scheme, bool enable);
    // Starts a scheme's routine in place of the one it still has running, so a scheme
    // switched off and on again within one frame never drives the ship twice.
    void StartScheme(Scheme scheme);
    void StartHUD();
    // The keyboard's pause key while playing: pause, show the pause panel and open it.
    void PauseFromKeyboard();
    // The run numbered `run` is still the one going.
    bool RunGoing(int run) const { return gaming && run == runNumber_; }
    // An unset scene value: one error line per field, and the caller does without it.
    void Missing(const char* field);
    // Shows or hides a panel object by plain activation.
    void SetShown(const engine::Ref<engine::Object>& panel, const char* field, bool shown);
    void SetLabel(const engine::Ref<engine::Text>& label, const char* field, std::string_view text);
    void SetSlider(const engine::Ref<engine::Slider>& slider, const char* field, float value);

    engine::RoutineHandle schemeRoutines_[kSchemeCount];
    engine::RoutineHandle hudRoutine_;
    int runNumber_ = 0; // counts StartGame calls; routines of an earlier run stop at once
    std::vector<std::string> reported_;
    std::string settingLine_; // the debug lines of each setting change, their room kept
};
