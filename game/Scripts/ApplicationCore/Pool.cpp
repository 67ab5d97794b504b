#include "game/Scripts/ApplicationCore/Pool.h"

#include <algorithm>

#include "engine/core/LentList.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/ApplicationCore/ObjectID.h"

namespace {

// Restores a counter when a scope ends, also on early return.
struct DepthScope {
    int& depth;
    explicit DepthScope(int& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
};

ObjectID& TagOf(engine::Object& copy) {
    // A clone of a pooled copy already carries an ObjectID; it is reused, not doubled.
    if (auto* tag = copy.getComponent<ObjectID>()) return *tag;
    return copy.addComponent<ObjectID>();
}

} // namespace

Pool::Pool(int id, engine::Object& templateObject)
    : ID(id), template_(&templateObject), setActiveRecursively(templateObject.childCount() > 0) {}

engine::Object& Pool::MakeCopy(engine::Vec3 position, engine::Quat rotation, bool ahead) {
    // The "filling ahead" flag is set per clone: a copy made on demand while a pool is
    // filling (by some copy's own steps) is a copy in play, not a prefilled one.
    const int saved = KvObjectPoolManager::prefillDepth_;
    KvObjectPoolManager::prefillDepth_ = ahead ? saved + 1 : 0;
    ++KvObjectPoolManager::fillNesting_;
    engine::Object& copy = template_->world().instantiate(*template_, position, rotation);
    --KvObjectPoolManager::fillNesting_;
    KvObjectPoolManager::prefillDepth_ = saved;
    ObjectID& tag = TagOf(copy);
    tag.SetID(ID);
    tag.pooled_ = true;
    tag.idle_ = false;
    allObject.emplace_back(&copy);
    totalObjCount = static_cast<int>(allObject.size());
    // Room for every copy to be idle at once, taken now: the copy's first return, in some
    // later frame, takes nothing from the heap.
    available.reserve(allObject.size());
    return copy;
}

void Pool::SetCopyActive(engine::Object& copy, bool active) const {
    if (!setActiveRecursively) {
        copy.setActive(active);
        return;
    }
    // A copy of some pool hanging below (a beam on its ship) is that pool's to switch on:
    // switching it on with its holder would wake a copy its own pool may count as idle.
    auto pooled = [](const engine::Object& o) {
        const ObjectID* tag = o.getComponent<ObjectID>();
        return tag && tag->pooled_;
    };
    // Lent, since switching a copy on may hand out other copies.
    const engine::LentList<engine::Object*> lent;
    std::vector<engine::Object*>& below = *lent;
    auto collectChildren = [&](const engine::Object& parent) {
        for (std::size_t c = 0; c < parent.childCount(); ++c)
            if (engine::Object* child = parent.child(c); !(active && pooled(*child))) below.push_back(child);
    };
    collectChildren(copy);
    for (std::size_t i = 0; i < below.size(); ++i) collectChildren(*below[i]);
    // Activation: the subtree's flags first while the root is still off, then the root,
    // so every enable step sees the whole copy switched on. Deactivation: the root first,
    // so every disable step still sees it as it was.
    if (active) {
        for (engine::Object* o : below) o->setActive(true);
        copy.setActive(true);
    } else {
        copy.setActive(false);
        for (engine::Object* o : below) o->setActive(false);
    }
}

void Pool::PrePopulate(int count) {
    if (!template_) return;
    DepthScope filling(fillDepth_);
    for (int i = 0; i < count; ++i) {
        if (!template_) return;
        const engine::Transform& pose = template_->transform();
        engine::Object& copy = MakeCopy(pose.position(), pose.rotation(), true);
        copy.getComponent<ObjectID>()->idle_ = true;
        available.emplace_back(&copy);
        SetCopyActive(copy, false);
    }
}

void Pool::MatchPopulation(int count) {
    PruneDestroyed();
    PrePopulate(count - totalObjCount);
}

engine::Object* Pool::Spawn(engine::Object*, engine::Vec3 position, engine::Quat rotation) {
    // Copies destroyed with an earlier scene are dropped on the way.
    while (!available.empty() && !available.front()) {
        available.pop_front();
        PruneDestroyed();
    }
    if (available.empty()) {
        if (!template_) {
            engine::Log::log(engine::str("Pool ", ID, " has lost its template and cannot make a copy"));
            return nullptr;
        }
        engine::Object* copy = nullptr;
        {
            DepthScope filling(fillDepth_);
            copy = &MakeCopy(position, rotation, false);
        }
        ObjectID* tag = copy->getComponent<ObjectID>();
        ++tag->handOutCount_;
        // A copy made on demand is handed out switched on like a reused one, also when
        // the template itself is stored switched off.
        if (!copy->activeSelf()) SetCopyActive(*copy, true);
        return copy;
    }
    engine::Object* copy = available.front().get();
    available.pop_front();
    ObjectID* tag = copy->getComponent<ObjectID>();
    tag->idle_ = false;
    ++tag->handOutCount_;
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
    SetCopyActive(*copy, true);
    return copy;
}

void Pool::Unspawn(engine::Object& copy) {
    ObjectID* tag = copy.getComponent<ObjectID>();
    if (tag && tag->idle_) {
        engine::Log::log(copy.name() + " is already back in ObjectPoolManager List");
        return;
    }
    if (tag) tag->idle_ = true;
    available.emplace_back(&copy);
    engine::Ref<engine::Object> alive(&copy);
    SetCopyActive(copy, false);
    if (!alive) return;
    // An idle copy hangs under nothing but the pool's own holder: left under a ship it
    // would be switched on again with that ship.
    engine::Object* holder = holder_.get();
    if (copy.parent() != holder) copy.setParent(holder, true);
    copy.transform().setPosition(engine::Vec3(0.0f));
}

void Pool::UnspawnAll() {
    // By index up to the length at the start: a copy's disable step may make new ones.
    const std::size_t count = allObject.size();
    for (std::size_t i = 0; i < count && i < allObject.size(); ++i) {
        engine::Object* copy = allObject[i].get();
        if (!copy) continue;
        ObjectID* tag = copy->getComponent<ObjectID>();
        if (tag && tag->idle_) continue;
        Unspawn(*copy);
    }
    PruneDestroyed();
}

Pool::ObjectList& Pool::GetFullList() {
    engine::Log::log(engine::str("getting list, list length= ", static_cast<int>(allObject.size())));
    return allObject;
}

void Pool::HideInHierarchy(engine::Transform* parent) {
    engine::Object* parentObject = parent ? &parent->object() : nullptr;
    holder_.reset(parentObject);
    for (auto& ref : allObject)
        if (engine::Object* copy = ref.get()) copy->setParent(parentObject);
}

engine::Object* Pool::GetTemplate() const {
    return template_.get();
}

int Pool::GetTotalCount() const {
    return totalObjCount;
}

void Pool::PruneDestroyed() {
    auto dead = [](const engine::Ref<engine::Object>& r) { return !r; };
    available.removeIf(dead);
    allObject.erase(std::remove_if(allObject.begin(), allObject.end(), dead), allObject.end());
    totalObjCount = static_cast<int>(allObject.size());
}
