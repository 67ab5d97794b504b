#include "game/Scripts/GameCore/GameManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SaveFile.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/render/Screen.h"

ENGINE_COMPONENT(GameManager);

engine::Ref<GameManager> GameManager::gm;
engine::Notification<Setting&> GameManager::OnSettingChange;

namespace {

constexpr const char* kSettingKey = "mySetting";

// Stands in for the live record while no keeper exists, so readers never hold nothing.
std::shared_ptr<Setting>& FallbackSetting() {
    static std::shared_ptr<Setting> fallback = std::make_shared<Setting>();
    return fallback;
}

bool missingKeeperReported = false;

// The settings file can be edited by hand: values that would break the volumes or the
// movement are put back in range, each with a warning naming its field.
bool Sanitise(Setting& s, const std::string& where) {
    const Setting defaults;
    bool changed = false;
    auto put = [&](const char* field, float& v, float to) {
        engine::Log::warning(where + ": field \"" + field + "\" held " + engine::str(v) + ", out of range; it is now " +
                             engine::str(to) + ".");
        v = to;
        changed = true;
    };
    auto finite = [&](const char* field, float& v, float fallback) {
        if (!std::isfinite(v)) put(field, v, fallback);
    };
    auto clamp = [&](const char* field, float& v, float lo, float hi) {
        if (const float c = std::clamp(v, lo, hi); c != v) put(field, v, c);
    };
    finite("sensitivity", s.sensitivity, defaults.sensitivity);
    finite("sfx", s.sfx, defaults.sfx);
    finite("music", s.music, defaults.music);
    for (int i = 0; i < 3; ++i) finite("calibratedAcc", s.calibratedAcc[i], 0.0f);
    clamp("sfx", s.sfx, 0.0f, 1.0f);
    clamp("music", s.music, 0.0f, 1.0f);
    if (s.sensitivity < 0.0f) put("sensitivity", s.sensitivity, 0.0f);
    if (s.highscore < 0) {
        engine::Log::warning(where + ": field \"highscore\" held " + engine::str(s.highscore) +
                             ", out of range; it is now 0.");
        s.highscore = 0;
        changed = true;
    }
    return changed;
}

// Reads a stored record field by field, so that one field of the wrong kind costs only
// that field: it keeps its default, with a warning naming it, and every readable field
// (the high score above all) is kept. True when anything of the record was left out.
bool ReadFieldByField(const engine::Json& stored, Setting& record, const std::string& file) {
    const std::string where = "Setting in " + file;
    if (!stored.is_object()) {
        engine::Log::warning(where + " is not a record of fields (" + engine::codec::kindOf(stored) +
                             "); the defaults are used.");
        return true;
    }
    const engine::SchemaBase& schema = *engine::typeInfoOf<Setting>().schema;
    bool leftOut = false;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const engine::SchemaBase::Field* field = schema.findField(it.key());
        if (!field) {
            engine::Log::warning(where + " has an unknown field \"" + it.key() + "\"; it is left out.");
            leftOut = true;
            continue;
        }
        // Into a copy first: a value that fails half-way must not leave half a field.
        Setting candidate = record;
        try {
            engine::ReadContext ctx;
            field->ops->read(&candidate, it.value(), ctx);
            record = candidate;
        } catch (const std::exception& e) {
            engine::Log::warning(where + ": field \"" + it.key() + "\" cannot be read (" + e.what() +
                                 "); its default is used.");
            leftOut = true;
        }
    }
    return leftOut;
}

// The stored record, as far as it can be read, or nothing when the file holds none.
std::optional<Setting> LoadSetting(engine::SaveFile& file) {
    std::optional<engine::Json> stored = file.loadValue(kSettingKey);
    if (!stored) return std::nullopt;
    Setting record;
    const std::string path = file.filePath().string();
    bool changed = ReadFieldByField(*stored, record, path);
    if (Sanitise(record, "Setting in " + path)) changed = true;
    // The quit writes the record over the file: what was left out or put right must
    // survive somewhere first.
    if (changed) {
        if (std::optional<std::filesystem::path> copy = file.keepCopyAside())
            engine::Log::warning("Setting in " + path + " was read in part; the file as it was is kept as " +
                                 copy->string() + ".");
    }
    return record;
}

} // namespace

