/*
 * Keeps a process-wide list of pools and routes each call to the right one. New registers a
 * template or grows its pool, Spawn finds the pool by template, and Unspawn finds it by the
 * ObjectID on the copy. Both lookups yield an index into poolList, so a pool's position must not
 * change while copies carry its ID. Timed returns and repeated hand-outs run as routines on the
 * current manager object, which Current creates if there is none.
 */
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"

#include <string>

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"

ENGINE_COMPONENT(KvObjectPoolManager);

std::vector<std::unique_ptr<Pool>> KvObjectPoolManager::poolList;
bool KvObjectPoolManager::cumulative = true;
engine::Ref<KvObjectPoolManager> KvObjectPoolManager::opm;
engine::Ref<engine::Transform> KvObjectPoolManager::thisT;
// The next pool's ID. It has to equal poolList.size(), because New uses it both as the ID and as
// the index of the pool just added.
int KvObjectPoolManager::currentIDCount = 0;
Pool::ObjectList KvObjectPoolManager::emptyList_;
int KvObjectPoolManager::prefillDepth_ = 0;
int KvObjectPoolManager::fillNesting_ = 0;

// Puts the shared state back to its starting values; a friend struct because some of it is
// private. The list and the ID counter must be reset together, or the next ID would point past the
// end of the empty list.
struct KvObjectPoolManagerReset {
    static void run() {
        KvObjectPoolManager::poolList.clear();
        KvObjectPoolManager::cumulative = true;
        KvObjectPoolManager::opm.reset();
        KvObjectPoolManager::thisT.reset();
        KvObjectPoolManager::currentIDCount = 0;
        KvObjectPoolManager::emptyList_.clear();
        KvObjectPoolManager::prefillDepth_ = 0;
        KvObjectPoolManager::fillNesting_ = 0;
    }
};

ENGINE_PROCESS_RESET([] { KvObjectPoolManagerReset::run(); });

namespace {

// Null passes through here and in TransformOf, so the Transform overloads leave null handling to
// the Object versions.
engine::Object* ObjectOf(engine::Transform* t) {
    return t ? &t->object() : nullptr;
}

engine::Transform* TransformOf(engine::Object* o) {
    return o ? &o->transform() : nullptr;
}

} // namespace

void KvObjectPoolManager::describe(engine::Schema<KvObjectPoolManager>&) {}

// The manager created last becomes the current one. The pools don't belong to it, so replacing it
// leaves them as they are.
void KvObjectPoolManager::onCreate() {
    opm.reset(this);
    thisT.reset(&transform());
}

// Registering.

void KvObjectPoolManager::New(engine::Object* templateObject) {
    New(templateObject, 1, cumulative);
}

void KvObjectPoolManager::New(engine::Object* templateObject, int count) {
    New(templateObject, count, cumulative);
}

void KvObjectPoolManager::New(engine::Object* templateObject, int count, bool flag) {
    if (!templateObject) {
        engine::Log::warning("ObjectPoolManager: New was given no template");
        return;
    }
    // Tested before the lookup, so it also stops chains in which every level brings a new
    // template. A call arriving at depth 5 goes on; one at depth 6 is refused.
    if (fillNesting_ >= kMaxFillNesting) {
        engine::Log::warning("Object " + templateObject->textForm() + " was registered " +
                             std::to_string(fillNesting_) +
                             " pool fills deep (a copy registering itself?); no copies added.");
        return;
    }
    int id = CheckIfObjectExist(templateObject);
    if (id == -1) {
        id = currentIDCount;
        ++currentIDCount;
        // The pool joins the list before it is filled, because filling can re-enter New. A nested
        // call for this template then finds the pool and stops at the IsFilling test, and one for
        // another template takes the next index.
        poolList.push_back(std::make_unique<Pool>(id, *templateObject));
        poolList[static_cast<std::size_t>(id)]->PrePopulate(count);
        return;
    }
    Pool& pool = *poolList[static_cast<std::size_t>(id)];
    // A copy whose own steps register its own template (directly or through another
    // template) would otherwise add copies of itself without end.
    if (pool.IsFilling()) {
        engine::Log::warning("Object " + templateObject->textForm() +
                             " was registered again while its pool was being filled; no copies added.");
        return;
    }
    // The flag matters only for a template already registered; a first registration calls
    // PrePopulate whatever its value.
    if (flag)
        pool.PrePopulate(count);
    else
        pool.MatchPopulation(count);
}

