// Cloning object trees: World::instantiate and the copy it makes through the schema.
#include "engine/core/World.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
struct TreeMap final : CloneContext {
    std::unordered_map<const Handled*, Handled*> map;
    Handled* remap(Handled* original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};
} // namespace

Object& World::cloneTree(const Object& original, Object* parent, bool asTemplate) {
    TreeMap ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::vector<Object*> made;

    struct Builder {
        World& world;
        TreeMap& ctx;
        std::vector<std::pair<const Component*, Component*>>& pairs;
        std::vector<Object*>& made;
        bool asTemplate;
        Object& build(const Object& from, Object* parent) {
            Object& copy = world.makeObject(from.name_, parent, asTemplate);
            made.push_back(&copy);
            copy.tag_ = from.tag_;
            copy.layer_ = from.layer_;
            copy.activeSelf_ = from.activeSelf_;
            if (!parent) copy.scene_ = world.activeScene_;
            Transform& t = copy.transform();
            t.localPosition_ = from.transform().localPosition_;
            t.localRotation_ = from.transform().localRotation_;
            t.localScale_ = from.transform().localScale_;
            ctx.map[&from] = &copy;
            ctx.map[&from.transform()] = &t;
            for (const auto& c : from.components_) {
                if (c.get() == from.transform_ || c->destroyPending_) continue;
                const TypeInfo& type = c->typeInfo();
                if (!type.createComponent) {
                    Log::error("Cannot copy component " + type.name + " of " + from.name_);
                    continue;
                }
                std::unique_ptr<Component> made(type.createComponent());
                Component* raw = made.get();
                if (type.isBehaviour)
                    static_cast<Behaviour*>(raw)->enabled_ = static_cast<const Behaviour*>(c.get())->enabled_;
                copy.attach(std::move(made), type);
                ctx.map[c.get()] = raw;
                pairs.emplace_back(c.get(), raw);
            }
            for (Object* child : from.children_) build(*child, &copy);
            return copy;
        }
    };
    Builder builder{*this, ctx, pairs, made, asTemplate};
    Object& root = builder.build(original, parent);
    for (auto& [from, to] : pairs) from->typeInfo().schema->copyFields(to, from, ctx);
    return root;
}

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
    refreshActivation(root);
    return root;
}

Object& World::instantiate(const Object& original, Object* parent, bool keepWorldPose) {
    Object& root = cloneTree(original, parent, false);
    if (keepWorldPose && parent) {
        root.transform().setPosition(original.transform().position());
        root.transform().setRotation(original.transform().rotation());
    }
    clearPending(root);
    refreshActivation(root);
    return root;
}

} // namespace engine
