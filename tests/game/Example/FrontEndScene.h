#pragma once
// The game scene's front end as a scene file: the settings keeper over an orthographic
// camera, the pool and audio managers, the game controller with its game-over entry for
// the UI object, the UI object with KvUserInterface and the menu sound, and a canvas with
// the main, head-up display, score, pause and options panels, their buttons, labels,
// sliders and toggles bound to the front end by name.
//
// Screen 1080 x 1920 px; the camera shows 20 world units of height, so 96 px are one unit
// and the screen centre (540, 960) lies over the world origin. The scene bound runs from
// -5.625 to 5.625 in X and from -10 to 10 in Z; the player's ship starts at (0, 0, -8)
// and moves 4 units per second per unit of direction (1/16 of a unit per 1/64 s frame).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/SaveFile.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Tween.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelSwitcher.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "game/Example/Scripts/KvUserInterface.h"
#include "game/Scripts/ApplicationCore/KvAudioManager.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/Setting.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "game/Scripts/UnitsCore/Unit.h"
#include "tests/support/WorldTest.h"

namespace frontend {

using Json = nlohmann::json;

// A button's way to the panel switcher: scene bindings pass no panel to the switcher, so
// this holds the panel and opens it through the switcher when called.
class OpenPanel : public engine::Behaviour {
public:
    engine::Ref<engine::PanelSwitcher> switcher;
    engine::Ref<engine::Panel> panel;
    void Open() {
        if (switcher) switcher->open(panel.get());
    }
    static void describe(engine::Schema<OpenPanel>& s) {
        s.field("switcher", &OpenPanel::switcher).field("panel", &OpenPanel::panel).message("Open", &OpenPanel::Open);
    }
};

inline constexpr float kStartZ = -8.0f;
// One frame of Move with a direction of length 1: moveSpeed 4 x 1/64 s.
inline constexpr float kStep = 4.0f / 64.0f;
inline constexpr float kPixelsPerUnit = 96.0f;

// A button is a widget rectangle with a Button whose clicks call the listed methods.
inline Json Button(const std::string& name, float x, float y, Json onClick) {
    return {{"name", name},
            {"position", {x, y, 0}},
            {"components",
             {{{"type", "UiRect"}, {"size", {100, 100}}}, {{"type", "Button"}, {"onClick", std::move(onClick)}}}}};
}
inline Json Call(const std::string& target, const std::string& method) {
    return {{"target", "@" + target}, {"method", method}};
}
inline Json Label(const std::string& id) {
    return {{"id", id}, {"components", {{{"type", "Text"}, {"richText", true}}}}};
}
// A slider 200 px wide from 0 to 1 (unless told), centred on (x, y).
inline Json SliderWidget(const std::string& id, float x, float y, float value, Json onValueChanged = Json::array(),
                         float minValue = 0.0f, float maxValue = 1.0f) {
    return {{"id", id},
            {"position", {x, y, 0}},
            {"components",
             {{{"type", "UiRect"}, {"size", {200, 40}}},
              {{"type", "Slider"},
               {"minValue", minValue},
               {"maxValue", maxValue},
               {"value", value},
               {"onValueChanged", std::move(onValueChanged)}}}}};
}
inline Json ToggleWidget(const std::string& id, float x, float y, bool on, const std::string& handler,
                         const char* group = nullptr) {
    Json toggle = {{"type", "Toggle"}, {"isOn", on}, {"onValueChanged", {Call("ui", handler)}}};
    if (group) toggle["group"] = std::string("@") + group + ":ToggleGroup";
    return {{"id", id},
            {"position", {x, y, 0}},
            {"components", {{{"type", "UiRect"}, {"size", {100, 100}}}, std::move(toggle)}}};
}

inline Json OpenerJson(const std::string& id, const std::string& panel) {
    return {{"id", id},
            {"components",
             {{{"type", "frontend::OpenPanel"},
               {"switcher", "@panelManager:PanelSwitcher"},
               {"panel", "@" + panel + ":Panel"}}}}};
}

// The whole scene; tests change values before loading it.
inline Json SceneJson() {
    Json mainMenu = {
        {"id", "mainMenu"},
        {"components", {{{"type", "Panel"}}}},
        {"children",
         {Button("StartButton", 100, 1800, {Call("ui", "StartGame"), Call("panelManager", "CloseCurrent")}),
          Button("OptionsButton", 250, 1800, {Call("openOptions", "Open")}),
          Button("LeaderboardButton", 400, 1800, {Call("ui", "ShowLeaderboard")}),
          Button("ConnectButton", 550, 1800, {Call("ui", "ConnectServer")}),
          Button("PostScoreButton", 700, 1800, {Call("ui", "PostScore")}),
          Button("ExitButton", 850, 1800, {Call("ui", "ExitGame")})}}};
    Json hud = {
        {"id", "HUDMenu"},
        {"active", false},
        {"children",
         {Label("shieldLabel1"), Label("hpLabel1"), SliderWidget("shieldSlider1", 540, 100, 0),
          SliderWidget("hpSlider1", 540, 150, 0), Label("scoreLabel1"), Label("levelLabel1"), Label("highScoreLabel"),
          Label("remainsLabel"), Button("FireButton", 100, 1600, {Call("ui", "Shoot")}),
          Button("PauseButton", 250, 1600,
                 {Call("ui", "PauseGame"), Call("ui", "ShowPauseMenu"), Call("openPaused", "Open")})}}};
    Json score = {{"id", "scoreMenu"},
                  {"active", false},
                  {"children",
                   {Label("scoreMenuLabel1"), Button("BackButton", 100, 1400, {Call("ui", "BackToMenu")})}}};
    Json pause = {
        {"id", "pausedMenu"},
        {"active", false},
        {"components", {{{"type", "Panel"}}}},
        {"children",
         {Button("ResumeButton", 100, 1200, {Call("ui", "ResumeGame")}),
          Button("QuitButton", 250, 1200, {Call("ui", "QuitGame")}),
          Button("PauseOptionsButton", 400, 1200, {Call("openOptions", "Open"), Call("ui", "ShowPauseOptionMenu")})}}};
    Json options = {
        {"id", "optionsMenu"},
        {"active", false},
        {"components", {{{"type", "Panel"}}}},
        {"children",
         {SliderWidget("sfxSlider", 540, 1000, 0.5f, {Call("ui", "SetSFXVol")}),
          SliderWidget("musicSlider", 540, 900, 1.0f, {Call("ui", "SetMusicVol")}),
          SliderWidget("sensitivitySlider", 540, 800, 0.5f, {Call("ui", "SetSensivity")}, 0.0f, 2.0f),
          {{"id", "ctrlToggleGroup"},
           {"components", {{{"type", "ToggleGroup"}}}},
           {"children",
            {ToggleWidget("TiltToggle", 100, 600, false, "AccControl", "ctrlToggleGroup"),
             ToggleWidget("FollowToggle", 250, 600, false, "TouchFollowControl", "ctrlToggleGroup"),
             ToggleWidget("MoveToggle", 400, 600, true, "TouchMoveControl", "ctrlToggleGroup")}}},
          ToggleWidget("KeyboardToggle", 550, 600, false, "KeyboardControl"),
          ToggleWidget("AutoShootToggle", 700, 600, true, "AutomaticShootChange"),
          Button("CalibrateButton", 850, 600, {Call("ui", "CalibrateAcceleration")}),
          Button("OptionsBackButton", 100, 450, {Call("ui", "ClickBackOptions")})}}};

    Json ui = {{"type", "KvUserInterface"},
               {"playerShip", "@playerShip:SpaceShip"},
               {"bornPoint", "@bornPoint:Transform"},
               {"mainMenu", "@mainMenu"},
               {"HUDMenu", "@HUDMenu"},
               {"scoreMenu", "@scoreMenu"},
               {"shootControlMenu", "@shootControlMenu"},
               {"pausedMenu", "@pausedMenu"},
               {"touchMoveOffset", 0.05},
               {"fadeSpeed", 1},
               {"shieldLabel1", "@shieldLabel1:Text"},
               {"hpLabel1", "@hpLabel1:Text"},
               {"shieldSlider1", "@shieldSlider1:Slider"},
               {"hpSlider1", "@hpSlider1:Slider"},
               {"scoreLabel1", "@scoreLabel1:Text"},
               {"scoreMenuLabel1", "@scoreMenuLabel1:Text"},
               {"levelLabel1", "@levelLabel1:Text"},
               {"highScoreLabel", "@highScoreLabel:Text"},
               {"remainsLabel", "@remainsLabel:Text"},
               {"sfxSlider", "@sfxSlider:Slider"},
               {"musicSlider", "@musicSlider:Slider"},
               {"ctrlToggleGroup", "@ctrlToggleGroup:ToggleGroup"},
               {"sensitivitySlider", "@sensitivitySlider:Slider"},
               {"logo", "@logo:Tween"},
               {"panelManager", "@panelManager:PanelSwitcher"},
               {"main", "@mainMenu:Panel"},
               {"paused", "@pausedMenu:Panel"},
               {"openMenuSound1", "@ui:AudioSource"}};

    return {
        {"scene", "frontend"},
        {"assets",
         {{{"id", "menuSound"}, {"type", "AudioClip"}, {"length", 0.5}},
          {{"id", "startSound"}, {"type", "AudioClip"}, {"length", 0.5}},
          {{"id", "track"}, {"type", "AudioClip"}, {"length", 60}}}},
        {"objects",
         {{{"id", "gameManager"},
           {"name", "GameManager"},
           {"components",
            {{{"type", "GameManager"},
              {"mainCamera", "@mainCamera:Camera"},
              {"constants",
               {{"sceneHigh", 0},
                {"cameraHigh", 20},
                {"playerUnitLayer", 8},
                {"enemyUnitLayer", 9},
                {"shootObjectLayer", 10},
                {"pickerLayer", 11}}}}}}},
          {{"id", "mainCamera"},
           {"name", "Main Camera"},
           {"tag", "MainCamera"},
           {"rotation", {90, 0, 0}},
           {"components", {{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 10}}}}},
          {{"id", "objectPoolManager"},
           {"name", "ObjectPoolManager"},
           {"components", {{{"type", "KvObjectPoolManager"}}}}},
          {{"id", "audioManager"},
           {"name", "AudioManager"},
           {"components",
            {{{"type", "KvAudioManager"}, {"musicList", {"@track"}}, {"gameStartSound", "@startSound"}}}}},
          {{"id", "gameControler"},
           {"name", "GameControler"},
           {"components",
            {{{"type", "GameControler"},
              {"levelUpKillCountBase", 10},
              {"levelUpKillCountGain", 1.5},
              {"gameOverMessage", {{{"obj", "@ui"}, {"message", "GameOver"}}}}}}}},
          {{"id", "bornPoint"}, {"name", "BornPoint"}, {"position", {0, 0, kStartZ}}},
          {{"id", "ui"},
           {"name", "UI"},
           {"components", {{{"type", "AudioSource"}, {"clip", "@menuSound"}}, ui}}},
          {{"id", "canvas"},
           {"name", "Canvas"},
           {"components", {{{"type", "Canvas"}}}},
           {"children",
            {mainMenu,
             hud,
             score,
             pause,
             options,
             {{"id", "shootControlMenu"}, {"active", false}},
             {{"id", "logo"},
              {"components",
               {{{"type", "Tween"},
                 {"property", "LocalPosition"},
                 {"from", {540, 2100, 0}},
                 {"to", {540, 1700, 0}},
                 {"duration", 0.5}}}}}}}},
          {{"id", "panelManager"},
           {"name", "PanelManager"},
           {"components", {{{"type", "PanelSwitcher"}, {"initialPanel", "@mainMenu:Panel"}}}}},
          OpenerJson("openOptions", "optionsMenu"),
          OpenerJson("openPaused", "pausedMenu")}},
        {"templates",
         {{{"id", "playerShip"},
           {"name", "PlayerShip"},
           {"components",
            {{{"type", "SpaceShip"},
              {"health", 100},
              {"shield", 50},
              {"gameOverOnDead", true},
              {"moveSpeed", 4},
              {"weaponCarriers",
               {{{"transform", "@playerMuzzle:Transform"},
                 {"carrierType", "Main"},
                 {"weapon", "@playerMuzzle:Weapon"}}}}}}},
           {"children",
            {{{"id", "playerMuzzle"},
              {"position", {0, 0, 0.5}},
              {"components",
               {{{"type", "Weapon"},
                 {"weaponType", "ShootObject"},
                 {"shootObject", "@bullet:ShootObject"},
                 {"shootPoint", "@playerMuzzle:Transform"},
                 {"numPerShoot", 1},
                 {"perShootDelay", 0.1},
                 {"bulletSpeed", 10},
                 {"hitPoint", 5},
                 {"cooldown", 0.25}}}}}}}},
          {{"id", "bullet"},
           {"name", "Bullet"},
           {"components", {{{"type", "ShootObject"}, {"bulletType", "Straight"}}}}},
          {{"id", "enemy"},
           {"name", "Enemy"},
           {"components",
            {{{"type", "Unit"}, {"health", 1}, {"gainScore", true}, {"scoreGainValue", 10}},
             {{"type", "SphereCollider"}, {"radius", 0.5}}}}}}}};
}

