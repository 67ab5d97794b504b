/*
 * Casts one ray per start point each frame and treats them as a single beam. onUpdate refreshes
 * the rays, steps the intermittent cycle and calls LaserShot, which first finds the shortest
 * counting hit and then hurts targets within that length. rays and hits run parallel to
 * raycastStartPoints and must keep its size. readyTofire decides whether the beam shows and harms,
 * whatever the emission behavior.
 */
#include "game/shmup/script/misc/LaserBeam.h"

#include <algorithm>

#include "engine/core/LayerMask.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/player/Bonus.h"
#include "game/shmup/script/player/PlayerShip.h"

ENGINE_COMPONENT(shmup::LaserBeam);

namespace shmup {

namespace {

// Layer 10 holds the play-area walls, which beams pass through.
const engine::LayerMask kBeamLayers = engine::LayerMask::all().without(10);

// The object a tag test reads: the collider's own object when it carries the tag, else the
// object of the collider's body.
engine::Object* tagged(const engine::RaycastHit& hit, std::string_view tag) {
    if (hit.collider && hit.collider->object().compareTag(tag)) return &hit.collider->object();
    if (hit.object && hit.object->compareTag(tag)) return hit.object;
    return nullptr;
}

bool cast(const engine::Ray& ray, engine::RaycastHit& hit, float length) {
    // A zero direction marks a ray without a start point. hit is left untouched then, so callers
    // must not read it after a false result.
    if (ray.direction == engine::Vec3(0.0f)) return false;
    // Trigger colliders are included in the query.
    return engine::Physics::raycast(ray, hit, length, kBeamLayers, engine::QueryTriggers::Collide);
}

} // namespace

void LaserBeam::describe(engine::Schema<LaserBeam>& s) {
    s.base<ReusableWeapon>()
        .field("laserLength", &LaserBeam::laserLength)
        .field("raycastStartPoints", &LaserBeam::raycastStartPoints)
        .field("sparksPosition", &LaserBeam::sparksPosition)
        .field("emissionBehavior", &LaserBeam::emissionBehavior)
        .field("pauseDuration", &LaserBeam::pauseDuration)
        .field("warningFxDuration", &LaserBeam::warningFxDuration)
        .field("warningFx", &LaserBeam::warningFx)
        .field("emissionDuration", &LaserBeam::emissionDuration)
        .field("frequence", &LaserBeam::frequence)
        .message("LaserShot", &LaserBeam::LaserShot)
        .message("VisualEffectON", &LaserBeam::VisualEffectON);
}

void LaserBeam::onCreate() {
    ReusableWeapon::onCreate();
    rays.assign(raycastStartPoints.size(), engine::Ray{});
    hits.assign(raycastStartPoints.size(), engine::RaycastHit{});
    lineRenderer = object().getComponent<engine::LineRenderer>();
    // The line stays hidden until LaserShot finds the beam ready.
    if (engine::LineRenderer* line = lineRenderer.get()) line->setEnabled(false);
    if (raycastStartPoints.empty()) engine::Log::warning("LaserBeam: no start points, no beam");
}

void LaserBeam::onStart() {
    ReusableWeapon::onStart();
    if (emissionBehavior == EmissionBehavior::alwaysOn) {
        readyTofire = true;
    } else {
        // Intermittent beams begin with a full pause. For atRequest nothing in this class raises
        // readyTofire, so the request has to come from outside.
        readyTofire = false;
        pauseCount = clock().timeSinceSceneLoad() + pauseDuration;
    }
}

void LaserBeam::onDisable() {
    ReusableWeapon::onDisable();
    VisualEffectON(false);
}

void LaserBeam::VisualEffectON(bool showNow) {
    if (engine::Transform* spark = sparksPosition.get()) spark->object().setActive(showNow);
    if (engine::LineRenderer* line = lineRenderer.get()) line->setEnabled(showNow);
}

void LaserBeam::onUpdate() {
    ReusableWeapon::onUpdate();
    const SceneManager* manager = SceneManager::sceneManager;
    if (!manager || manager->currentSceneStatus != SceneManager::SceneStatus::Playing) return;
    // The first start point is required because the visible line and the sparks follow its ray.
    // Other points may be null and merely drop out.
    if (raycastStartPoints.empty() || !raycastStartPoints.front()) {
        VisualEffectON(false);
        return;
    }
    // The list of start points can change size after creation; without this the loops below would
    // index past the end of rays and hits.
    if (rays.size() != raycastStartPoints.size()) {
        rays.assign(raycastStartPoints.size(), engine::Ray{});
        hits.assign(raycastStartPoints.size(), engine::RaycastHit{});
    }
    for (std::size_t i = 0; i < raycastStartPoints.size(); ++i) {
        engine::Transform* point = raycastStartPoints[i].get();
        if (!point) {
            rays[i].direction = engine::Vec3(0.0f);
            continue;
        }
        rays[i].origin = point->position();
        rays[i].direction = engine::normalizedOrZero(point->forward());
    }
    if (engine::LineRenderer* line = lineRenderer.get()) {
        if (line->positionCount() < 1) line->setPositionCount(1);
        line->setPosition(0, raycastStartPoints.front()->position());
    }

    // The cycle is pause, warning, emission, and each phase sets the end time of the next. With
    // all three durations at 1 second, a beam started at time 0 warns just after 1, fires just
    // after 2 and pauses again just after 3.
    if (emissionBehavior == EmissionBehavior::intermittent) {
        const float now = clock().timeSinceSceneLoad();
        if (readyTofire) {
            if (now > emissionCount) {
                readyTofire = false;
                pauseCount = now + pauseDuration;
            }
        } else if (warningFxOn) {
            if (now > warningFxCount) {
                warningFxOn = false;
                if (engine::Object* warning = warningFx.get()) warning->setActive(false);
                readyTofire = true;
                emissionCount = now + emissionDuration;
            }
        } else if (now > pauseCount) {
            warningFxOn = true;
            if (engine::Object* warning = warningFx.get()) warning->setActive(true);
            warningFxCount = now + warningFxDuration;
        }
    }
    LaserShot();
}

// Two passes are needed because the beam has one common length. If one ray meets a wall at 4 and
// another an enemy at 6, the first pass settles on 4 and the second reaches only 4.01, so the
// enemy is spared.
void LaserBeam::LaserShot() {
    VisualEffectON(readyTofire);
    if (!readyTofire || rays.empty()) return;

    float length = laserLength;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        engine::RaycastHit& hit = hits[i];
        if (!cast(rays[i], hit, laserLength)) continue;
        // A bullet does not shorten the beam, but as the nearest hit it hides whatever lies behind
        // it on this ray for the frame.
        if (tagged(hit, "Bullet")) continue;
        if (engine::Object* bonusObj = tagged(hit, "Bonus")) {
            // Only the player's beam takes a bonus; an enemy beam passes through every one.
            if (harm != Harm::enemy) continue;
            Bonus* bonus = bonusObj->getComponent<Bonus>();
            // Bonuses that do not ask to be shot leave the length unchanged; one that does is told
            // of the hit and stops the beam.
            if (!bonus || bonus->triggerRequested != Bonus::TriggerRequested::ShotMe) continue;
            bonus->LaserHitMe();
        }
        length = std::min(length, hit.distance);
    }

