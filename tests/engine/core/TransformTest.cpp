// A transform's world pose after changes anywhere above it, read before and after each change
// (the world pose is kept between writes).
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

// The world pose built from the local poses up the chain, with matrices: another way there.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Walks from the object up to the root, whose parent is null, folding in one local pose per step.
// It reads local values only, so a stale world pose cannot leak into the expected result.
Pose fromLocals(const Object& o) {
    engine::Mat4 m(1.0f);
    Quat rotation = engine::kQuatIdentity;
    Vec3 scale(1.0f);
    for (const Object* at = &o; at; at = at->parent()) {
        const engine::Transform& t = at->transform();
        // The parent goes on the left because the walk runs upwards: from the leaf this gives top
        // * middle * leaf. The rotations below need the same order; the scales multiply per
        // component, where order does not matter.
        m = engine::trs(t.localPosition(), t.localRotation(), t.localScale()) * m;
        rotation = t.localRotation() * rotation;
        scale = t.localScale() * scale;
    }
    return {Vec3(m[3]), rotation, scale};
}

class TransformPose : public test::WorldTest {};

TEST_F(TransformPose, AKeptWorldPoseFollowsEveryChangeAboveIt) {
    struct Case {
        const char* label;
        std::function<void(Object& top, Object& middle, Object& leaf, Object& other)> change;
    };
    const Case cases[] = {
        {"top moved", [](Object& top, Object&, Object&, Object&) { top.transform().setPosition({4, -1, 2}); }},
        {"top turned",
         [](Object& top, Object&, Object&, Object&) { top.transform().setRotation(engine::euler(10.0f, 20.0f, 30.0f)); }},
        {"top scaled", [](Object& top, Object&, Object&, Object&) { top.transform().setLocalScale({3, 1, 0.5f}); }},
        {"middle moved", [](Object&, Object& middle, Object&, Object&) { middle.transform().setLocalPosition({0, 2, 0}); }},
        {"leaf turned", [](Object&, Object&, Object& leaf, Object&) { leaf.transform().setLocalEulerAngles({0, 0, 45}); }},
        {"middle under another, pose kept", [](Object&, Object& middle, Object&, Object& other) { middle.setParent(&other, true); }},
        {"middle under another, pose not kept",
         [](Object&, Object& middle, Object&, Object& other) { middle.setParent(&other, false); }},
        {"middle on its own", [](Object&, Object& middle, Object&, Object&) { middle.setParent(nullptr, false); }},
        {"the new parent moved",
         [](Object&, Object& middle, Object&, Object& other) {
             // The read between the two writes matters: it asks for the middle's world pose under
             // the new parent, so the move that follows has to make a known pose stale. Without it
             // the case would test only a first read after setParent.
             middle.setParent(&other, false);
             (void)middle.transform().position();
             other.transform().setPosition({-3, 0, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case builds its own objects, so the next one does not start from changed poses. In
        // top's space the leaf sits at (1, 0, 1), which top's scale makes (2, 0, 2) before it is
        // turned and moved. Uneven scale comes only with "top scaled", where nothing below top is
        // given a rotation, so scales multiplied per component agree with the matrices.
        Object& top = world().createObject("top");
        top.transform().setPosition({1, 0, 0});
        top.transform().setRotation(engine::euler(0.0f, 90.0f, 0.0f));
        top.transform().setLocalScale(Vec3(2.0f));
        Object& middle = world().createObject("middle", &top);
        middle.transform().setLocalPosition({0, 0, 1});
        Object& leaf = world().createObject("leaf", &middle);
        leaf.transform().setLocalPosition({1, 0, 0});
        Object& other = world().createObject("other");
        other.transform().setPosition({0, 5, 0});
        other.transform().setRotation(engine::euler(0.0f, 0.0f, 90.0f));

        for (Object* o : {&top, &middle, &leaf}) (void)o->transform().position(); // known from here
        const Pose before = fromLocals(leaf);
        EXPECT_TRUE(engine::test::near(leaf.transform().position(), before.position, 1e-4f));
        c.change(top, middle, leaf, other);
        // Worked out again through whatever parent the middle has by now; the check is that both
        // ways agree, not that the pose stayed the same.
        const Pose after = fromLocals(leaf);
        EXPECT_TRUE(engine::test::near(leaf.transform().position(), after.position, 1e-4f));
        EXPECT_TRUE(engine::test::sameRotation(leaf.transform().rotation(), after.rotation));
        EXPECT_TRUE(engine::test::near(leaf.transform().lossyScale(), after.scale, 1e-5f));
        // A point is scaled, then turned, then moved: with a scale of 2 the point (0, 1, 0)
        // becomes (0, 2, 0) before the rotation.
        EXPECT_TRUE(engine::test::near(leaf.transform().transformPoint({0, 1, 0}), Vec3(after.position) + after.rotation * (after.scale * Vec3(0, 1, 0)),
                                       1e-4f));
        world().destroyImmediate(top);
        world().destroyImmediate(other);
    }
}

} // namespace