// Finds the object with `id` anywhere in a scene's JSON.
inline Json* ObjectById(Json& node, const std::string& id) {
    if (node.is_object()) {
        if (node.contains("id") && node["id"] == id) return &node;
        for (auto& [key, value] : node.items())
            if (Json* found = ObjectById(value, id)) return found;
    } else if (node.is_array()) {
        for (Json& value : node)
            if (Json* found = ObjectById(value, id)) return found;
    }
    return nullptr;
}
// The first component of a type on the object `id`.
inline Json& ComponentOf(Json& scene, const std::string& id, const std::string& type) {
    Json* object = ObjectById(scene, id);
    if (object)
        for (Json& c : (*object)["components"])
            if (c["type"] == type) return c;
    ADD_FAILURE() << "no " << type << " on " << id;
    static Json none;
    return none;
}

class FrontEnd : public test::WorldTest {
protected:
    engine::World& current() { return engine::World::current(); }

    // Loads the scene into the current world and runs its first frame (the first-frame
    // steps run there).
    void Load(const Json& scene = SceneJson()) {
        engine::SceneLoadResult result = engine::SceneLoader::loadText(current(), scene.dump(), "frontend.json");
        ASSERT_TRUE(result.ok) << result.error;
        engine::Object* holder = Find("UI");
        ASSERT_NE(holder, nullptr);
        ui = holder->getComponent<KvUserInterface>();
        ASSERT_NE(ui, nullptr);
        Step();
    }
    // Writes a settings file as an earlier run would have left it.
    static void Store(const Setting& setting) { ASSERT_TRUE(engine::SaveFile().save("mySetting", setting)); }

