// Trigger entries: which pairs count, who is told, once per contact, and again after separation.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TypeOf.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Vec3;
using Events = std::vector<std::string>;

// Points at the event list of the fixture that is alive and is null otherwise, so a Toucher can
// write without knowing which test it runs in. Toucher checks it before each write.
Events* journal = nullptr;

// Writes "own object<-other collider's object" for every entry it is told of.
class Toucher : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override {
        // The line is written before onEnter runs. A handler may destroy the other object or
        // switch off its own, so the names have to be read while both still exist.
        if (journal) journal->push_back(object().name() + "<-" + other.object().name());
        if (onEnter) onEnter(other);
    }
    std::function<void(engine::Collider&)> onEnter;
};
ENGINE_COMPONENT(Toucher);

class PhysicsTrigger : public test::PhysicsTest {
protected:
    // Each test gets a fresh fixture, so the journal moves to that fixture's own list before the
    // test body creates its first object.
    PhysicsTrigger() { journal = &events; }
    // This body runs before the events member is destroyed and before the base class is torn down.
    // An entry told during that teardown finds a null journal, not a dead list.
    ~PhysicsTrigger() override { journal = nullptr; }

    // Hands over the entries since the last call and leaves the list empty, so each check sees
    // just its own steps. Called without using the result, it throws old entries away.
    Events take() { return std::exchange(events, {}); }
    Toucher& listen(engine::Object& o) { return o.addComponent<Toucher>(); }
    // A kinematic trigger sphere that moves by pose, the usual bullet.
    engine::SphereCollider& bullet(const std::string& name, Vec3 at) {
        auto& c = sphere(name, at, 0.5f, 0, true);
        body(c.object(), true);
        listen(c.object());
        return c;
    }
    // A solid box without a body: it can be entered by a bullet, which brings both the trigger and
    // the body that a reported pair needs.
    engine::BoxCollider& target(const std::string& name, Vec3 at) {
        auto& c = box(name, at);
        listen(c.object());
        return c;
    }

    Events events;
};

TEST_F(PhysicsTrigger, EntryIsReportedOnceToBothSidesAndAgainAfterSeparation) {
    auto& shot = bullet("shot", {-3, 0, 0});
    target("wall", {0, 0, 0});
    // Steps taken while the two are apart, so the first contact comes from the move and not from
    // creation.
    steps(3);
    EXPECT_TRUE(take().empty());
    // The sphere has radius 0.5, so from x = -0.8 it reaches to x = -0.3, inside the wall.
    shot.transform().setPosition({-0.8f, 0, 0});
    EXPECT_TRUE(take().empty()); // reported after the next physics step, not at the pose write
    steps(1);
    EXPECT_EQ(take(), (Events{"shot<-wall", "wall<-shot"}));
    // Moving deeper while still touching is the same contact, so ten steps add nothing.
    shot.transform().setPosition({0, 0, 0});
    steps(10);
    EXPECT_TRUE(take().empty());
    // Leaving writes nothing, but the steps at this distance matter: they let physics see the
    // separation. Without them the next move would go from overlap to overlap and count as one
    // lasting contact.
    shot.transform().setPosition({3, 0, 0});
    steps(2);
    EXPECT_TRUE(take().empty());
    shot.transform().setPosition({0.5f, 0, 0});
    steps(1);
    EXPECT_EQ(take(), (Events{"shot<-wall", "wall<-shot"}));
}