ENGINE_PROCESS_RESET([] {
    GameManager::gm.reset();
    GameManager::OnSettingChange.clear();
    FallbackSetting() = std::make_shared<Setting>();
    missingKeeperReported = false;
});

void GameManager::describe(engine::Schema<GameManager>& s) {
    s.field("mainCamera", &GameManager::mainCamera).field("constants", &GameManager::constants);
}

void GameManager::onCreate() {
    GameManager* earlier = gm.get();
    gm.reset(this);
    missingKeeperReported = false;
    sceneBound = CalculateSceneBound();
    setting = std::make_shared<Setting>();
    engine::Log::log(engine::DataFolder::path().string());
    if (earlier && earlier != this && earlier->setting) {
        // A keeper made while another still lives (the game scene loaded again) takes
        // over the live record: the file holds only what the last quit saved.
        setting = earlier->setting;
    } else {
        engine::SaveFile file;
        if (file.exists()) {
            // An unreadable file leaves the defaults (the save file warns and keeps it aside).
            if (std::optional<Setting> loaded = LoadSetting(file)) setting = std::make_shared<Setting>(*loaded);
        }
    }
    engine::Log::log(engine::str("Setting sensitivity: ", setting->sensitivity));
    engine::Log::log(engine::str("Setting sfx: ", setting->sfx));
    world().keepAcrossLoads(object());
}

// If gm is empty this object still writes; only a different current keeper makes it step back.
void GameManager::onApplicationQuit() {
    engine::Log::log("On Application Quit");
    // Only the current keeper writes: an earlier one shares its record anyway.
    if (gm && gm.get() != this) return;
    if (!setting) return;
    engine::SaveFile file;
    if (!file.save(kSettingKey, *setting))
        engine::Log::error("Setting could not be saved to " + file.filePath().string());
}

// The corner points fix the size and the screen's middle fixes the place. With the top left at x
// -5, z 8, the bottom right at x 5, z -8 and the middle at 0, 0, the result is {-5, -8, 10, 16},
// whose x and y are the lower edges.
engine::Rect GameManager::CalculateSceneBound() {
    engine::Camera* camera = mainCamera.get();
    if (!camera) {
        engine::Log::error("Set a mainCamera first before CalculateSceneBound!");
        return engine::Rect{};
    }
    engine::Transform& cameraT = camera->transform();
    // The camera is moved before measuring, because both the depth and the projected points depend
    // on where it stands.
    cameraT.setPosition(engine::Vec3(0.0f, constants.cameraHigh, 0.0f));
    // This is the depth passed as z with each screen point: a camera height of 20 over a plane at
    // 2 gives 18. The negated test below also rejects NaN.
    const float d = cameraT.position().y - constants.sceneHigh;
    if (!(d > 0.0f)) {
        // At or below the plane the view of it is empty or mirrored.
        engine::Log::error("The mainCamera must be above the play plane (cameraHigh > sceneHigh) to CalculateSceneBound!");
        return engine::Rect{};
    }
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const engine::Vec3 topLeft = camera->screenToWorldPoint(engine::Vec3(0.0f, static_cast<float>(h), d));
    const engine::Vec3 bottomRight = camera->screenToWorldPoint(engine::Vec3(static_cast<float>(w), 0.0f, d));
    const engine::Vec3 centre =
        camera->screenToWorldPoint(engine::Vec3(static_cast<float>(w / 2), static_cast<float>(h / 2), d));
    const float width = bottomRight.x - topLeft.x;
    const float height = topLeft.z - bottomRight.z;
    return engine::Rect{centre.x - width / 2.0f, centre.z - height / 2.0f, width, height};
}

// Class operations.

GameManager* GameManager::Keeper() {
    GameManager* keeper = gm.get();
    if (!keeper && !missingKeeperReported) {
        missingKeeperReported = true;
        engine::Log::error("No GameManager in the scene: settings and scene values fall back to their defaults.");
    }
    return keeper;
}

