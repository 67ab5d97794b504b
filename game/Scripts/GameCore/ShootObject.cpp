#include "game/Scripts/GameCore/ShootObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "engine/core/LentList.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Subsystem.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Clock.h"
#include "game/Scripts/ApplicationCore/KvAudioManager.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "game/Scripts/UnitsCore/Unit.h"

ENGINE_COMPONENT(ShootObject);

namespace {

constexpr float kHitRadius = 0.5f;

// Work on a beam that must not run inside a hierarchy (de)activation: it waits for the end
// of the frame. Plain records in two lists that swap and keep their room, so that waiting
// takes nothing from the heap; work queued while the due work runs waits for the next frame.
class EndOfFrameWork final : public engine::Subsystem {
public:
    using Subsystem::Subsystem;
    using Run = void (*)(ShootObject& beam, std::uint64_t launch);
    void add(ShootObject& beam, std::uint64_t launch, Run run) { pending_.push_back(Work{&beam, launch, run}); }
    void frameEnd() override {
        due_.swap(pending_);
        for (const Work& work : due_)
            if (ShootObject* beam = work.beam.get()) work.run(*beam, work.launch);
        due_.clear();
    }

private:
    struct Work {
        engine::Ref<ShootObject> beam;
        std::uint64_t launch;
        Run run;
    };
    std::vector<Work> pending_, due_;
};

// Projectiles already reported as fired at speed 0, by name: one warning each.
std::unordered_set<std::string>& StillShotsReported() {
    static std::unordered_set<std::string> reported;
    return reported;
}

// The score flag of a hit: shots of the enemy side also hit pick-ups (their mask holds
// the pick-up layer), and a pick-up shot down is simply gone, with no kill or score for
// the player. The player's own weapons never reach the pick-up layer.
bool ScoresFor(const Unit& unit) { return dynamic_cast<const Picker*>(&unit) == nullptr; }

} // namespace

ENGINE_PROCESS_RESET([] { StillShotsReported().clear(); });

void ShootObject::describe(engine::Schema<ShootObject>& s) {
    s.field("rotateSpeed", &ShootObject::rotateSpeed)
        .field("explode", &ShootObject::explode)
        .field("explodePower", &ShootObject::explodePower)
        .field("explodeRange", &ShootObject::explodeRange)
        .field("bulletType", &ShootObject::bulletType)
        .field("hitEffect", &ShootObject::hitEffect)
        .field("hitSound", &ShootObject::hitSound)
        .field("lineRenderers", &ShootObject::lineRenderers)
        .field("maxRange", &ShootObject::maxRange)
        .message("CLEAROBJECT", &ShootObject::CLEAROBJECT);
}

void ShootObject::onCreate() {
    object().setLayer(GameManager::GetShootObjectLayer());
    thisT = &transform();
}

void ShootObject::onDisable() {
    mTarget.reset();
    if (!live_) return;
    // A beam rides on its weapon: when the weapon's ship goes back to the pool the beam goes
    // dark with it, still out of its own pool. Give it back once the deactivation is over,
    // unless it has been launched again by then.
    if (bulletType == ShootObjectType::Laser && object().activeSelf() && !object().activeInHierarchy()) {
        world().subsystem<EndOfFrameWork>().add(*this, launchCount_, [](ShootObject& beam, std::uint64_t launch) {
            if (!beam.live_ || beam.launchCount_ != launch) return;
            // Taken back meanwhile (a general return of every copy): nothing left to do.
            if (!beam.object().activeSelf()) {
                beam.live_ = false;
                return;
            }
            beam.returnToPool();
        });
        return;
    }
    live_ = false;
}