// The table boils down to two conditions that must both hold: at least one side is a trigger, and
// at least one side has a body. Which side brings which makes no difference, and two triggers
// count as well.
TEST_F(PhysicsTrigger, PairRules) {
    enum Body { None,
                Dynamic,
                Kinematic };
    struct Side {
        bool trigger;
        Body body;
    };
    struct Case {
        const char* label;
        Side a, b;
        bool reported;
    };
    const Case cases[] = {
        {"static trigger, static solid", {true, None}, {false, None}, false},
        {"static trigger, static trigger", {true, None}, {true, None}, false},
        {"kinematic trigger, static solid", {true, Kinematic}, {false, None}, true},
        {"static trigger, dynamic solid", {true, None}, {false, Dynamic}, true},
        {"static solid, kinematic trigger", {false, None}, {true, Kinematic}, true},
        {"trigger pair, one with a body", {true, None}, {true, Kinematic}, true},
        {"trigger pair, both with bodies", {true, Dynamic}, {true, Kinematic}, true},
        {"solid pair with bodies", {false, Dynamic}, {false, Kinematic}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Builds one side of the pair. The spheres have radius 0.5 and stand 0.6 apart, so they
        // overlap by 0.4 from the start and the first step decides.
        auto make = [&](const char* name, Side s, float x) {
            auto& col = sphere(name, {x, 0, 0}, 0.5f, 0, s.trigger);
            if (s.body != None) body(col.object(), s.body == Kinematic);
            listen(col.object());
            return &col.object();
        };
        // The order of these two calls fixes the expected order of lines: a exists first, so a is
        // told first.
        engine::Object* a = make("a", c.a, 0.0f);
        engine::Object* b = make("b", c.b, 0.6f);
        steps(2);
        EXPECT_EQ(take(), c.reported ? (Events{"a<-b", "b<-a"}) : Events{});
        // Both objects go, then one step runs and its entries are dropped, so the next case can
        // reuse the names and starts with an empty list.
        world().destroyImmediate(*a);
        world().destroyImmediate(*b);
        steps(1);
        take();
    }
}

// The ship's trigger and the wing's box overlap, and there is a body, so the pair would pass the
// rules above. It stays silent because the wing has no body of its own and its collider belongs to
// the ship's body.
TEST_F(PhysicsTrigger, CollidersOfOneBodyDoNotTouchEachOther) {
    engine::Object& ship = object("ship");
    body(ship, true);
    listen(ship);
    ship.addComponent<engine::SphereCollider>().isTrigger = true;
    engine::Object& wing = object("wing", {0.3f, 0, 0}, 0, &ship);
    wing.addComponent<engine::BoxCollider>();
    steps(3);
    EXPECT_TRUE(take().empty());
}

// The collider sits on the hull and the body on its parent. Both objects hear of the mine, the
// collider's own object first, while the mine is given the hull's collider and so writes
// "mine<-hull" once, not a second line for the ship.
TEST_F(PhysicsTrigger, ChildColliderTellsItsObjectAndTheBodysObject) {
    engine::Object& ship = object("ship", {-5, 0, 0});
    body(ship, true);
    listen(ship);
    engine::Object& hull = object("hull", {0, 0, 0}, 0, &ship);
    hull.addComponent<engine::SphereCollider>().isTrigger = true;
    listen(hull);
    target("mine", {0, 0, 0});
    steps(1);
    ship.transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(take(), (Events{"hull<-mine", "ship<-mine", "mine<-hull"}));
}

// What is disabled here is the listening Toucher, not the collider, so the contact itself is
// untouched and both calls still arrive.
TEST_F(PhysicsTrigger, DisabledBehavioursAreToldToo) {
    auto& shot = bullet("shot", {0, 0, 0});
    shot.object().getComponent<Toucher>()->setEnabled(false);
    target("wall", {0, 0, 0}).object().getComponent<Toucher>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(take(), (Events{"shot<-wall", "wall<-shot"}));
}

TEST_F(PhysicsTrigger, SwitchingOnInsideAVolumeIsANewEntry) {
    struct Case {
        const char* label;
        std::function<void(engine::Collider&, bool on)> toggle;
    };
    // The same sequence runs for switching the collider alone and for switching its whole object.
    const Case cases[] = {
        {"collider", [](engine::Collider& c, bool on) { c.setEnabled(on); }},
        {"object", [](engine::Collider& c, bool on) { c.object().setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto& shot = bullet("shot", {0, 0, 0});
        auto& wall = target("wall", {0, 0, 0});
        steps(1);
        // Both were created in place, overlapping, and that counts as an entry: one line for each
        // side.
        EXPECT_EQ(take().size(), 2u);
        // Off for several steps, then on again in place.
        c.toggle(wall, false);
        steps(3);
        EXPECT_TRUE(take().empty());
        c.toggle(wall, true);
        steps(1);
        EXPECT_EQ(take(), (Events{"shot<-wall", "wall<-shot"}));
        // Off and on between two steps also counts: the switch-on is what starts the contact.
        c.toggle(wall, false);
        c.toggle(wall, true);
        steps(1);
        EXPECT_EQ(take(), (Events{"shot<-wall", "wall<-shot"}));
        // Each switch-on gives one entry; staying inside afterwards gives none.
        steps(2);
        EXPECT_TRUE(take().empty());
        world().destroyImmediate(shot.object());
        world().destroyImmediate(wall.object());
    }
}

TEST_F(PhysicsTrigger, LayerPairsCanBeSwitchedOff) {
    auto& shot = bullet("shot", {-3, 0, 0});
    shot.object().setLayer(9);
    target("ally", {0, 0, 0}).object().setLayer(8);
    // The shot is on layer 9 and the ally on 8, the reverse of the argument order, so the setting
    // has to hold both ways round.
    physics().ignoreLayerCollision(8, 9);
    shot.transform().setPosition({0, 0, 0});
    steps(2);
    EXPECT_TRUE(take().empty());
    // Passing false lifts the ignore. The shot has not moved since, yet the next step reports an
    // entry: an ignored overlap is not remembered as a contact already told.
    physics().ignoreLayerCollision(8, 9, false);
    steps(1);
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(PhysicsTrigger, NoEntriesWhileTheClockStands) {
    auto& shot = bullet("shot", {-3, 0, 0});
    target("wall", {0, 0, 0});
    steps(1);
    world().clock().setTimeScale(0.0f);
    shot.transform().setPosition({0, 0, 0});
    // With a time scale of 0 frames still run, but no entry comes from them. The overlap is found
    // by the first step after the clock moves again.
    frames(20);
    EXPECT_TRUE(take().empty());
    world().clock().setTimeScale(1.0f);
    steps(1);
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(PhysicsTrigger, SeveralEntriesInOneStepComeInCreationOrder) {
    auto& shot = bullet("shot", {-10, 0, 0});
    target("w1", {0, 0, 0});
    target("w2", {0.2f, 0, 0});
    sphere("w3", {0, 0.2f, 0}, 0.5f, 0, true); // a trigger too, no listener
    // One step apart from everything, so the three contacts begin together in the later step.
    steps(1);
    shot.transform().setPosition({0, 0, 0});
    steps(1);
    // Pairs come in the order w1, w2, w3, and within a pair the older shot is told first. The shot
    // also hears of w3, but there is no "w3<-shot" because w3 has no Toucher.
    EXPECT_EQ(take(), (Events{"shot<-w1", "w1<-shot", "shot<-w2", "w2<-shot", "shot<-w3"}));
}

TEST_F(PhysicsTrigger, DestroyedCollidersAreDropped) {
    auto& shot = bullet("shot", {0, 0, 0});
    auto& wall = target("wall", {0, 0, 0});
    steps(1);
    take();
    // Destroyed in mid-contact: the pair disappears without a further line for either side.
    world().destroyImmediate(wall.object());
    steps(2);
    EXPECT_TRUE(take().empty());
    target("wall2", {0, 0, 0});
    steps(1);
    EXPECT_EQ(take(), (Events{"shot<-wall2", "wall2<-shot"}));
    // A handler destroying the other side at once: no more calls for it, nothing dangling.
    auto& wall3 = target("wall3", {0.1f, 0, 0});
    // The name check spares wall2, which still overlaps the shot. Its contact is old, so it gives
    // no new line below either.
    shot.object().getComponent<Toucher>()->onEnter = [this](engine::Collider& other) {
        if (other.object().name() == "wall3") world().destroyImmediate(other.object());
    };
    steps(1);
    // The shot, being older, is told first and destroys wall3, so "wall3<-shot" never comes.
    EXPECT_EQ(take(), (Events{"shot<-wall3"}));
    (void)wall3;
    steps(1);
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTrigger, ColliderSwitchedOffDuringTheCallsGetsNoMoreInThatStep) {
    auto& shot = bullet("shot", {0, 0, 0});
    target("wall", {0, 0, 0});
    // The shot switches off its own collider during its own call. That ends the pair, so the
    // wall's half of the same entry is not sent.
    shot.object().getComponent<Toucher>()->onEnter = [&](engine::Collider&) { shot.setEnabled(false); };
    steps(1);
    EXPECT_EQ(take(), Events{"shot<-wall"});
}

TEST_F(PhysicsTrigger, HandlersMayDeactivateAndQuery) {
    auto& shot = bullet("shot", {0, 0, 0});
    target("a", {0, 0, 0});
    target("b", {0.1f, 0, 0});
    std::size_t seen = 0;
    // The query comes before the deactivation, so the shot still counts itself: shot, a and b make
    // 3. Once the shot is inactive, its pending entry with b is dropped for both sides.
    shot.object().getComponent<Toucher>()->onEnter = [&](engine::Collider&) {
        seen = engine::Physics::overlapSphere({0, 0, 0}, 1.0f).size();
        shot.object().setActive(false);
    };
    steps(1);
    EXPECT_EQ(seen, 3u);
    EXPECT_EQ(take(), Events{"shot<-a"});
}

} // namespace