// The reference points into the keeper's record or the fallback, so it is meant for immediate use;
// code that holds settings for longer takes GetSetting's shared pointer.
Setting& GameManager::LiveSetting() {
    GameManager* keeper = Keeper();
    if (keeper && keeper->setting) return *keeper->setting;
    return *FallbackSetting();
}

// Raised on every setter call, even when the value did not change. A listener that calls a setter
// raises it again, so it needs its own condition for stopping.
void GameManager::Notify() {
    OnSettingChange.raise(LiveSetting());
}

std::shared_ptr<Setting> GameManager::GetSetting() {
    GameManager* keeper = Keeper();
    if (keeper && keeper->setting) return keeper->setting;
    return FallbackSetting();
}

void GameManager::SetControl(int value) {
    LiveSetting().control = value;
    Notify();
}

void GameManager::SetAutomaticShoot(bool value) {
    LiveSetting().automaticShoot = value;
    Notify();
}

// Stores the value as given, even a lower one; AddScore in GameControler compares before calling.
void GameManager::SetHighscore(int value) {
    LiveSetting().highscore = value;
    Notify();
}

void GameManager::SetSensitivity(float value) {
    LiveSetting().sensitivity = value;
    Notify();
}

void GameManager::SetMusic(float value) {
    LiveSetting().music = value;
    Notify();
}

void GameManager::SetSfx(float value) {
    LiveSetting().sfx = value;
    Notify();
}

void GameManager::SetCalibratedAcc(engine::Vec3 value) {
    LiveSetting().calibratedAcc = value;
    Notify();
}

float GameManager::GetSceneHigh() {
    GameManager* keeper = Keeper();
    return keeper ? keeper->constants.sceneHigh : 0.0f;
}

engine::Rect GameManager::GetSceneBound() {
    GameManager* keeper = Keeper();
    return keeper ? keeper->sceneBound : engine::Rect{};
}

int GameManager::GetPlayerUnitLayer() {
    GameManager* keeper = Keeper();
    return keeper ? keeper->constants.playerUnitLayer : 0;
}

int GameManager::GetEnemyUnitsLayer() {
    GameManager* keeper = Keeper();
    return keeper ? keeper->constants.enemyUnitLayer : 0;
}

int GameManager::GetShootObjectLayer() {
    GameManager* keeper = Keeper();
    return keeper ? keeper->constants.shootObjectLayer : 0;
}

int GameManager::GetPickerLayer() {
    GameManager* keeper = Keeper();
    return keeper ? keeper->constants.pickerLayer : 0;
}

// The depth comes from the camera's present height, not from cameraHigh, so a change of height
// since the bound was measured is allowed for. Without a camera the result is the point at x 0, z
// 0 on the plane.
engine::Vec3 GameManager::ScreenPosToScenePos(engine::Vec2 screenPos) {
    GameManager* keeper = Keeper();
    if (!keeper) return engine::Vec3(0.0f);
    const float sceneHigh = keeper->constants.sceneHigh;
    engine::Camera* camera = keeper->mainCamera.get();
    if (!camera) {
        engine::Log::error("Set a mainCamera first before ScreenPosToScenePos!");
        return engine::Vec3(0.0f, sceneHigh, 0.0f);
    }
    const float depth = camera->transform().position().y - sceneHigh;
    return camera->screenToWorldPoint(engine::Vec3(screenPos.x, screenPos.y, depth));
}

// The incoming z is dropped, since the depth is worked out from the camera instead.
engine::Vec3 GameManager::ScreenPosToScenePos(engine::Vec3 screenPos) {
    return ScreenPosToScenePos(engine::Vec2(screenPos.x, screenPos.y));
}

// The bound as four lines on the play plane.
void GameManager::onDrawGizmosSelected(engine::DebugDraw& draw) {
    const float h = constants.sceneHigh;
    const engine::Rect& b = sceneBound;
    engine::Vec3 corners[4] = {{b.x, h, b.y}, {b.x + b.width, h, b.y}, {b.x + b.width, h, b.y + b.height}, {b.x, h, b.y + b.height}};
    for (int i = 0; i < 4; ++i) draw.line(corners[i], corners[(i + 1) % 4], engine::kColorWhite);
}
