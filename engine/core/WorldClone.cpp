// Cloning object trees: World::instantiate and the copy it makes through the schema.
#include "engine/core/World.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
using Pairs = std::vector<std::pair<const Component*, Component*>>;

// Original to copy, sorted by original once the tree is built.
struct TreeMap final : CloneContext {
    // Pairs pile up in build order until seal() sorts them. remap() searches by halves, so its
    // answers hold only after seal() and with no add() since.
    std::vector<std::pair<const Handled*, Handled*>> map;
    void add(const Handled* original, Handled* copy) { map.emplace_back(original, copy); }
    // std::less: the order of pointers to unrelated objects is only defined through it.
    void seal() {
        std::sort(map.begin(), map.end(),
                  [](const auto& a, const auto& b) { return std::less<const Handled*>{}(a.first, b.first); });
    }
    // The search stops at the first entry not below the key, so a miss shows up either as the end
    // or as a different key. Both hand back the pointer passed in: a reference leading out of the
    // cloned tree keeps its target, and null stays null.
    Handled* remap(Handled* original) const override {
        auto it = std::lower_bound(map.begin(), map.end(), original, [](const auto& entry, const Handled* key) {
            return std::less<const Handled*>{}(entry.first, key);
        });
        return it == map.end() || it->first != original ? original : it->second;
    }
};

// The lists of the last clone, their room kept for the next (per thread: worlds may step
// side by side); a clone takes them and gives them back.
thread_local std::vector<std::pair<const Handled*, Handled*>> keptMap;
thread_local Pairs keptPairs;
} // namespace

// Works in two passes: the whole tree is built and mapped first, and only then are fields copied,
// since a field may refer to an object further down the tree that has no copy yet. Activation is
// left to the callers.
Object& World::cloneTree(const Object& original, Object* parent, bool asTemplate) {
    TreeMap ctx;
    ctx.map = std::exchange(keptMap, {});
    Pairs pairs = std::exchange(keptPairs, {});

    struct Builder {
        World& world;
        TreeMap& ctx;
        Pairs& pairs;
        bool asTemplate;
        Object& build(const Object& from, Object* parent) {
            Object& copy = world.makeObject(from.name_, parent, asTemplate);
            copy.tag_ = from.tag_;
            copy.layer_ = from.layer_;
            copy.activeSelf_ = from.activeSelf_;
            // Only a copy without a parent is placed here, in the active scene, whichever scene
            // the original belongs to.
            if (!parent) copy.scene_ = world.activeScene_;
            Transform& t = copy.transform();
            t.localPosition_ = from.transform().localPosition_;
            t.localRotation_ = from.transform().localRotation_;
            t.localScale_ = from.transform().localScale_;
            ctx.add(&from, &copy);
            ctx.add(&from.transform(), &t);
            for (const auto& c : from.components_) {
                // The copy already has its transform, filled in above. A component awaiting
                // destruction gets no copy and no map entry, so references to it still point at
                // the original.
                if (c.get() == from.transform_ || c->destroyPending_) continue;
                const TypeInfo& type = c->typeInfo();
                // A type without a factory costs only this component; the rest of the tree is
                // still cloned.
                if (!type.createComponent) {
                    Log::error("Cannot copy component " + type.name + " of " + from.name_);
                    continue;
                }
                std::unique_ptr<Component> made(type.createComponent());
                Component* raw = made.get();
                // Set before attach(), so the behaviour joins the object already in its original
                // on or off state.
                if (type.isBehaviour)
                    static_cast<Behaviour*>(raw)->enabled_ = static_cast<const Behaviour*>(c.get())->enabled_;
                copy.attach(std::move(made), type);
                ctx.add(c.get(), raw);
                pairs.emplace_back(c.get(), raw);
            }
            for (Object* child : from.children_) build(*child, &copy);
            return copy;
        }
    };
    Builder builder{*this, ctx, pairs, asTemplate};
    Object& root = builder.build(original, parent);
    ctx.seal();
    for (auto& [from, to] : pairs) from->typeInfo().schema->copyFields(to, from, ctx);
    // Emptied before being given back: leftover pairs would be copied again by the next clone,
    // while clear() leaves the capacity in place.
    ctx.map.clear();
    pairs.clear();
    keptMap = std::move(ctx.map);
    keptPairs = std::move(pairs);
    return root;
}

// The local pose is copied as it stands and, with no parent, becomes the world pose: an original
// at local (1,0,0) under a plain parent at (5,0,0) yields a copy at world (1,0,0).
Object& World::instantiate(const Object& original) {
    Object& root = cloneTree(original, nullptr, false);
    clearPending(root);
    root.transform().hasChanged = true;
    refreshActivation(root);
    return root;
}

Object& World::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    Object& root = cloneTree(original, parent, false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    clearPending(root);
    // Comes last, so that onCreate and onEnable find the copied fields and the final pose in
    // place.
    refreshActivation(root);
    return root;
}

Object& World::instantiate(const Object& original, Object* parent, bool keepWorldPose) {
    Object& root = cloneTree(original, parent, false);
    // For an original at world (1,0,0) and a plain parent at (10,0,0), the copy lands at (11,0,0)
    // without the flag and stays at (1,0,0) with it. Scale is not adjusted either way.
    if (keepWorldPose && parent) {
        root.transform().setPosition(original.transform().position());
        root.transform().setRotation(original.transform().rotation());
    }
    clearPending(root);
    refreshActivation(root);
    return root;
}

} // namespace engine
