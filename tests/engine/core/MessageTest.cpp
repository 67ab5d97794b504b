/*
 * Checks messages sent to an object by name, calls delayed by game seconds, and typed
 * notifications with subscribed handlers. The first two find methods through the names that
 * describe() registers in the schema, and Receiver records in got what reached it. Notifications
 * hold receiver and method directly, and their tests pin down how raise() walks the list when it
 * has duplicates, destroyed receivers or handlers that raise again.
 */
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Notification.h"
#include "engine/core/TypeOf.h"
#include "tests/support/WorldTest.h"

namespace {

class Receiver : public engine::Behaviour {
public:
    std::vector<std::string> got;
    virtual void Hit() { got.push_back("Hit"); }
    // The cast cuts the fraction off, so 7.9 is recorded as "Damage 7". An argument sent as the
    // whole number 25 arrives here as a float.
    void Damage(float amount) { got.push_back("Damage " + std::to_string(static_cast<int>(amount))); }
    void Tick() { got.push_back("Tick t=" + std::to_string(clock().time())); }
    static void describe(engine::Schema<Receiver>& s) {
        s.message("Hit", &Receiver::Hit).message("Damage", &Receiver::Damage).message("Tick", &Receiver::Tick);
    }
};
ENGINE_COMPONENT(Receiver);

// Overrides a virtual method declared by the base: the base's entry reaches it.
class Special : public Receiver {
public:
    void Hit() override { got.push_back("Special Hit"); }
    // A pointer to a virtual member function dispatches on the object it is called with, so Hit
    // needs no entry of its own here.
    static void describe(engine::Schema<Special>& s) { s.base<Receiver>(); }
};
ENGINE_COMPONENT(Special);

class Silent : public engine::Behaviour {};
ENGINE_COMPONENT(Silent);

using Messages = test::WorldTest;

TEST_F(Messages, ReachEveryDeclaringComponentInOrderEnabledOrNot) {
    auto& o = world().createObject("o");
    auto& a = o.addComponent<Receiver>();
    o.addComponent<Silent>();
    auto& b = o.addComponent<Special>();
    // A disabled behaviour still receives messages; it is an inactive object that does not, as
    // InactiveObjectsReceiveNothing shows.
    b.setEnabled(false);
    EXPECT_TRUE(o.sendMessage("Hit"));
    EXPECT_EQ(a.got, (std::vector<std::string>{"Hit"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"Special Hit"}));
}

TEST_F(Messages, ArgumentsConvertBetweenWholeAndReal) {
    auto& r = world().createObject("o").addComponent<Receiver>();
    r.object().sendMessage("Damage", 25);
    r.object().sendMessage("Damage", 7.9f);
    EXPECT_EQ(r.got, (std::vector<std::string>{"Damage 25", "Damage 7"}));
}

TEST_F(Messages, MissingRequiredReceiverWritesOneErrorLine) {
    auto& o = world().createObject("Nobody");
    o.addComponent<Silent>();
    EXPECT_FALSE(o.sendMessage("Hit", {}, engine::SendMode::DontRequireReceiver));
    EXPECT_TRUE(log().texts(engine::LogLevel::Error).empty());
    // The default mode requires a receiver, so this miss logs an error naming the message, where
    // the send above merely returned false.
    EXPECT_FALSE(o.sendMessage("Hit"));
    ASSERT_EQ(log().texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log().texts(engine::LogLevel::Error)[0].find("Hit"), std::string::npos);
}

TEST_F(Messages, InactiveObjectsReceiveNothing) {
    auto& r = world().createObject("o").addComponent<Receiver>();
    // Receiver does declare Hit, but on an inactive object the send counts as having found nobody,
    // error line included.
    r.object().setActive(false);
    EXPECT_FALSE(r.object().sendMessage("Hit"));
    EXPECT_TRUE(r.got.empty());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Hit"));
}

TEST_F(Messages, UpwardsAndBroadcast) {
    auto& root = world().createObject("root");
    auto& top = root.addComponent<Receiver>();
    auto& child = world().createObject("child", &root).addComponent<Receiver>();
    // Upwards from the child reaches the child and root; the broadcast from root reaches root and
    // the child. Each is hit once per send, which makes 2 and 2.
    child.object().sendMessageUpwards("Hit");
    root.broadcastMessage("Hit");
    EXPECT_EQ(top.got.size(), 2u);
    EXPECT_EQ(child.got.size(), 2u);
}

using DelayedCalls = test::WorldTest;

TEST_F(DelayedCalls, FireAfterGameSecondsAndZeroDelayWaitsForNextFrame) {
    auto& r = world().createObject("o").addComponent<Receiver>();
    // Even a zero delay is queued and does not run inside invoke(), so got stays empty until the
    // frame.
    r.invoke("Hit", 0.0f);
    r.invoke("Tick", 0.5f);
    EXPECT_TRUE(r.got.empty());
    frame();
    EXPECT_EQ(r.got, (std::vector<std::string>{"Hit"}));
    seconds(0.5);
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_FALSE(r.isInvoking());
}

TEST_F(DelayedCalls, RepeatingCancelByNameAndInactiveObjectsStillFire) {
    auto& r = world().createObject("o").addComponent<Receiver>();
    // The first call comes after 0.25 s and the rest every 0.25 s, so one second holds four: 0.25,
    // 0.5, 0.75 and 1.0. Deactivating the object does not hold them back.
    r.invokeRepeating("Hit", 0.25f, 0.25f);
    r.invoke("Tick", 0.3f);
    r.object().setActive(false);
    seconds(1.0);
    EXPECT_EQ(std::count(r.got.begin(), r.got.end(), "Hit"), 4);
    r.cancelInvoke("Hit");
    EXPECT_FALSE(r.isInvoking("Hit"));
    seconds(1.0);
    EXPECT_EQ(std::count(r.got.begin(), r.got.end(), "Hit"), 4);
}

TEST_F(DelayedCalls, DroppedWhenTheBehaviourIsDestroyed) {
    auto& r = world().createObject("o").addComponent<Receiver>();
    r.invoke("Hit", 0.1f);
    world().destroy(r.object());
    seconds(0.5);
    // The queue itself must be empty: the call is removed with its owner, not just skipped when it
    // falls due.
    EXPECT_EQ(world().delayedCalls().count(), 0u);
}

TEST_F(DelayedCalls, UndeclaredMethodIsAWarning) {
    auto& r = world().createObject("o").addComponent<Receiver>();
    // The name is checked at once: the warning is there before any frame has run, and no call is
    // queued.
    r.invoke("Nope", 0.1f);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Nope"));
    EXPECT_FALSE(r.isInvoking());
}

struct Listener : engine::Behaviour {
    std::vector<int> seen;
    void onValue(int v) { seen.push_back(v); }
    // Negated, so that seen tells these calls from those of onValue.
    void other(int v) { seen.push_back(-v); }
};
ENGINE_COMPONENT(Listener);

using Notifications = test::WorldTest;

TEST_F(Notifications, DuplicatesRunTwiceRemovalTakesTheLatestAndDestroyedReceiversAreSkipped) {
    engine::Notification<int> n;
    auto& a = world().createObject("a").addComponent<Listener>();
    auto& b = world().createObject("b").addComponent<Listener>();
    n.add(&a, &Listener::onValue);
    n.add(&b, &Listener::onValue);
    n.add(&a, &Listener::onValue);
    n.add(&a, &Listener::other);
    n.raise(1);
    EXPECT_EQ(a.seen, (std::vector<int>{1, 1, -1}));
    // Takes out one of the two equal entries, not both: a still hears 2 through the one that is
    // left, and -2 through other().
    n.remove(&a, &Listener::onValue);
    a.seen.clear();
    n.raise(2);
    EXPECT_EQ(a.seen, (std::vector<int>{2, -2}));
    world().destroyImmediate(b.object());
    n.raise(3); // b is gone: skipped, not called
    // The entry of the destroyed receiver still counts: four were added and one removed, which
    // leaves 3.
    EXPECT_EQ(n.size(), 3u);
}

// Raises the notification again from inside, and subscribes a second handler on the way.
struct Chain : engine::Behaviour {
    engine::Notification<int>* notification = nullptr;
    std::vector<int> seen;
    void onValue(int v) {
        seen.push_back(v);
        // Raises before it subscribes: v counts down 2, 1, 0 until this test ends the recursion.
        // As late is added only after the inner raises have returned, their walks do not see it
        // either.
        if (v > 0) notification->raise(v - 1);
        if (v == 2) notification->add(this, &Chain::late);
    }
    void late(int v) { seen.push_back(100 + v); }
};
ENGINE_COMPONENT(Chain);

std::vector<int> heardByFunction;
void hear(int v) { heardByFunction.push_back(v); }

TEST_F(Notifications, NestedRaisesEachWalkTheListenersAsTheyStoodWhenTheyBegan) {
    engine::Notification<int> n;
    auto& c = world().createObject("c").addComponent<Chain>();
    c.notification = &n;
    // The vector is global and outlives a test, so it has to be emptied before use.
    heardByFunction.clear();
    n.add(&c, &Chain::onValue);
    n.add(&hear);
    n.raise(2);
    // Each inner raise runs to its end before the outer one goes on; the handler added
    // during the outermost raise is not in its walk.
    EXPECT_EQ(c.seen, (std::vector<int>{2, 1, 0}));
    // hear stands after onValue in the list, and onValue raises again before it returns, so hear
    // is told innermost first.
    EXPECT_EQ(heardByFunction, (std::vector<int>{0, 1, 2}));
    c.seen.clear();
    // late is in the list by now and adds 100 to the value. A value of 0 neither raises again nor
    // subscribes late a second time.
    n.raise(0);
    EXPECT_EQ(c.seen, (std::vector<int>{0, 100}));
    n.remove(&hear);
    n.raise(0);
    EXPECT_EQ(heardByFunction, (std::vector<int>{0, 1, 2, 0}));
}

} // namespace
