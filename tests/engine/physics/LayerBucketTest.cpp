// The grid files colliders by their object's layer: a layer change must move the collider at
// once, for queries and for contacts, also when it happens between two queries of one frame.
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::LayerMask;
using engine::Vec3;

class PhysicsLayers : public test::PhysicsTest {};

TEST_F(PhysicsLayers, AQueryFollowsALayerChangeAtOnce) {
    auto& ball = sphere("ball", {0, 0, 0}, 1.0f, 3);
    sphere("other", {0, 0, 0}, 1.0f, 4);
    steps(1);
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 0.5f, LayerMask::of({3}))), (std::vector<std::string>{"ball"}));
    ball.object().setLayer(5);
    EXPECT_TRUE(physics().overlapSphere({0, 0, 0}, 0.5f, LayerMask::of({3})).empty());
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 0.5f, LayerMask::of({5}))), (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(physics().checkSphere({0, 0, 0}, 0.5f, LayerMask::of({5})));
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({-5, 0, 0}, {1, 0, 0}, hit, 10.0f, LayerMask::of({5})));
    EXPECT_EQ(hit.collider, &ball);
    EXPECT_FALSE(physics().sphereCast({-5, 0, 0}, 0.1f, {1, 0, 0}, hit, 10.0f, LayerMask::of({3})));
    // Back, and out of range: the layer is clamped, so it lands on 31.
    ball.object().setLayer(99);
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 0.5f, LayerMask::of({31}))), (std::vector<std::string>{"ball"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 0.5f)), (std::vector<std::string>{"ball", "other"}));
}

TEST_F(PhysicsLayers, ContactsFollowALayerChangeAndTheLayerMatrix) {
    auto& wall = box("wall", {0, 0, 0}, {2, 2, 2}, 1);
    engine::Object& mover = object("mover", {0.5f, 0, 0}, 2);
    mover.addComponent<engine::SphereCollider>().setRadius(0.5f);
    body(mover);
    physics().ignoreLayerCollision(1, 2);
    steps(1);
    EXPECT_FLOAT_EQ(mover.transform().position().x, 0.5f) << "layers 1 and 2 never touch";
    wall.object().setLayer(3);
    steps(1);
    EXPECT_NEAR(mover.transform().position().x, 1.5f, 1e-4f) << "pushed out of the wall once it moved to layer 3";
}

} // namespace
