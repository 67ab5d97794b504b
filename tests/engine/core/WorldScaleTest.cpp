// A world of many objects loads, runs and is torn down in time linear in its objects.
// The size is the check: at 40,000 objects a search per destroyed object takes minutes,
// far past the suite's timeout, while the linear path takes seconds even under the
// sanitizers.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "tests/support/WorldTest.h"

namespace {

int updates = 0;
int destroyed = 0;

class Crowd : public engine::Behaviour {
protected:
    void onUpdate() override { ++updates; }
    void onDestroy() override { ++destroyed; }
};
ENGINE_COMPONENT(Crowd);

class WorldScale : public test::WorldTest {
protected:
    WorldScale() { updates = destroyed = 0; }
};

TEST_F(WorldScale, FortyThousandObjectsLoadRunAFrameAndGoAway) {
    constexpr int kPairs = 20000;
    // Built as a loader builds a scene: every object first, then their lifecycles.
    world().beginBatch();
    for (int i = 0; i < kPairs; ++i) {
        engine::Object& parent = world().createObject("p");
        parent.addComponent<Crowd>();
        world().createObject("c", &parent).addComponent<Crowd>();
    }
    world().endBatch();
    EXPECT_EQ(world().objects().size(), static_cast<std::size_t>(2 * kPairs));
    frame();
    EXPECT_EQ(updates, 2 * kPairs);
    world().unloadScene(world().activeScene());
    EXPECT_EQ(destroyed, 2 * kPairs);
    EXPECT_TRUE(world().objects().empty());
}

} // namespace
