#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleEmitter.h"

namespace engine {
class Object;
class Transform;
} // namespace engine

namespace Stravane {

// The pattern family a shot fires.
ENGINE_ENUM(shotType, OneShot, cycle, squareShot, triangleShot, triangleSpread, ringShot, multiSpeed, multiWay)

// One pattern's numbers. Shared by reference between a shooter and whatever edits it.
struct ShotParameter {
    int number = 0;
    float speed = 30.0f;
    float speedRate = 0.1f;
    float size = 0.5f;
    float sizeRate = 0.0f;
    float figureSize = 30.0f;
    float lifeTime = 1.0f;
    int rows = 5;
    int cols = 1;

    static void describe(engine::Schema<ShotParameter>& s);
};

// Scene-wide registry of bullet emitters. A bullet kind is the index of its emitter in
// `particle`; `power`, `particles` and `particleObject` are looked up with the same index.
// Operations keep their intermediate values in the working members below, so they are not
// re-entrant. Index forms take the emitter by number, direct forms take it (and, for steering,
// a particle buffer) from the caller. A bad number or a missing emitter/buffer/pose is logged
// at error level and the call does nothing.
class ParticleManager : public engine::Behaviour {
public:
    using Emitter = engine::ParticleEmitter;
    using Buffer = std::vector<engine::Particle>;

    // The registry created most recently; reads null once it is destroyed.
    static engine::Ref<ParticleManager> manager;

    std::vector<engine::Ref<Emitter>> particle; // scene
    std::vector<Buffer> particles;              // one per emitter, sized at set-up
    std::vector<float> power;                   // scene: damage of one particle
    std::vector<engine::Ref<engine::Object>> particleObject;
    engine::EmitParams emitParamsDefault{}; // never written: no override set
    engine::Ref<engine::Transform> shotTransform;
    engine::EmitParams hogeEmitParam{};

    // Working members.
    engine::Ref<Emitter> par;
    Buffer* pars = nullptr;
    engine::Vec3 vec{0.0f};
    engine::Ref<engine::Transform> tr;
    engine::EmitParams em{};
    int length = 0;
    float sp = 0.0f;
    engine::Vec3 pos{0.0f};
    float angle = 0.0f;
    int r = 0;
    float fsp = 0.0f;
    float startAngle = 0.0f;
    std::vector<engine::Ref<Emitter>> ps;
    std::vector<float> powerList;
    engine::Particle p{};

    // Plain emission.
    void Emit(int number, int count);
    void Emit(Emitter* par, int count);
    void Emit(int number, int count, engine::Vec3 position);
    void Emit(Emitter* par, int count, engine::Vec3 position);
    void Emit(int number, int count, engine::Quat rotation);
    void Emit(Emitter* par, int count, engine::Quat rotation);
    void Emit(int number, int count, engine::Vec3 position, engine::Quat rotation);
    void Emit(Emitter* par, int count, engine::Vec3 position, engine::Quat rotation);
    void EmitLifeTime(int number, int count, engine::Vec3 position, float lifeTime);
    void ClearAllParticle();
    void AddParticle(Emitter* par, float pow);
    int GetNumber(const Emitter* par);
    float GetPower(int number);
    float GetPower(const Emitter* par);

    // Pattern families. Form 1: index and pose; 2: index and vectors; 3: direct and pose;
    // 4: direct and vectors. `forward` of the vector forms is not normalised.
    void Emit_OneShot(int number, engine::Transform* tr, float speed, float size);
    void Emit_OneShot(int number, engine::Vec3 position, engine::Vec3 forward, float speed, float size);
    void Emit_OneShot(Emitter* par, engine::Transform* tr, float speed, float size);
    void Emit_OneShot(Emitter* par, engine::Vec3 position, engine::Vec3 forward, float speed, float size);

    void Emit_MultiSpeed(int number, engine::Transform* tr, float speed, float speedRate, float size,
                         float sizeRate, float lifetime, int rows);
    void Emit_MultiSpeed(int number, engine::Vec3 position, engine::Vec3 forward, float speed,
                         float speedRate, float size, float sizeRate, float lifetime, int rows);
    void Emit_MultiSpeed(Emitter* par, engine::Transform* tr, float speed, float speedRate, float size,
                         float sizeRate, float lifetime, int rows);
    void Emit_MultiSpeed(Emitter* par, engine::Vec3 position, engine::Vec3 forward, float speed,
                         float speedRate, float size, float sizeRate, float lifetime, int rows);

