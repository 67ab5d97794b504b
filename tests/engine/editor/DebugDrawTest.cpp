/*
 * Checks which debug shapes are collected in a frame, using a component that draws a line through
 * one callback and a sphere through the other. The fixture places such components, picks objects
 * through the selection subsystem, runs frames and then counts what the drawing subsystem holds.
 * Collecting depends on an editor flag set on the World class, so the tests that expect shapes
 * turn it on before anything is drawn.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/editor/Gizmos.h"
#include "engine/editor/Selection.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::DebugDraw;
using engine::Vec3;

// Draws a line from its object always, and a sphere there while selected.
class Marker : public engine::Behaviour, public engine::Gizmos {
public:
    void onDrawGizmos(DebugDraw& draw) override {
        draw.line(transform().position(), transform().position() + Vec3(1, 0, 0), engine::kColorWhite);
    }
    void onDrawGizmosSelected(DebugDraw& draw) override {
        draw.wireSphere(transform().position(), 2.0f, engine::Color(1, 0, 1, 1));
    }
};

class DebugDrawTest : public test::WorldTest {
protected:
    engine::Object& marked(const std::string& name, Vec3 at, engine::Object* parent = nullptr) {
        engine::Object& o = world().createObject(name, parent);
        o.transform().setPosition(at);
        o.addComponent<Marker>();
        return o;
    }
    DebugDraw& aids() { return world().subsystem<DebugDraw>(); }
    engine::Selection& selection() { return world().subsystem<engine::Selection>(); }
    int count(DebugDraw::Shape shape) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& p : aids().primitives()) n += p.shape == shape;
        return n;
    }
};

// Depends on the flag being off when the test starts. The object is selected, so both callbacks
// would have something to draw if the flag did not hold them back.
TEST_F(DebugDrawTest, NothingIsCollectedWithoutTheEditorFlag) {
    marked("A", Vec3(0));
    selection().selectNamed("A");
    aids();
    frame();
    EXPECT_TRUE(aids().primitives().empty());
    aids().line(Vec3(0), Vec3(1), engine::kColorWhite); // also from outside the pass
    EXPECT_TRUE(aids().primitives().empty());
}

TEST_F(DebugDrawTest, EachFrameHoldsThatFramesAidsAndSelectedOnesOnlyForTheSelection) {
    engine::World::setEditor(true);
    engine::Object& a = marked("A", Vec3(1, 2, 3));
    marked("B", Vec3(5, 0, 0));
    aids();
    frames(3);
    // Three frames of two lines would make 6 if earlier frames were kept.
    ASSERT_EQ(aids().primitives().size(), 2u) << "one line per marker, not piled up across frames";
    EXPECT_EQ(count(DebugDraw::Shape::WireSphere), 0);

    selection().select(a);
    frame();
    ASSERT_EQ(count(DebugDraw::Shape::WireSphere), 1);
    for (const auto& p : aids().primitives())
        if (p.shape == DebugDraw::Shape::WireSphere) {
            EXPECT_EQ(p.from, Vec3(1, 2, 3));
            EXPECT_FLOAT_EQ(p.radius, 2.0f);
        }

    // Only B's line is left: A loses both its line and its sphere although it is still selected.
    a.setActive(false); // an inactive object draws nothing, selected or not
    frame();
    EXPECT_EQ(aids().primitives().size(), 1u);
}

TEST_F(DebugDrawTest, SelectingAParentSelectsWhatHangsUnderIt) {
    engine::World::setEditor(true);
    engine::Object& group = world().createObject("Group");
    marked("Child", Vec3(0), &group);
    marked("Other", Vec3(0));
    EXPECT_TRUE(selection().selectNamed("Group"));
    // A name that is not found returns false and leaves the selection alone: the sphere counted
    // below still comes from Group's child.
    EXPECT_FALSE(selection().selectNamed("Nobody"));
    aids();
    frame();
    EXPECT_EQ(count(DebugDraw::Shape::WireSphere), 1);
    EXPECT_EQ(count(DebugDraw::Shape::Line), 2);
}

TEST_F(DebugDrawTest, ARayRunsAlongItsDirection) {
    engine::World::setEditor(true);
    // The second argument is an offset, not an end point: (1, 0, 0) + (0, 0, 2) ends at (1, 0, 2).
    // No frame is run, so the shape is recorded by the call itself.
    aids().ray(Vec3(1, 0, 0), Vec3(0, 0, 2), engine::kColorWhite);
    ASSERT_EQ(aids().primitives().size(), 1u);
    EXPECT_EQ(aids().primitives()[0].to, Vec3(1, 0, 2));
}

} // namespace

ENGINE_COMPONENT(Marker);