    void Step(int n = 1) { current().stepFrames(n, kFrame); }
    // A shown object by name.
    engine::Object* Find(const std::string& name) { return current().find(name); }
    // Any live object by name, shown or not.
    engine::Object* FindAny(const std::string& name) {
        for (engine::Object* o : current().objects())
            if (o && o->name() == name) return o;
        return nullptr;
    }
    template <typename T>
    T& Get(const std::string& name) {
        engine::Object* o = FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    std::string Text(const std::string& name) { return Get<engine::Text>(name).text; }
    bool Shown(const std::string& name) {
        engine::Object* o = FindAny(name);
        return o && o->activeInHierarchy();
    }
    engine::InputState& Input() { return engine::Input::state(); }

    // A left click at a screen point: press in one frame, release (the click) in the next.
    void ClickAt(engine::Vec2 point) {
        Input().setMousePosition(point);
        Input().setMouseButton(0, true);
        Input().setMouseButton(0, false);
        Step(2);
    }
    // A click on the centre of a shown widget, `fraction` of the way along its width.
    void Click(const std::string& name, float fraction = 0.5f) {
        engine::Object* o = Find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const engine::Rect r = o->getComponent<engine::UiRect>()->screenRect();
        ClickAt(engine::Vec2(r.x + r.width * fraction, r.y + r.height / 2.0f));
    }

    SpaceShip* Ship() { return ui->mPlayerShip.get(); }
    engine::Vec3 ShipAt() { return Ship()->transform().position(); }
    engine::Object& ShipTemplate() { return ui->playerShip->object(); }
    int ActiveCopies(engine::Object& t) {
        int n = 0;
        for (const auto& copy : KvObjectPoolManager::GetList(&t))
            if (copy && copy->activeInHierarchy()) ++n;
        return n;
    }
    int ActiveShips() { return ActiveCopies(ShipTemplate()); }
    engine::Object& Template(const std::string& name) {
        for (engine::Object* t : current().templates())
            if (t->name() == name && !t->parent()) return *t;
        ADD_FAILURE() << "no template " << name;
        return *current().templates().front();
    }
    // Kills `n` enemies for score, as the player's shots would.
    void Kill(int n) {
        engine::Object& enemy = Template("Enemy");
        KvObjectPoolManager::New(&enemy, n);
        for (int i = 0; i < n; ++i) {
            Unit* unit = KvObjectPoolManager::Spawn(&enemy)->getComponent<Unit>();
            unit->Init();
            unit->ApplyDamage(5, false, true);
        }
    }
    float TimeScale() { return current().clock().timeScale(); }
    std::size_t Played(const std::string& clip) {
        return current().subsystem<engine::AudioSystem>().count(engine::AudioEventKind::Play, clip);
    }
    std::size_t Count(const std::string& line) {
        std::size_t n = 0;
        for (const std::string& text : log().texts(engine::LogLevel::Log))
            if (text == line) ++n;
        return n;
    }

    // The application quits: every object of the run goes (the settings keeper saves first).
    void ShutDown() {
        current().quit();
        std::vector<engine::Object*> roots;
        for (engine::Object* o : current().objects())
            if (o && !o->parent()) roots.push_back(o);
        for (engine::Object* o : roots) current().destroyImmediate(*o);
        ui = nullptr;
    }
    // The application starts again: the scene loads into a new world; only the data folder
    // (the settings file) carries over.
    void StartWorld(const Json& scene = SceneJson()) {
        next_ = std::make_unique<engine::World>();
        Load(scene);
    }
    void Restart(const Json& scene = SceneJson()) {
        ShutDown();
        StartWorld(scene);
    }

    KvUserInterface* ui = nullptr;

private:
    std::unique_ptr<engine::World> next_;
};

} // namespace frontend
