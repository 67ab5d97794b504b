/*
 * Stores each object's pose relative to its parent and derives the world pose from it on demand.
 * World setters convert their value into the parent's space and end in the local setters, which
 * call markChanged: it drops the cached world pose of the whole subtree and tells the pose
 * watchers. World getters go through knowWorldPose, which refills the cache from the parent's
 * pose. Parent links live in Object, so a link cut there without a setter needs forgetWorldPose,
 * or the cache would keep the old pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_COMPONENT(Transform);

void Transform::describe(Schema<Transform>&) {}

// Walks the whole subtree even where the cache is already dropped, since watchers further down
// must hear of this write too. The cache goes before the watchers run, so one that reads this
// transform's world pose gets the new one. Scale writes come through here as well and set
// hasChanged.
void Transform::markChanged() {
    hasChanged = true;
    worldKnown_ = false;
    for (std::size_t i = 0; i < inlineWatcherCount_; ++i) inlineWatchers_[i]->poseChanged(*this);
    for (PoseWatcher* w : moreWatchers_) w->poseChanged(*this);
    for (Object* c : object().children()) c->transform().markChanged();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markChanged();
}

void Transform::setLocalRotation(Quat q) {
    // Kept at unit length, so repeated products such as those in rotate do not drift.
    localRotation_ = glm::normalize(q);
    markChanged();
}

Vec3 Transform::localEulerAngles() const { return engine::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(Vec3 degrees) { setLocalRotation(euler(degrees)); }

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markChanged();
}

Transform* Transform::parent() const {
    Object* p = object().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::forgetWorldPose() {
    worldKnown_ = false;
    for (Object* c : object().children()) c->transform().forgetWorldPose();
}

// Climbs to the nearest ancestor whose world pose is known; each transform on the way keeps its
// own result. Scale is multiplied axis by axis: a parent of (2,1,1) and a child of (3,1,1) give
// (6,1,1), whatever rotation lies between them.
void Transform::knowWorldPose() const {
    if (worldKnown_) return;
    if (const Transform* p = parent()) {
        worldPosition_ = p->transformPoint(localPosition_);
        worldRotation_ = p->rotation() * localRotation_;
        worldScale_ = p->lossyScale() * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldKnown_ = true;
}

Vec3 Transform::position() const {
    knowWorldPose();
    return worldPosition_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    knowWorldPose();
    return worldRotation_;
}

void Transform::setRotation(Quat q) {
    const Transform* p = parent();
    // Solves parent * local = q for the local rotation, so the inverse belongs on the left.
    setLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

Vec3 Transform::eulerAngles() const { return engine::eulerAngles(rotation()); }
void Transform::setEulerAngles(Vec3 degrees) { setRotation(euler(degrees)); }

// Two separate writes: the watchers of the subtree are told twice.
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::lossyScale() const {
    knowWorldPose();
    return worldScale_;
}

Vec3 Transform::right() const { return rotation() * kVec3Right; }
Vec3 Transform::up() const { return rotation() * kVec3Up; }
Vec3 Transform::forward() const { return rotation() * kVec3Forward; }
void Transform::setForward(Vec3 f) { setRotation(lookRotation(f, kVec3Up)); }
void Transform::setUp(Vec3 u) { setRotation(fromToRotation(kVec3Up, u)); }
void Transform::setRight(Vec3 r) { setRotation(fromToRotation(kVec3Right, r)); }

// Self turns delta by the rotation but does not scale it: on an object scaled by 2, a delta of
// length 1 still moves it one world unit.
void Transform::translate(Vec3 delta, Space space) {
    if (space == Space::Self)
        setPosition(position() + transformDirection(delta));
    else
        setPosition(position() + delta);
}

void Transform::translate(Vec3 delta, const Transform& relativeTo) {
    setPosition(position() + relativeTo.transformDirection(delta));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat r = euler(eulerDegrees);
    // A factor on the right turns about the object's own axes, one on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * angleAxis(degrees, axis));
    else
        setRotation(angleAxis(degrees, axis) * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = angleAxis(degrees, axis);
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 direction = target - position();
    // Compares the squared length: a target nearer than 1e-6 units gives no direction, and the
    // rotation stays as it is.
    if (glm::dot(direction, direction) < 1e-12f) return;
    setRotation(lookRotation(direction, worldUp));
}

void Transform::lookAt(const Transform& target, Vec3 worldUp) { lookAt(target.position(), worldUp); }

Vec3 Transform::transformPoint(Vec3 local) const { return position() + rotation() * (lossyScale() * local); }

// Undoes transformPoint in reverse: offset, rotation, then scale. With position (10,0,0), no
// rotation and scale 2, the world point (14,0,0) becomes (2,0,0). An axis with scale 0 yields 0
// rather than a division by zero.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = glm::inverse(rotation()) * (world - position());
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

Vec3 Transform::transformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Transform::inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
Vec3 Transform::transformVector(Vec3 local) const { return rotation() * (lossyScale() * local); }

Vec3 Transform::inverseTransformVector(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = glm::inverse(rotation()) * world;
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

Mat4 Transform::localToWorldMatrix() const { return trs(position(), rotation(), lossyScale()); }
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::addPoseWatcher(PoseWatcher& watcher) {
    const auto inlineEnd = inlineWatchers_.begin() + static_cast<std::ptrdiff_t>(inlineWatcherCount_);
    // A watcher is held once however often it is added, so a single removal is enough.
    if (std::find(inlineWatchers_.begin(), inlineEnd, &watcher) != inlineEnd) return;
    if (std::find(moreWatchers_.begin(), moreWatchers_.end(), &watcher) != moreWatchers_.end()) return;
    if (inlineWatcherCount_ < kInlineWatchers)
        inlineWatchers_[inlineWatcherCount_++] = &watcher;
    else
        moreWatchers_.push_back(&watcher);
}

void Transform::removePoseWatcher(PoseWatcher& watcher) {
    const auto inlineEnd = inlineWatchers_.begin() + static_cast<std::ptrdiff_t>(inlineWatcherCount_);
    const auto at = std::find(inlineWatchers_.begin(), inlineEnd, &watcher);
    if (at == inlineEnd) {
        std::erase(moreWatchers_, &watcher);
        return;
    }
    // The ones after it move up, the first of the list into the inline room: order kept.
    std::copy(at + 1, inlineEnd, at);
    // The list is in use only while the inline room is full. With A, B inline and C, D in the
    // list, removing A leaves B, C inline and D in the list.
    if (moreWatchers_.empty()) {
        inlineWatchers_[--inlineWatcherCount_] = nullptr;
    } else {
        inlineWatchers_[kInlineWatchers - 1] = moreWatchers_.front();
        moreWatchers_.erase(moreWatchers_.begin());
    }
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    object().setParent(parent ? &parent->object() : nullptr, keepWorldPose);
}

std::size_t Transform::childCount() const { return object().childCount(); }

Transform* Transform::child(std::size_t index) const {
    Object* c = object().child(index);
    return c ? &c->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    Object* o = object().find(path);
    return o ? &o->transform() : nullptr;
}

Transform& Transform::root() const { return object().root()->transform(); }

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

} // namespace engine
