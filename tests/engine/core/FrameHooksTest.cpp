#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/OrderedSet.h"
#include "engine/core/TypeOf.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::frameHooksOf;
using engine::kAllFrameHooks;
using engine::kHookFixedUpdate;
using engine::kHookLateUpdate;
using engine::kHookUpdate;

// ---------------------------------------------------------------- which hooks a type has

class NoHooks : public engine::Behaviour {
protected:
    void onStart() override {}
};
class Updates : public engine::Behaviour {
protected:
    void onUpdate() override {}
};
class UpdatesByBase : public Updates {
public:
    void onFixedUpdate() override {}
};
class LateInPrivate : public engine::Behaviour {
    void onLateUpdate() override {}
};
class Sealed final : public engine::Behaviour {};

static_assert(frameHooksOf<NoHooks>() == 0);
static_assert(frameHooksOf<Updates>() == kHookUpdate);
static_assert(frameHooksOf<UpdatesByBase>() == (kHookUpdate | kHookFixedUpdate));
// What cannot be seen from outside counts as there: the walk only costs a call too many.
static_assert((frameHooksOf<LateInPrivate>() & kHookLateUpdate) != 0);
static_assert(frameHooksOf<Sealed>() == kAllFrameHooks);

// ---------------------------------------------------------------- the ordered set

TEST(OrderedSetWalk, VisitsMembersInSerialOrderAsTheyAreWhenReached) {
    struct Item {
        int id;
    };
    std::vector<Item> items{{0}, {1}, {2}, {3}, {4}};
    engine::OrderedSet<Item> set;
    for (int i : {3, 1, 4, 0}) set.insert(items[i], static_cast<std::uint64_t>(i));
    std::vector<int> seen;
    set.forEach([&](Item& item) {
        seen.push_back(item.id);
        if (item.id == 0) set.erase(1); // leaves ahead of the walk: skipped
        if (item.id == 3) {
            set.insert(items[2], 2); // joins behind the walk: next walk
            set.erase(4);            // leaves and joins again ahead: visited
            set.insert(items[4], 4);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 4}));
    seen.clear();
    set.forEach([&](Item& item) { seen.push_back(item.id); }, 4);
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 3})); // below serial 4 only
    EXPECT_EQ(set.size(), 4u);
    EXPECT_FALSE(set.contains(1));
}

// ---------------------------------------------------------------- the world's walks

std::vector<std::string>* journal = nullptr;

// Notes its updates; on its first update it may switch another behaviour on or off.
class Switcher : public engine::Behaviour {
public:
    std::string label;
    Switcher* target = nullptr;
    bool targetOn = true;

protected:
    void onUpdate() override {
        journal->push_back(label);
        if (target) target->setEnabled(targetOn);
        target = nullptr;
    }
};
ENGINE_COMPONENT(Switcher);

class WorldWalks : public test::WorldTest {
protected:
    WorldWalks() { journal = &events; }
    ~WorldWalks() override { journal = nullptr; }
    Switcher& make(const char* label) {
        auto& s = world().createObject(label).addComponent<Switcher>();
        s.label = label;
        return s;
    }
    std::vector<std::string> events;
};

TEST_F(WorldWalks, SwitchingOnLaterInOrderRunsThisFrameAndEarlierFromTheNext) {
    Switcher& a = make("a");
    Switcher& b = make("b");
    Switcher& c = make("c");
    frame();
    events.clear();
    a.setEnabled(false);
    c.setEnabled(false);
    b.target = &c; // later than b: its update comes in the same walk
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"b", "c"}));
    events.clear();
    c.target = &a; // earlier than c: from the next frame on
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"b", "c"}));
    events.clear();
    frame();
    // a keeps its creation place although it came back last.
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(WorldWalks, SwitchingOffAheadOfTheWalkSkipsThisFrame) {
    Switcher& a = make("a");
    Switcher& b = make("b");
    frame();
    events.clear();
    a.target = &b;
    a.targetOn = false;
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"a"}));
    b.setEnabled(true);
    events.clear();
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
}

} // namespace
