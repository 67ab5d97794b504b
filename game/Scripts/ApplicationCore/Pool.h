#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/RingQueue.h"
#include "engine/math/Math.h"

// One pool: ready-made copies of one template. Copies are lent out and given back; the
// pool never destroys one and never shrinks.
class Pool {
public:
    using ObjectList = std::vector<engine::Ref<engine::Object>>;

    int ID = -1;                                              // index in the registry; -1 until registered
    engine::Ref<engine::Object> template_;                    // pools are told apart by this object's identity
    int totalObjCount = 0;                                    // copies made so far (always allObject's length)
    engine::RingQueue<engine::Ref<engine::Object>> available; // idle copies, longest idle first
    ObjectList allObject;                                     // every copy, in order of creation
    bool setActiveRecursively = false;                        // the template has children

    Pool(int id, engine::Object& templateObject);

    // Makes `count` idle copies (none for 0 or less).
    void PrePopulate(int count);
    // Tops the pool up to `count` copies in all.
    void MatchPopulation(int count);
    // Hands out the longest-idle copy at the pose, or makes one when none is idle. The
    // template argument is not used: the pool's own template is.
    engine::Object* Spawn(engine::Object* templateObject, engine::Vec3 position, engine::Quat rotation);
    // Takes a copy back: inactive, at the origin, detached from whatever held it.
    void Unspawn(engine::Object& copy);
    // Takes back every copy that is out.
    void UnspawnAll();
    ObjectList& GetFullList();
    // Parents every copy under `parent`.
    void HideInHierarchy(engine::Transform* parent);
    engine::Object* GetTemplate() const;
    int GetTotalCount() const;

    // True while this pool is making copies (filling ahead or on demand).
    bool IsFilling() const { return fillDepth_ > 0; }

private:
    engine::Object& MakeCopy(engine::Vec3 position, engine::Quat rotation, bool ahead);
    void SetCopyActive(engine::Object& copy, bool active) const;
    void PruneDestroyed();

    int fillDepth_ = 0;
    engine::Ref<engine::Object> holder_; // where idle copies hang (HideInHierarchy); none is the root
};