void ShootObject::Shoot(float speed, int hitPoint, bool igroneShield, engine::LayerMask targetLayer) {
    live_ = true;
    ++launchCount_;
    SpawnControler::AddToDeleableObjects(thisT.get());
    mSpeed = speed;
    mHitPoint = hitPoint;
    mIgroneShield = igroneShield;
    mask = targetLayer;
    switch (bulletType) {
    case ShootObjectType::Rocket:
        startRoutine(UpdateTranslateRocket());
        break;
    case ShootObjectType::Laser:
        startRoutine(LaserRoutine());
        break;
    case ShootObjectType::Straight:
        startRoutine(UpdateTranslateStraight(true));
        break;
    default:
        // Registered and still: the sweep or the end of spawning takes it back.
        break;
    }
    // A shot of speed 0 that hits nothing would hold its copy until spawning stops; it
    // ends after its lifetime instead (a rocket with a target has one already).
    const bool homing = bulletType == ShootObjectType::Rocket && mTarget && mTarget->object().activeInHierarchy();
    if (mSpeed == 0.0f && !homing && (bulletType == ShootObjectType::Straight || bulletType == ShootObjectType::Rocket) &&
        object().activeInHierarchy()) {
        if (StillShotsReported().insert(object().name()).second)
            engine::Log::warning(object().name() + " was fired at speed 0; such a shot ends after " +
                                 engine::str(mTimeUp) + " s unless it hits.");
        startRoutine(TimeOut());
    }
}

void ShootObject::LaserSetup(float laserLiftTime, bool continueHit, int continueDamage) {
    mTimeUp = laserLiftTime;
    mContinueHit = continueHit;
    mContinueDamage = continueDamage;
}

void ShootObject::RocketSetup(engine::Ref<engine::Transform> target, float timeUp) {
    mTarget = target;
    mTimeUp = timeUp;
}

void ShootObject::Explode(const std::vector<engine::Collider*>& cols, bool hit) {
    if (!live_) return;
    const std::uint64_t launch = launchCount_;
    // The damage can end the game, and the game-over list may clear this very projectile
    // (moving it to the origin): everything after the damage happens where the hit was.
    const engine::Vec3 position = thisT->position();
    if (hit) {
        // Colliders are held by handle: a death below may run any amount of scene code.
        const engine::LentList<engine::Ref<engine::Collider>> lent;
        std::vector<engine::Ref<engine::Collider>>& found = *lent;
        found.assign(cols.begin(), cols.end());
        for (const auto& ref : found) {
            engine::Collider* collider = ref.get();
            if (!collider) continue;
            if (Unit* unit = collider->object().getComponent<Unit>())
                unit->ApplyDamage(mHitPoint, mIgroneShield, ScoresFor(*unit));
            else
                engine::Log::error(collider->object().name() + " has bad layer!!");
        }
        if (explode) {
            for (const auto& ref : found) {
                engine::Collider* collider = ref.get();
                if (!collider) continue;
                if (auto* body = collider->object().getComponent<engine::RigidBody>())
                    body->addExplosionForce(explodePower, position, explodeRange);
            }
        }
    }
    const bool clearedMeanwhile = !live_ || launchCount_ != launch;
    if (!clearedMeanwhile) live_ = false;
    if (hitEffect) KvObjectPoolManager::Spawn(hitEffect.get(), position, engine::kQuatIdentity);
    if (hitSound) KvAudioManager::PlaySound(hitSound.get(), position);
    if (clearedMeanwhile) return;
    SpawnControler::RemoveFromDeleableObjects(thisT.get());
    KvObjectPoolManager::Unspawn(&object());
}

void ShootObject::CLEAROBJECT() { returnToPool(); }

void ShootObject::returnToPool() {
    live_ = false;
    KvObjectPoolManager::Unspawn(&object());
    // Idle beams wait at the root, not under a ship whose next hand-out would switch them on.
    if (object().parent()) object().setParent(nullptr, true);
}

void ShootObject::startStraightFlight(bool startHitTest) {
    if (object().activeInHierarchy()) startRoutine(UpdateTranslateStraight(startHitTest));
}

engine::Routine ShootObject::UpdateTranslateStraight(bool startHitTest) {
    if (startHitTest) {
        startRoutine(UpdateExplode());
        // Launched inside a target, it has exploded already.
        if (!object().activeInHierarchy()) co_return;
    }
    for (;;) {
        thisT->setPosition(thisT->position() + thisT->forward() * (mSpeed * clock().deltaTime()));
        co_await engine::nextFrame();
    }
}

