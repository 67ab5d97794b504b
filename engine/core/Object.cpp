/*
 * Keeps an object's place in the parent-child tree, its components and its active and layer state,
 * and delivers messages by name. The world is told of new components, and of layer and activation
 * changes unless the object is a template; activation also waits while it is pending. The three
 * send methods all go through deliver and differ in which objects they visit.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

Object::Object(World& world, std::string name, bool isTemplate)
    : world_(&world), name_(std::move(name)), template_(isTemplate) {}

Object::~Object() = default;

void Object::setLayer(int layer) {
    // Clamped before the comparison, so 40 on an object already on layer 31 changes nothing.
    layer = std::clamp(layer, 0, kLayerCount - 1);
    if (layer == layer_) return;
    layer_ = layer;
    // Physics files colliders by layer.
    if (!template_) world_->layerChanged(*this);
}

std::string Object::textForm() const { return name_ + " (Object)"; }

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!template_ && !pending_) world_->refreshActivation(*this);
}

bool Object::setParent(Object* parent, bool keepWorldPose) {
    if (parent == parent_) return true;
    // Meeting this object on the way up means the new parent is the object itself or one of its
    // descendants. Linking them would close a loop in which walks up the parents, such as root,
    // never end.
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return false;
    // The world pose is read while the old parent still applies; once relinked, it could no longer
    // be recovered. This needs transform_, so a Transform has to be attached first.
    Vec3 position = transform_->position();
    Quat rotation = transform_->rotation();
    Vec3 scale = transform_->lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        transform_->setPosition(position);
        transform_->setRotation(rotation);
        Vec3 parentScale = parent_ ? parent_->transform_->lossyScale() : Vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 gives a local 3. A parent axis of 0 leaves
        // the value undivided.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_->setLocalScale(
            {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y), safeDiv(scale.z, parentScale.z)});
    } else {
        // The whole subtree's world pose moved with the new parent.
        transform_->markChanged();
    }
    if (!template_ && !pending_) world_->refreshActivation(*this);
    return true;
}

// Descends one name per round, so "a/b" looks for b among the children of a. The first child with
// a matching name is taken, with no return to a later sibling of the same name. An empty path
// gives this object itself.
Object* Object::find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        for (Object* c : current->children_)
            if (c->name_ == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Object*>(current);
}

int Object::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Component* Object::addComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::find(typeName);
    if (!info || !info->createComponent) {
        Log::error("There is no component type named " + std::string(typeName));
        return nullptr;
    }
    std::unique_ptr<Component> component(info->createComponent());
    // Taken before the move, which leaves component null.
    Component* raw = component.get();
    attach(std::move(component), *info);
    return raw;
}

// Owner and type are set, and the component stored, before the world hears of it, so registration
// sees it complete. A Transform is also remembered in transform_, which setParent uses directly.
void Object::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    component->object_ = this;
    component->type_ = &type;
    component->typeIndex_ = type.index;
    Component* raw = component.get();
    if (auto* t = dynamic_cast<Transform*>(raw)) transform_ = t;
    components_.push_back(std::move(component));
    world_->registerComponent(*this, *raw);
}

Component* Object::getComponent(std::string_view typeName) const {
    // A component marked for destruction may still be in the list, but is no longer found.
    for (const auto& c : components_)
        if (!c->destroyPending_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

bool Object::deliver(std::string_view method, const MessageArg& arg) {
    // An inactive object counts as no receiver, so with RequireReceiver a message sent to it alone
    // is reported.
    if (!activeInHierarchy_) return false;
    bool received = false;
    // Components may be added by a handler; walk by index over the ones present now.
    std::size_t count = components_.size();
    // The second bound covers a list that got shorter while a handler ran.
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (const MessageEntry* m = c->typeInfo().schema->findMessage(method)) {
            received = true;
            m->call(c, arg);
        }
    }
    return received;
}

namespace {
void reportNoReceiver(std::string_view method, const Object& object) {
    Log::error("SendMessage " + std::string(method) + " has no receiver on " + object.name() + "!");
}
} // namespace

bool Object::sendMessage(std::string_view method, const MessageArg& arg, SendMode mode) {
    Handle self = handle();
    bool received = deliver(method, arg);
    if (!received && mode == SendMode::RequireReceiver && HandleTable::alive(self)) reportNoReceiver(method, *this);
    return received;
}

bool Object::sendMessageUpwards(std::string_view method, const MessageArg& arg, SendMode mode) {
    bool received = false;
    // deliver stands left of the ||, so every ancestor is tried even after one has received the
    // message; the other way round, the walk would deliver to none after the first receiver.
    for (Object* o = this; o; o = o->parent_) received = o->deliver(method, arg) || received;
    if (!received && mode == SendMode::RequireReceiver) reportNoReceiver(method, *this);
    return received;
}

bool Object::broadcastMessage(std::string_view method, const MessageArg& arg, SendMode mode) {
    // The list grows while it is walked, level by level: A with children B and C, and D under B,
    // gives A, B, C, D. It is complete before any handler runs, so reparenting in a handler
    // doesn't alter who is visited.
    std::vector<Object*> tree{this};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (Object* c : tree[i]->children_) tree.push_back(c);
    bool received = false;
    for (Object* o : tree) received = o->deliver(method, arg) || received;
    if (!received && mode == SendMode::RequireReceiver) reportNoReceiver(method, *this);
    return received;
}

} // namespace engine
