#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HandleTable.h"
#include "engine/core/MessageArg.h"

namespace engine {

class Behaviour;
class Scene;
class Transform;
class World;

// A scene object: name, tag, layer, activation, a place in the hierarchy and an
// ordered list of components, the Transform always first. Objects are made and
// destroyed through the World; templates are objects that never run.
class Object final : public Handled {
public:
    ~Object() override;

    // Identity and labels.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // The diagnostic text form: name + " (Object)".
    std::string textForm() const;

    // Activation. Active in hierarchy = active self and every ancestor active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isTemplate() const { return template_; }
    bool isDestroyPending() const { return destroyPending_; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // Moves under a new parent (or to the root with nullptr), keeping the world pose
    // unless told otherwise. Refused (false) if it would make a cycle.
    bool setParent(Object* parent, bool keepWorldPose = true);
    // A descendant by name, or by a path of names separated by '/'.
    Object* find(std::string_view path) const;
    int siblingIndex() const;
    Object* root();

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    World& world() const { return *world_; }

    // Components.
    template <typename T>
    T& addComponent();
    // Adds a registered type by its scene name; nullptr (and an error line) if unknown.
    Component* addComponent(std::string_view typeName);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T>
    T* getComponent() const;
    template <typename T>
    std::vector<T*> getComponents() const;
    Component* getComponent(std::string_view typeName) const;
    // Self first, then each parent upwards; inactive objects count only if asked.
    template <typename T>
    T* getComponentInParent(bool includeInactive = false) const;
    // Self first, then the subtree depth first.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // The same into a caller's list (cleared first), so hot paths can reuse it.
    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    // Messages by name: every component of this active object that declares the name,
    // in component order, enabled or not. Returns whether anyone received it.
    bool sendMessage(std::string_view method, const MessageArg& arg = {},
                     SendMode mode = SendMode::RequireReceiver);
    bool sendMessage(std::string_view method, SendMode mode) { return sendMessage(method, {}, mode); }
    // This object, then each parent.
    bool sendMessageUpwards(std::string_view method, const MessageArg& arg = {},
                            SendMode mode = SendMode::RequireReceiver);
    // This object and every active descendant.
    bool broadcastMessage(std::string_view method, const MessageArg& arg = {},
                          SendMode mode = SendMode::RequireReceiver);

private:
    friend class World;
    Object(World& world, std::string name, bool isTemplate);
    bool deliver(std::string_view method, const MessageArg& arg);
    void attach(std::unique_ptr<Component> component, const TypeInfo& type);
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;

    World* world_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // cached; the world keeps it in step
    bool template_ = false;
    bool pending_ = false;         // built but its lifecycle has not run yet (load, clone)
    std::size_t storageIndex_ = 0; // places in the world's lists, so destruction is no search
    std::size_t listIndex_ = 0;
    bool destroyPending_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
};

} // namespace engine

#include "engine/core/Object.inl"
