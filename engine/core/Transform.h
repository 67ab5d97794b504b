#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PoseWatcher.h"
#include "engine/math/Math.h"

namespace engine {

enum class Space { Self,
                   World };

// The pose of an object: position, rotation and scale relative to its parent, and the
// world pose derived from the chain of parents. Every write of position or rotation
// (of this pose or of a parent's) sets `hasChanged`, which code clears itself.
class Transform final : public Component {
public:
    // Local pose.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // World pose.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;

    Vec3 right() const;
    Vec3 up() const;
    Vec3 forward() const;
    void setForward(Vec3 forward);
    void setUp(Vec3 up);
    void setRight(Vec3 right);

    // Movement.
    void translate(Vec3 delta, Space space = Space::Self);
    void translate(Vec3 delta, const Transform& relativeTo);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = kVec3Up);
    void lookAt(const Transform& target, Vec3 worldUp = kVec3Up);

    // Conversions between this pose's local space and world space.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const; // rotation only
    Vec3 inverseTransformDirection(Vec3 world) const;
    Vec3 transformVector(Vec3 local) const; // rotation and scale
    Vec3 inverseTransformVector(Vec3 world) const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    bool hasChanged = false;

    // Hierarchy, through the object.
    Transform* parent() const;
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const;
    Transform* child(std::size_t index) const;
    Transform* find(std::string_view path) const;
    Transform& root() const;
    bool isChildOf(const Transform& other) const;

    static void describe(Schema<Transform>& s);

    // Engine caches of world poses register here (see PoseWatcher); clones start unwatched.
    void addPoseWatcher(PoseWatcher& watcher);
    void removePoseWatcher(PoseWatcher& watcher);

private:
    friend class World;
    friend class Object;
    void markChanged();
    // Forgets the world pose of this subtree without telling anyone: for a parent link cut
    // behind the setters' backs.
    void forgetWorldPose();
    // Works out the world pose from the parent's when it is not known.
    void knowWorldPose() const;

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    // The world pose, the same arithmetic from the parent's, kept until a write to this pose
    // or a parent's: reading it walked every parent on each call.
    mutable Vec3 worldPosition_{0.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable bool worldKnown_ = false;
    // The watchers in the order they came. A transform has a renderer's and the physics'
    // at most, as a rule: those are held inline, so that watching (often on a copy's first
    // switch-on, in the middle of play) takes nothing from the heap; more go to the list.
    static constexpr std::size_t kInlineWatchers = 2;
    std::array<PoseWatcher*, kInlineWatchers> inlineWatchers_{};
    std::size_t inlineWatcherCount_ = 0;
    std::vector<PoseWatcher*> moreWatchers_;
};

} // namespace engine