    const float now = clock().timeSinceSceneLoad();
    for (std::size_t i = 0; i < rays.size(); ++i) {
        engine::RaycastHit& hit = hits[i];
        // The small margin lets the ray that set the length reach its own target again despite
        // rounding.
        if (!cast(rays[i], hit, length + 0.01f)) continue;
        if (tagged(hit, "Bullet") || tagged(hit, "Bonus")) continue;
        // harm names the side that gets hurt. The ship is told of a hit by every ray in every
        // frame, with no interval applied here.
        if (harm == Harm::player) {
            if (engine::Object* shipObj = tagged(hit, "PlayerShip"))
                if (PlayerShip* ship = shipObj->getComponent<PlayerShip>()) ship->HitMe();
        } else if (harm == Harm::enemy && tagged(hit, "Enemy") && now > lastHit) {
            if (hit.collider) IdentificateEnemy(hit.collider->object());
            // lastHit holds the time after which the next hit is allowed. A hit at 5.0 with
            // frequence 0.1 stores 5.1, and since now is read once, the other rays of this frame
            // cannot hit an enemy as well.
            lastHit = now + frequence;
        }
    }

    // The drawn end uses the common length along the first ray, even when another ray was the one
    // that got blocked.
    const engine::Vec3 end = rays.front().origin + rays.front().direction * length;
    if (engine::Transform* spark = sparksPosition.get()) spark->setPosition(end);
    if (engine::LineRenderer* line = lineRenderer.get()) {
        line->setPositionCount(2);
        line->setPosition(0, rays.front().origin);
        line->setPosition(1, end);
    }
}

} // namespace shmup
