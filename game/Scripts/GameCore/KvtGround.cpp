/*
 * Derives a ground tile's edges from its current position and scrolls it with a per-frame routine.
 * The edges are computed afresh on each call, so they follow the movement. Move reads speed and
 * direction from plain fields, whether Init or other code stored them.
 */
#include "game/Scripts/GameCore/KvtGround.h"

#include "engine/core/TypeOf.h"
#include "engine/editor/DebugDraw.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(KvtGround);

void KvtGround::describe(engine::Schema<KvtGround>& s) {
    s.field("bound", &KvtGround::bound).field("nextSpawnInterval", &KvtGround::nextSpawnInterval);
}

void KvtGround::onCreate() { selfT = &transform(); }

engine::Vec3 KvtGround::Position() const {
    // A tile is asked for its edges before it ever ran only as a template.
    return selfT ? selfT->position() : transform().position();
}

void KvtGround::Init(float speed, engine::Vec3 direction) {
    // Both fields are set before the routine starts, because its first pass uses them at once.
    mSpeed = speed;
    mDir = direction;
    startRoutine(Move());
}

// With z 10, bound.y 2 and height 3 the forefront is at 15 and the rear at 8, so bound.y counts
// twice in the tile's length.
float KvtGround::GetForefront() const { return Position().z + bound.y + bound.height; }
float KvtGround::GetRear() const { return Position().z - bound.y; }
float KvtGround::GetLeft() const { return Position().x - bound.x; }
float KvtGround::GetRight() const { return Position().x + bound.x + bound.width; }

engine::Vec3 KvtGround::GetRelativeNextSpawnStartPos() const {
    const engine::Vec3 p = Position();
    return engine::Vec3(p.x, p.y, GetForefront() + nextSpawnInterval);
}

KvtGroundSpawnInfo KvtGround::GetSpawnInfo() {
    KvtGroundSpawnInfo info;
    info.GD = this;
    info.NSI = nextSpawnInterval;
    info.BD = bound;
    return info;
}

engine::Routine KvtGround::Move() {
    for (;;) {
        transform().translate(mDir * mSpeed * clock().deltaTime(), engine::Space::World);
        co_await engine::nextFrame();
    }
}

// The tile's four edges at its origin's height.
void KvtGround::onDrawGizmosSelected(engine::DebugDraw& draw) {
    const float y = transform().position().y;
    engine::Vec3 corners[4] = {{GetLeft(), y, GetRear()}, {GetRight(), y, GetRear()}, {GetRight(), y, GetForefront()}, {GetLeft(), y, GetForefront()}};
    // The modulo closes the outline: corner 3 joins corner 0.
    for (int i = 0; i < 4; ++i) draw.line(corners[i], corners[(i + 1) % 4], engine::kColorWhite);
}
