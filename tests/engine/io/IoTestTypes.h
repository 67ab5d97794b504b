#pragma once
// Small registered types that the scene and save-file suites load, dump and store.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"

namespace iotest {

ENGINE_ENUM(IoMode, Idle, Chase, Flee)

struct IoStats {
    int level = 1;
    float power = 0.5f;
    static void describe(engine::Schema<IoStats>& s);
};

class IoClip : public engine::Asset {
public:
    float length = 1.0f;
    bool loop = false;
    static void describe(engine::Schema<IoClip>& s);
};

// Every value kind a field can have, and a journal of its hooks.
class IoProbe : public engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 1.0f;
    double precise = 0.0;
    std::string label = "probe";
    engine::Vec2 v2{0.0f};
    engine::Vec3 v3{0.0f};
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    IoMode mode = IoMode::Idle;
    engine::LayerMask mask;
    std::vector<int> numbers;
    std::array<float, 2> pair{0.0f, 0.0f};
    IoStats stats;
    std::shared_ptr<IoStats> shared;
    engine::Ref<engine::Object> target;
    engine::Ref<engine::Transform> mount;
    engine::Ref<IoProbe> peer;
    engine::Ref<IoClip> clip;
    std::vector<engine::Ref<engine::Object>> list;
    engine::Event onHit;

    // What the probe saw when its hooks ran.
    bool targetSetAtCreate = false;
    int pinged = 0;

    static void describe(engine::Schema<IoProbe>& s);
    void Ping(int times) { pinged += times; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationQuit() override;
};

// A component without an on/off switch.
class IoPlain : public engine::Component {
public:
    int value = 0;
    static void describe(engine::Schema<IoPlain>& s);
};

// "label:hook" for every hook any probe receives.
std::vector<std::string>& journal();

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file below the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

std::string readText(const std::filesystem::path& path);

} // namespace iotest