engine::Routine ShootObject::UpdateTranslateRocket() {
    startRoutine(UpdateExplode());
    if (!object().activeInHierarchy()) co_return;
    if (mTarget && mTarget->object().activeInHierarchy()) {
        startRoutine(TimeOut());
    } else {
        // The hit test already runs; straight flight must not start a second one.
        startStraightFlight(false);
        co_return;
    }
    for (;;) {
        if (!mTarget || !mTarget->object().activeInHierarchy()) {
            startStraightFlight(false);
            co_return;
        }
        const float dt = clock().deltaTime();
        const engine::Vec3 toTarget = mTarget->position() - thisT->position();
        if (glm::length(toTarget) >= 1e-6f)
            thisT->setRotation(engine::slerp(thisT->rotation(), engine::lookRotation(toTarget, engine::kVec3Up),
                                             rotateSpeed * dt));
        thisT->setPosition(thisT->position() + thisT->forward() * (mSpeed * dt));
        co_await engine::nextFrame();
    }
}

engine::Routine ShootObject::LaserRoutine() {
    std::erase_if(lineRenderers, [](const engine::Ref<engine::LineRenderer>& line) { return !line; });
    if (lineRenderers.empty())
        for (engine::LineRenderer* line : object().getComponentsInChildren<engine::LineRenderer>())
            lineRenderers.emplace_back(line);
    startRoutine(TimeOut());
    for (;;) {
        const engine::Vec3 origin = thisT->position();
        // Beams always reach along world forward, whatever their own rotation.
        const engine::Vec3 direction = engine::kVec3Forward;
        engine::RaycastHit hit;
        if (engine::Physics::raycast(origin, direction, hit, maxRange, mask)) {
            for (const auto& line : lineRenderers) {
                if (!line) continue;
                line->setPosition(0, origin);
                line->setPosition(1, hit.point);
            }
            if (Unit* unit = hit.collider->object().getComponent<Unit>()) {
                engine::Ref<Unit> target(unit);
                unit->ApplyDamage(mHitPoint, mIgroneShield, ScoresFor(*unit));
                // The hit may have ended the game and cleared this beam with it.
                if (mContinueHit && object().activeInHierarchy()) startRoutine(ContinueHit(target));
            }
        } else {
            for (const auto& line : lineRenderers) {
                if (!line) continue;
                line->setPosition(0, origin);
                line->setPosition(1, origin + engine::Vec3(0.0f, 0.0f, maxRange));
            }
        }
        co_await engine::nextFrame();
    }
}

engine::Routine ShootObject::UpdateExplode() {
    for (;;) {
        {
            const engine::LentList<engine::Collider*> found;
            engine::Physics::overlapSphere(thisT->position(), kHitRadius, *found, mask);
            if (!found->empty()) Explode(*found, true);
        }
        co_await engine::nextFrame();
    }
}

engine::Routine ShootObject::TimeOut() {
    co_await engine::waitSeconds(mTimeUp);
    if (bulletType == ShootObjectType::Laser)
        returnToPool(); // the next sweep drops its registry entry, as it does for every switched-off object
    else
        Explode({}, false);
}

engine::Routine ShootObject::ContinueHit(engine::Ref<Unit> target) {
    const float twice = std::floor(2.0f * mTimeUp);
    int ticks = 1;
    if (twice >= static_cast<float>(std::numeric_limits<int>::max()))
        ticks = std::numeric_limits<int>::max();
    else if (twice > 1.0f)
        ticks = static_cast<int>(twice);
    for (;;) {
        Unit* unit = target.get();
        if (ticks <= 0 || !unit || !unit->object().activeInHierarchy() || unit->GetCurHealth() <= 0) co_return;
        unit->ApplyDamage(mContinueDamage, mIgroneShield, ScoresFor(*unit));
        --ticks;
        co_await engine::waitSeconds(0.5f);
    }
}
