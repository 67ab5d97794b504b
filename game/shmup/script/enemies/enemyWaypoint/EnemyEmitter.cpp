/*
 * Releases clones of one template on a timer and keeps the counts behind the chain score.
 * ActivateMe clears the previous run, rebuilds the path and switches to on; onUpdate then calls
 * releaseEnemy each time emissionRate has passed, until enemyNumber clones are out and the state
 * goes to off. Each clone's mover gets a reference back to the wave, through which it reads the
 * path and reports leaving it.
 */
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitter.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/enemyWaypoint/EmenyFollowWaypoints.h"

ENGINE_COMPONENT(shmup::EnemyEmitter);

namespace shmup {

void EnemyEmitter::describe(engine::Schema<EnemyEmitter>& s) {
    s.field("activeMeAtStart", &EnemyEmitter::activeMeAtStart)
        .field("enemy", &EnemyEmitter::enemy)
        .field("enemies", &EnemyEmitter::enemies)
        .field("enemySpeed", &EnemyEmitter::enemySpeed)
        .field("enemyRotationSpeed", &EnemyEmitter::enemyRotationSpeed)
        .field("enemyNumber", &EnemyEmitter::enemyNumber)
        .field("emissionRate", &EnemyEmitter::emissionRate)
        .field("nextEnemy", &EnemyEmitter::nextEnemy)
        .field("enemyCount", &EnemyEmitter::enemyCount)
        .field("enemyOnScreen", &EnemyEmitter::enemyOnScreen)
        .field("enemyDestroyed", &EnemyEmitter::enemyDestroyed)
        .field("chainBonus", &EnemyEmitter::chainBonus)
        .field("currentState", &EnemyEmitter::currentState)
        .field("waypoints", &EnemyEmitter::waypoints)
        .field("showGizmos", &EnemyEmitter::showGizmos)
        .field("gizmosColor", &EnemyEmitter::gizmosColor)
        .message("ActivateMe", &EnemyEmitter::ActivateMe)
        .message("ResetMe", &EnemyEmitter::ResetMe)
        .message("CalculateWaypoints", &EnemyEmitter::CalculateWaypoints);
}

void EnemyEmitter::onStart() {
    myTransform = &transform();
    if (activeMeAtStart) ActivateMe();
}

void EnemyEmitter::ActivateMe() {
    ResetMe();
    CalculateWaypoints();
    if (currentState == MyState::waiting) {
        currentState = MyState::on;
        // The first clone waits one interval too: activated at 10 s with a rate of 0.5, it appears
        // on the first frame after 10.5.
        nextEnemy = clock().timeSinceSceneLoad() + emissionRate;
    }
    // A wave of no enemies has nothing to release.
    if (enemyNumber <= 0) currentState = MyState::off;
}

void EnemyEmitter::ResetMe() {
    // Clones that reached the end of the path are only inactive, so they are destroyed here along
    // with those still flying.
    for (engine::Ref<engine::Object>& clone : enemies)
        if (engine::Object* obj = clone.get()) world().destroy(*obj);
    // One empty slot per planned clone lets releaseEnemy store by index. A negative enemyNumber
    // must become 0 before the cast, which would turn it into a huge size.
    enemies.assign(static_cast<std::size_t>(enemyNumber > 0 ? enemyNumber : 0), engine::Ref<engine::Object>{});
    enemyDestroyed = 0;
    enemyCount = 0;
    currentState = MyState::waiting;
}

void EnemyEmitter::CalculateWaypoints() {
    std::vector<engine::Vec3> path;
    path.reserve(object().childCount() + 1);
    path.push_back(transform().position());
    for (engine::Object* child : object().children()) path.push_back(child->transform().position());
    waypoints = std::move(path);
}

int EnemyEmitter::CalculateChainScore() { return ++enemyDestroyed; }

// Tells whether the whole wave was shot: with an enemyNumber of 5, one clone that flew off keeps
// enemyDestroyed at 4 or less. CalculateChainScore has to run first for the same clone, since it
// raises that count.
bool EnemyEmitter::ChainDestroyed() {
    --enemyOnScreen;
    return enemyDestroyed == enemyNumber;
}

void EnemyEmitter::onUpdate() {
    // Keeps the path in step with the wave object and its children while clones are flying.
    if (enemyOnScreen > 0) CalculateWaypoints();
    const float now = clock().timeSinceSceneLoad();
    if (currentState == MyState::on && now > nextEnemy) {
        nextEnemy = now + emissionRate;
        releaseEnemy();
    }
}

void EnemyEmitter::releaseEnemy() {
    engine::Object* original = enemy.get();
    if (!original) {
        engine::Log::warning("EnemyEmitter " + object().name() + ": no enemy template");
        currentState = MyState::off;
        return;
    }
    engine::Object& clone = world().instantiate(*original, transform().position(), engine::kQuatIdentity);
    if (enemyCount >= 0 && enemyCount < static_cast<int>(enemies.size()))
        enemies[static_cast<std::size_t>(enemyCount)] = &clone;
    else
        enemies.emplace_back(&clone);
    // The clone goes beside the wave, not under it, because CalculateWaypoints would take a child
    // as a waypoint.
    clone.setParent(object().parent(), true);
    if (auto* mover = clone.getComponent<EmenyFollowWaypoints>()) {
        mover->myEnemyEmitter = this;
        mover->speed = enemySpeed;
        mover->rotationSpeed = enemyRotationSpeed;
    }
    if (auto* member = clone.getComponent<Enemy>()) member->myEnemyEmitter = this;
    ++enemyCount;
    ++enemyOnScreen;
    if (enemyCount >= enemyNumber) currentState = MyState::off;
}

void EnemyEmitter::onDrawGizmos(engine::DebugDraw& draw) {
    if (!showGizmos) return;
    CalculateWaypoints();
    for (std::size_t i = 1; i < waypoints.size(); ++i) draw.line(waypoints[i - 1], waypoints[i], gizmosColor);
}

} // namespace shmup