    void Emit_CycleShot(int number, engine::Transform* tr, float speed, float speedRate, float size,
                        float sizeRate, float lifetime, int rows, int cols);
    void Emit_CycleShot(int number, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                        float speed, float speedRate, float size, float sizeRate, float lifetime, int rows,
                        int cols);
    void Emit_CycleShot(Emitter* par, engine::Transform* tr, float speed, float speedRate, float size,
                        float sizeRate, float lifetime, int rows, int cols);
    void Emit_CycleShot(Emitter* par, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                        float speed, float speedRate, float size, float sizeRate, float lifetime, int rows,
                        int cols);

    void Emit_SquareShot(int number, engine::Transform* tr, float speed, float size, float lifetime, int rows);
    void Emit_SquareShot(int number, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                         float speed, float size, float lifetime, int rows);
    void Emit_SquareShot(Emitter* par, engine::Transform* tr, float speed, float size, float lifetime, int rows);
    void Emit_SquareShot(Emitter* par, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                         float speed, float size, float lifetime, int rows);

    void Emit_TriangleShot(int number, engine::Transform* tr, float speed, float speedRate, float size,
                           float figureSize, float lifetime, int rows);
    void Emit_TriangleShot(int number, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                           float speed, float speedRate, float size, float figureSize, float lifetime, int rows);
    void Emit_TriangleShot(Emitter* par, engine::Transform* tr, float speed, float speedRate, float size,
                           float figureSize, float lifetime, int rows);
    void Emit_TriangleShot(Emitter* par, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                           float speed, float speedRate, float size, float figureSize, float lifetime, int rows);

    void Emit_TriangleSpread(int number, engine::Transform* tr, float speed, float speedRate, float size,
                             float figureSize, float lifetime, int rows, int cols);
    void Emit_TriangleSpread(int number, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                             float speed, float speedRate, float size, float figureSize, float lifetime,
                             int rows, int cols);
    void Emit_TriangleSpread(Emitter* par, engine::Transform* tr, float speed, float speedRate, float size,
                             float figureSize, float lifetime, int rows, int cols);
    void Emit_TriangleSpread(Emitter* par, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                             float speed, float speedRate, float size, float figureSize, float lifetime,
                             int rows, int cols);

    void Emit_RingShot(int number, engine::Transform* tr, float speed, float speedRate, float size,
                       float SizeRate, float figureSize, float lifetime, int rows, int cols);
    void Emit_RingShot(int number, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                       float speed, float speedRate, float size, float SizeRate, float figureSize,
                       float lifetime, int rows, int cols);
    void Emit_RingShot(Emitter* par, engine::Transform* tr, float speed, float speedRate, float size,
                       float SizeRate, float figureSize, float lifetime, int rows, int cols);
    void Emit_RingShot(Emitter* par, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                       float speed, float speedRate, float size, float SizeRate, float figureSize,
                       float lifetime, int rows, int cols);

    void Emit_MultiWay(int number, engine::Transform* tr, float speed, float speedRate, float size,
                       float SizeRate, float figureSize, float lifetime, int rows, int cols);
    void Emit_MultiWay(int number, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                       float speed, float speedRate, float size, float SizeRate, float figureSize,
                       float lifetime, int rows, int cols);
    void Emit_MultiWay(Emitter* par, engine::Transform* tr, float speed, float speedRate, float size,
                       float SizeRate, float figureSize, float lifetime, int rows, int cols);
    void Emit_MultiWay(Emitter* par, engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec,
                       float speed, float speedRate, float size, float SizeRate, float figureSize,
                       float lifetime, int rows, int cols);

