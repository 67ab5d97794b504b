#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/editor/Gizmos.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "game/Scripts/GameCore/Constants.h"
#include "game/Scripts/GameCore/Setting.h"

// The settings keeper: one scene object, kept across scene loads, that owns the player's
// settings (loaded when it is created, saved when the application quits), the scene's
// constants, the main camera and the scene bound (the part of the play plane the camera
// shows). Its class operations act on the current keeper, `gm`.
//
// The play plane is horizontal at world height sceneHigh; the bound's x runs along world
// X and its y along world Z.
class GameManager : public engine::Behaviour, public engine::Gizmos {
public:
    engine::Ref<engine::Camera> mainCamera;
    std::shared_ptr<Setting> setting;
    Constants constants;
    engine::Rect sceneBound;

    static engine::Ref<GameManager> gm;
    // Raised by every settings setter after it has written its field, with the live record.
    static engine::Notification<Setting&> OnSettingChange;

    // The live record itself; holders keep it and read it later.
    static std::shared_ptr<Setting> GetSetting();
    static void SetControl(int value);
    static void SetAutomaticShoot(bool value);
    static void SetHighscore(int value);
    static void SetSensitivity(float value);
    static void SetMusic(float value);
    static void SetSfx(float value);
    static void SetCalibratedAcc(engine::Vec3 value);

    static float GetSceneHigh();
    static engine::Rect GetSceneBound();
    static int GetPlayerUnitLayer();
    static int GetEnemyUnitsLayer();
    static int GetShootObjectLayer();
    static int GetPickerLayer();
    // The point of the play plane under a screen point (pixels, origin bottom left).
    static engine::Vec3 ScreenPosToScenePos(engine::Vec2 screenPos);
    static engine::Vec3 ScreenPosToScenePos(engine::Vec3 screenPos);

    // Places the camera above the origin and measures the play plane it shows.
    engine::Rect CalculateSceneBound();

    static void describe(engine::Schema<GameManager>& s);

protected:
    void onCreate() override;
    void onApplicationQuit() override;
    void onDrawGizmosSelected(engine::DebugDraw& draw) override;

private:
    static GameManager* Keeper();
    static Setting& LiveSetting();
    static void Notify();
};
