#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/editor/Gizmos.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"

// One tile of the scrolling ground. It knows its extents around its origin and the gap to
// leave in front of it, and moves itself once started. Along world Z:
//   rear      = z - bound.y
//   forefront = z + bound.y + bound.height
//   left      = x - bound.x
//   right     = x + bound.x + bound.width
class KvtGround : public engine::Behaviour, public engine::Gizmos {
public:
    engine::Rect bound;
    float nextSpawnInterval = 0.0f; // gap before the next tile's rear edge

    float mSpeed = 0.0f;                  // runtime: world units per game second
    engine::Vec3 mDir{0.0f};              // runtime
    engine::Ref<engine::Transform> selfT; // runtime

    // Stores the speed and the direction and starts the mover.
    void Init(float speed, engine::Vec3 direction);

    float GetForefront() const;
    float GetRear() const;
    float GetLeft() const;
    float GetRight() const;
    // Where the next tile's rear edge goes: this tile's x and height, z past the gap.
    engine::Vec3 GetRelativeNextSpawnStartPos() const;
    KvtGroundSpawnInfo GetSpawnInfo();

    // The mover: every frame, from its first pass at once, moves the tile by
    // direction x speed x frame time in world axes. Ends when the tile is deactivated.
    engine::Routine Move();

    static void describe(engine::Schema<KvtGround>& s);

protected:
    void onCreate() override;
    void onDrawGizmosSelected(engine::DebugDraw& draw) override;

private:
    engine::Vec3 Position() const;
};