void KvObjectPoolManager::New(engine::Transform* templateT) {
    New(ObjectOf(templateT));
}

void KvObjectPoolManager::New(engine::Transform* templateT, int count) {
    New(ObjectOf(templateT), count);
}

void KvObjectPoolManager::New(engine::Transform* templateT, int count, bool flag) {
    New(ObjectOf(templateT), count, flag);
}

// Handing out.

engine::Object* KvObjectPoolManager::Spawn(engine::Object* templateObject) {
    return Spawn(templateObject, engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::Object* KvObjectPoolManager::Spawn(engine::Object* templateObject, engine::Vec3 position,
                                           engine::Quat rotation) {
    if (!templateObject) {
        engine::Log::log("Object null doesnt exsit in ObjectPoolManager List.");
        return nullptr;
    }
    int id = CheckIfObjectExist(templateObject);
    if (id == -1) {
        engine::Log::log("Object " + templateObject->textForm() + " doesnt exsit in ObjectPoolManager List.");
        // The caller still gets an object, but a plain new one made outside the pools. Spawn does
        // not register the template.
        return &templateObject->world().instantiate(*templateObject, position, rotation);
    }
    return poolList[static_cast<std::size_t>(id)]->Spawn(templateObject, position, rotation);
}

engine::Transform* KvObjectPoolManager::Spawn(engine::Transform* templateT) {
    return TransformOf(Spawn(ObjectOf(templateT)));
}

engine::Transform* KvObjectPoolManager::Spawn(engine::Transform* templateT, engine::Vec3 position,
                                              engine::Quat rotation) {
    return TransformOf(Spawn(ObjectOf(templateT), position, rotation));
}

// Returning.

void KvObjectPoolManager::Unspawn(engine::Object* copy) {
    if (!copy) {
        engine::Log::log("null doesnt exsit in ObjectPoolManager List");
        return;
    }
    const int id = CheckIfObjectIsTagged(copy);
    const ObjectID* tag = copy->getComponent<ObjectID>();
    // Only a link the pool made itself counts: an ID from elsewhere (a hand-set one, or
    // one outside the registry) marks no member of any pool.
    if (id < 0 || id >= static_cast<int>(poolList.size()) || !tag || !tag->pooled_) {
        engine::Log::log(copy->name() + " doesnt exsit in ObjectPoolManager List");
        // An object that belongs to no pool is switched off, not destroyed, so it stays in the
        // scene.
        copy->setActive(false);
        return;
    }
    poolList[static_cast<std::size_t>(id)]->Unspawn(*copy);
}

void KvObjectPoolManager::Unspawn(engine::Transform* copyT) {
    Unspawn(ObjectOf(copyT));
}

void KvObjectPoolManager::Unspawn(engine::Object* copy, float seconds) {
    if (!copy) {
        Unspawn(copy);
        return;
    }
    const ObjectID* tag = copy->getComponent<ObjectID>();
    // Remembers which hand-out this return is for. If the count is 3 now and 4 when the wait ends,
    // UnspawnTimed does nothing.
    const unsigned lives = tag ? tag->handOutCount_ : 0;
    KvObjectPoolManager& runner = Current();
    runner.startRoutine(runner.UnspawnTimed(engine::Ref<engine::Object>(copy), seconds, lives));
}

void KvObjectPoolManager::Unspawn(engine::Transform* copyT, float seconds) {
    Unspawn(ObjectOf(copyT), seconds);
}

engine::Routine KvObjectPoolManager::UnspawnTimed(engine::Ref<engine::Object> copy, float seconds,
                                                  unsigned handOutCount) {
    co_await engine::waitSeconds(seconds);
    engine::Object* target = copy.get();
    if (!target) co_return;
    // Returned and handed out again meanwhile: this return was meant for the earlier life.
    const ObjectID* tag = target->getComponent<ObjectID>();
    if (tag && tag->handOutCount_ != handOutCount) co_return;
    Unspawn(target);
}

// Repeated hand-out.

void KvObjectPoolManager::DelayLoopSpawn(engine::Object* templateObject, engine::Vec3 position,
                                         engine::Quat rotation, float delay, int count) {
    if (count <= 0) return;
    KvObjectPoolManager& runner = Current();
    runner.startRoutine(runner.DelayLoop(engine::Ref<engine::Object>(templateObject), position, rotation, delay, count));
}

void KvObjectPoolManager::DelayLoopSpawn(engine::Transform* templateT, engine::Vec3 position,
                                         engine::Quat rotation, float delay, int count) {
    DelayLoopSpawn(ObjectOf(templateT), position, rotation, delay, count);
}

engine::Routine KvObjectPoolManager::DelayLoop(engine::Ref<engine::Object> templateObject, engine::Vec3 position,
                                               engine::Quat rotation, float delay, int count) {
    // With count 3 and delay 0.5, copies come at 0, 0.5 and 1 second, and the routine ends after a
    // last wait at 1.5. The template is looked up again each round because it may disappear during
    // a wait, which ends the loop early.
    for (int i = 0; i < count; ++i) {
        engine::Object* t = templateObject.get();
        if (!t) co_return;
        Spawn(t, position, rotation);
        co_await engine::waitSeconds(delay);
    }
}

// Everything at once.

void KvObjectPoolManager::ClearAll() {
    // The count is fixed first, so pools registered during the sweep are not visited; the second
    // test keeps the index valid should the list shrink.
    const std::size_t count = poolList.size();
    for (std::size_t i = 0; i < count && i < poolList.size(); ++i) poolList[i]->UnspawnAll();
}

void KvObjectPoolManager::Init() {
    ClearAll();
    // The new component's onCreate makes it current. Registered pools and their IDs survive, as
    // only the copies are taken back.
    engine::World::current().createObject("ObjectPoolManager").addComponent<KvObjectPoolManager>();
}

KvObjectPoolManager& KvObjectPoolManager::Current() {
    if (KvObjectPoolManager* current = opm.get()) return *current;
    // The delayed operations need an object to run on; a scene without one gets one here
    // (without the full Init, which would also take back every copy in play).
    engine::Log::warning("No ObjectPoolManager in the scene; one is made to run the delayed pool operations.");
    engine::World::current().createObject("ObjectPoolManager").addComponent<KvObjectPoolManager>();
    // Relies on onCreate having set opm by the time addComponent returns.
    return *opm.get();
}

// Queries.

Pool::ObjectList& KvObjectPoolManager::GetList(engine::Object* templateObject) {
    int id = CheckIfObjectExist(templateObject);
    if (id == -1) {
        engine::Log::log("Object doesnt exsit in ObjectPoolManager List.");
        // One list is shared by all failed lookups and emptied each time, so anything a caller
        // added to it is gone after the next miss.
        emptyList_.clear();
        return emptyList_;
    }
    return poolList[static_cast<std::size_t>(id)]->GetFullList();
}

void KvObjectPoolManager::SetCumulativeFlag(bool flag) {
    cumulative = flag;
}

bool KvObjectPoolManager::GetCumulativeFlag() {
    return cumulative;
}

int KvObjectPoolManager::CheckIfObjectExist(engine::Object* templateObject) {
    if (!templateObject) return -1;
    // Compares identity, not name, and the index found is also the pool's ID. A pool whose
    // template is gone matches nothing but keeps its slot, so later indices stay valid.
    for (std::size_t i = 0; i < poolList.size(); ++i)
        if (poolList[i]->template_.get() == templateObject) return static_cast<int>(i);
    return -1;
}

int KvObjectPoolManager::CheckIfObjectIsTagged(engine::Object* object) {
    if (!object) return -1;
    const ObjectID* tag = object->getComponent<ObjectID>();
    return tag ? tag->GetID() : -1;
}

bool KvObjectPoolManager::IsFilling() {
    // A depth, not a flag, because fills can nest: the end of an inner one must not hide that the
    // outer one is still running.
    return prefillDepth_ > 0;
}
