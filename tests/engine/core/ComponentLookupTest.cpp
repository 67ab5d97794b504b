// Components found by type: by their own type or any base, skipped once their destruction
// is under way, and the same answers for every object of a type.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "tests/support/WorldTest.h"

namespace {

// Shape, Round and Ball form one chain under Behaviour, so a Ball answers to four types. Other
// hangs on Behaviour alone and must not turn up in searches for a Shape.
class Shape : public engine::Behaviour {};
class Round : public Shape {};
class Ball final : public Round {};
class Other : public engine::Behaviour {};
// An interface beside the component hierarchy.
class Scored {
public:
    virtual ~Scored() = default;
    virtual int score() const = 0;
};
// Scored is the second base, so its part of the object lies at a different address from the
// Behaviour part. A lookup by Scored has to adjust the pointer, not just reinterpret it.
class Target : public engine::Behaviour, public Scored {
public:
    int score() const override { return 7; }
};
ENGINE_COMPONENT(Shape);
ENGINE_COMPONENT(Round);
ENGINE_COMPONENT(Ball);
ENGINE_COMPONENT(Other);
ENGINE_COMPONENT(Target);

using ComponentLookup = test::WorldTest;

TEST_F(ComponentLookup, FindsByOwnTypeAndEveryBaseAndMissesTheRest) {
    // Asked in both orders on fresh objects, so no earlier answer decides.
    for (int round = 0; round < 2; ++round) {
        engine::Object& o = world().createObject("o");
        Other& other = o.addComponent<Other>();
        Ball& ball = o.addComponent<Ball>();
        Target& target = o.addComponent<Target>();
        EXPECT_EQ(o.getComponent<Ball>(), &ball);
        EXPECT_EQ(o.getComponent<Round>(), &ball);
        EXPECT_EQ(o.getComponent<Shape>(), &ball);
        EXPECT_EQ(o.getComponent<Other>(), &other);
        EXPECT_EQ(o.getComponent<engine::Behaviour>(), &other); // the first in component order
        EXPECT_EQ(o.getComponent<const Shape>(), &ball);
        ASSERT_NE(o.getComponent<Scored>(), nullptr);
        EXPECT_EQ(o.getComponent<Scored>()->score(), 7);
        EXPECT_EQ(o.getComponent<Scored>(), static_cast<Scored*>(&target));
        EXPECT_EQ(o.getComponents<Shape>(), (std::vector<Shape*>{&ball}));
        // Other, Ball and Target; the object's Transform is not counted as a Behaviour.
        EXPECT_EQ(o.getComponents<engine::Behaviour>().size(), 3u);

        engine::Object& plain = world().createObject("plain");
        // A Round is found by its base Shape but never as the derived Ball.
        plain.addComponent<Round>();
        EXPECT_EQ(plain.getComponent<Ball>(), nullptr);
        EXPECT_NE(plain.getComponent<Shape>(), nullptr);
        EXPECT_EQ(plain.getComponent<Scored>(), nullptr);
        EXPECT_EQ(plain.getComponent<engine::Transform>(), &plain.transform());
    }
}

TEST_F(ComponentLookup, SkipsAComponentBeingDestroyedAndFindsOverTheWorld) {
    engine::Object& a = world().createObject("a");
    Ball& first = a.addComponent<Ball>();
    Round& second = a.addComponent<Round>();
    // The Ball came first in component order, so the Shape lookup below would return it if it were
    // not skipped.
    world().destroy(first);
    frame();
    EXPECT_EQ(a.getComponent<Shape>(), &second);
    engine::Object& b = world().createObject("b");
    Ball& third = b.addComponent<Ball>();
    // The Round on the first object is no Ball, which leaves the new one as the only match.
    EXPECT_EQ(world().findObjectOfType<Ball>(), &third);
    // Results follow creation order across objects: the Round left on the first, then the Ball on
    // the second.
    EXPECT_EQ(world().findObjectsOfType<Shape>(), (std::vector<Shape*>{&second, &third}));
}

} // namespace
