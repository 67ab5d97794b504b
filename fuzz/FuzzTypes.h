/*
 * Declares a record, an asset and a component whose members differ mainly in type; FuzzProbe ties
 * them together by holding the record directly and through a pointer, and the clip through a Ref.
 */
#pragma once
// Registered types with one field of every value kind, so fuzzed files reach every codec.
#include <array>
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

namespace fuzz {

// Flee = 5 leaves a gap after Chase (1), so 2 to 4 name no mode.
ENGINE_ENUM(FuzzMode, Idle, Chase, Flee = 5)

struct FuzzRecord {
    float sensitivity = 0.5f;
    engine::Vec3 calibratedAcc{0.0f};
    bool automaticShoot = true;
    float sfx = 0.5f;
    float music = 1.0f;
    int control = 2;
    int highscore = 0;
    FuzzMode mode = FuzzMode::Idle;
    std::vector<std::string> names;
    static void describe(engine::Schema<FuzzRecord>& s);
};

class FuzzClip : public engine::Asset {
public:
    float length = 1.0f;
    static void describe(engine::Schema<FuzzClip>& s);
};

class FuzzProbe : public engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    unsigned char small = 0;
    float speed = 1.0f;
    double precise = 0.0;
    std::string label;
    engine::Vec2 v2{0.0f};
    engine::Vec4 v4{0.0f};
    engine::Quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    FuzzMode mode = FuzzMode::Idle;
    engine::LayerMask mask;
    std::vector<std::vector<int>> grid;
    // Always three elements, zeroed at first, unlike the vectors, which start empty and can grow.
    std::array<float, 3> triple{};
    FuzzRecord record;
    // Null until assigned, whereas record exists from the start.
    std::shared_ptr<FuzzRecord> shared;
    engine::Ref<engine::Object> target;
    engine::Ref<engine::Transform> mount;
    // The probe's own type, so probes can point at each other or at themselves.
    engine::Ref<FuzzProbe> peer;
    engine::Ref<FuzzClip> clip;
    std::vector<engine::Ref<engine::Object>> list;
    engine::Event onHit;
    static void describe(engine::Schema<FuzzProbe>& s);
    // Takes its argument and does nothing, so a Ping changes no state.
    void Ping(int) {}
};

} // namespace fuzz