    // Fires family `type` with `param`'s numbers from `tr`, or from `shotTransform` placed at
    // `position` looking along `forward`. A type outside the enumeration fires nothing.
    void ShotSelector(shotType type, const ShotParameter& param, engine::Transform* tr);
    void ShotSelector(shotType type, const ShotParameter& param, engine::Vec3 position, engine::Vec3 forward,
                      engine::Vec3 upVec);

    // Steering of every live particle of one emitter. Index forms use the registry's buffer;
    // direct forms the caller's. Rotate's `speed` is degrees, RotateTowards' radians.
    void KillParticle(int number);
    void KillParticle(Emitter* par, Buffer& pars);
    void Vector_ExplosionForce(int number, engine::Vec3 pos, float speed);
    void Vector_ExplosionForce(Emitter* par, Buffer& pars, engine::Vec3 pos, float speed);
    void Vector_Rotate(int number, float speed);
    void Vector_Rotate(int number, float speed, engine::Vec3 axis);
    void Vector_Rotate(Emitter* par, float speed, Buffer& pars);
    void Vector_Rotate(Emitter* par, float speed, engine::Vec3 axis, Buffer& pars);
    void Vector_AddVelocity(int number, engine::Vec3 vector);
    void Vector_AddVelocity(Emitter* par, engine::Vec3 vector, Buffer& pars);
    void Vector_AddSpeed(int number, float speed);
    void Vector_AddSpeed(Emitter* par, float speed, Buffer& pars);
    void Vector_SetVelocity(int number, engine::Vec3 vector);
    void Vector_SetVelocity(Emitter* par, engine::Vec3 vector, Buffer& pars);
    void Vector_LookPosition(int number, engine::Vec3 position);
    void Vector_LookPosition(Emitter* par, engine::Vec3 position, Buffer& pars);
    void Vector_RotateTowards(int number, float speed, engine::Vec3 position);
    void Vector_RotateTowards(Emitter* par, float speed, engine::Vec3 position, Buffer& pars);

    static void describe(engine::Schema<ParticleManager>& s);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // The emitter of index-form call `number`, or null after an error line naming `op`.
    Emitter* emitterAt(int number, const char* op);
    // emitterAt that also records the emitter in `par`.
    Emitter* indexed(int number, const char* op);
    Buffer* bufferAt(int number, const char* op);
    // Emits one bullet of a pattern with the overrides in `em`.
    void emitOne(Emitter& emitter);
    // Turns shotTransform to look along forward with upVec as its up hint.
    engine::Transform* aimShotTransform(engine::Vec3 forward, engine::Vec3 upVec);
    template <typename Rule>
    void steer(Emitter* emitter, Buffer* buffer, const char* op, Rule rule);
    // Family bodies shared by the four forms: origin position, forward and the frame whose
    // rotation turns local vectors (unused by the single shot and the speed line).
    struct Origin {
        engine::Vec3 position;
        engine::Vec3 forward;
        engine::Quat frame;
        engine::Vec3 up; // the fan's turning axis
    };
    void oneShot(Emitter& e, const Origin& o, float speed, float size);
    void multiSpeed(Emitter& e, const Origin& o, float speed, float speedRate, float size, float sizeRate,
                    float lifetime, int rows);
    void cycleShot(Emitter& e, const Origin& o, float speed, float speedRate, float size, float sizeRate,
                   float lifetime, int rows, int cols);
    void squareShot(Emitter& e, const Origin& o, float speed, float size, float lifetime, int rows);
    void triangleShot(Emitter& e, const Origin& o, float speed, float speedRate, float size, float figureSize,
                      float lifetime, int rows);
    void triangleSpread(Emitter& e, const Origin& o, bool indexForm, float speed, float speedRate, float size,
                        float figureSize, float lifetime, int rows, int cols);
    void ringShot(Emitter& e, const Origin& o, float speed, float speedRate, float size, float SizeRate,
                  float figureSize, float lifetime, int rows, int cols);
    void multiWay(Emitter& e, const Origin& o, float speed, float speedRate, float size, float figureSize,
                  float lifetime, int rows, int cols);
    static Origin poseOrigin(const engine::Transform& tr);
    Origin vectorOrigin(engine::Vec3 position, engine::Vec3 forward, engine::Vec3 upVec, bool withFrame);
};

} // namespace Stravane
