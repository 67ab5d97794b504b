#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/Scripts/ApplicationCore/ObjectID.h"
#include "game/Scripts/ApplicationCore/Pool.h"

// The object pool: ready-made copies of templates, so that play never creates or
// destroys scene objects. The registry of pools is process-wide and needs no scene
// object; a KvObjectPoolManager in the scene only runs the delayed operations (timed
// return, repeated hand-out) as its routines.
//
// Every operation takes a template or copy as the object or as its pose holder. A pose
// left out is the world origin with no rotation, a count left out is 1, and a growth
// flag left out is `cumulative`.
class KvObjectPoolManager : public engine::Behaviour {
public:
    // Pools, addressed by index; each pool keeps its address while the list grows, since
    // filling a pool runs the copies' own steps, which may register further pools.
    static std::vector<std::unique_ptr<Pool>> poolList;
    static bool cumulative;
    static engine::Ref<KvObjectPoolManager> opm;
    static engine::Ref<engine::Transform> thisT;
    static int currentIDCount;

    // Registering a template, or growing its pool.
    static void New(engine::Object* templateObject);
    static void New(engine::Object* templateObject, int count);
    static void New(engine::Object* templateObject, int count, bool flag);
    static void New(engine::Transform* templateT);
    static void New(engine::Transform* templateT, int count);
    static void New(engine::Transform* templateT, int count, bool flag);

    // Handing out a copy at a pose.
    static engine::Object* Spawn(engine::Object* templateObject);
    static engine::Object* Spawn(engine::Object* templateObject, engine::Vec3 position, engine::Quat rotation);
    static engine::Transform* Spawn(engine::Transform* templateT);
    static engine::Transform* Spawn(engine::Transform* templateT, engine::Vec3 position, engine::Quat rotation);

    // Giving a copy back, at once or after `seconds` game seconds.
    static void Unspawn(engine::Object* copy);
    static void Unspawn(engine::Transform* copyT);
    static void Unspawn(engine::Object* copy, float seconds);
    static void Unspawn(engine::Transform* copyT, float seconds);

    // Hands out `count` copies at the pose, one every `delay` game seconds, the first at once.
    static void DelayLoopSpawn(engine::Object* templateObject, engine::Vec3 position, engine::Quat rotation,
                               float delay, int count);
    static void DelayLoopSpawn(engine::Transform* templateT, engine::Vec3 position, engine::Quat rotation,
                               float delay, int count);

    // Takes back every copy that is out, for every pool.
    static void ClearAll();
    // ClearAll, then a new "ObjectPoolManager" object becomes the current pool manager.
    static void Init();

    static Pool::ObjectList& GetList(engine::Object* templateObject);
    static void SetCumulativeFlag(bool flag);
    static bool GetCumulativeFlag();
    static int CheckIfObjectExist(engine::Object* templateObject);
    static int CheckIfObjectIsTagged(engine::Object* object);

    // True while a pool is making copies ahead of use: a copy's own creation and enable
    // steps can ask this to hold back actions meant for a copy in play.
    static bool IsFilling();

    static void describe(engine::Schema<KvObjectPoolManager>& s);

protected:
    void onCreate() override;

private:
    friend class Pool;
    friend struct KvObjectPoolManagerReset;
    engine::Routine DelayLoop(engine::Ref<engine::Object> templateObject, engine::Vec3 position,
                              engine::Quat rotation, float delay, int count);
    engine::Routine UnspawnTimed(engine::Ref<engine::Object> copy, float seconds, unsigned handOutCount);
    // The current pool-manager object, made on the spot when the scene has none.
    static KvObjectPoolManager& Current();

    // How deep fills run inside one another: a copy that registers a copy of itself (a
    // reference to its own root points at the copy) would otherwise nest without end.
    static constexpr int kMaxFillNesting = 6;

    static Pool::ObjectList emptyList_;
    static int prefillDepth_;
    static int fillNesting_;
};
