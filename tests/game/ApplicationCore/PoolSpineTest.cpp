/*
 * Drives KvObjectPoolManager inside a test world and checks how it fills pools, hands copies out,
 * takes them back and delays either step. Templates built by the fixture's helper carry a probe
 * whose create, enable and disable hooks write down what they see at that moment, and the tests
 * read this record to learn the order of steps inside a single call. The pools are static state of
 * the manager, and the tests count on starting with none, so the first template registered has
 * index 0. Filling a pool from an active template already runs hooks, so a test interested in a
 * later step empties the record first.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/math/Rotation.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/ApplicationCore/ObjectID.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using engine::Object;
using engine::Quat;
using engine::Vec3;

// The real part comes first, so this is the identity rotation.
const Quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// What a pooled copy sees in its own hooks.
struct Sighting {
    std::string hook;
    // Used only to compare addresses; the record does not own the object or keep it alive.
    const Object* object;
    // A copy of the position at the time of the hook, so moving the object afterwards leaves the
    // record as it was.
    Vec3 position;
    bool tagged;        // carries an ObjectID with a pool index
    bool subtreeActive; // every object below it active in the hierarchy
    bool filling;       // the pool said it was filling ahead
    double time;
};
// Probes sit on copies the engine makes, so a test cannot hand them its vector; they reach it
// through this pointer. It is null outside the lifetime of a Pooling fixture.
std::vector<Sighting>* sightings = nullptr;

// Walks down depth first and stops at the first inactive object. The object itself is not tested,
// and one without children gives true.
bool SubtreeActive(const Object& o) {
    for (const Object* c : o.children())
        if (!c->activeInHierarchy() || !SubtreeActive(*c)) return false;
    return true;
}

// Each hook records the state the manager has reached by then, which shows orders that the end
// result hides, such as whether a copy was moved before or after it was switched on.
class PoolProbe : public engine::Behaviour {
public:
    static void describe(engine::Schema<PoolProbe>&) {}

protected:
    void note(const char* hook) {
        // With no fixture alive there is nowhere to write, so the hook does nothing.
        if (!sightings) return;
        const ObjectID* tag = object().getComponent<ObjectID>();
        // A missing ObjectID and one holding a negative number both count as untagged. Index 0 is
        // a real pool, hence the test for >= 0.
        sightings->push_back({hook, &object(), transform().position(), tag && tag->GetID() >= 0,
                              SubtreeActive(object()), KvObjectPoolManager::IsFilling(), clock().timePrecise()});
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
};
ENGINE_COMPONENT(PoolProbe);

// Registers `other` with two copies when it is created (a unit registering its drops).
class Registers : public engine::Behaviour {
public:
    engine::Ref<Object> other;
    static void describe(engine::Schema<Registers>& s) { s.field("other", &Registers::other); }

protected:
    // The flag is left out, so the manager's current cumulative flag decides: while that is on,
    // each newly created copy adds two more to the pool of `other`. Switching an existing copy on
    // or off does not run this.
    void onCreate() override { KvObjectPoolManager::New(other.get(), 2); }
};
ENGINE_COMPONENT(Registers);

// Shared setup for the pool tests. It owns the record, builds probed templates and reaches into
// the manager's static lists, so that tests can compare those with what the calls return.
class Pooling : public test::WorldTest {
protected:
    Pooling() { sightings = &seen; }
    // Runs before `seen` and the base class are destroyed, so a hook that fires while the base is
    // torn down finds null instead of a vector that is gone.
    ~Pooling() override { sightings = nullptr; }

    // The template's own setup must leave no sightings: the prefill test expects exactly three
    // events from one copy without emptying the record first.
    Object& Template(const std::string& name, bool active = true) {
        Object& t = world().createTemplate(name);
        t.setActive(active);
        t.addComponent<PoolProbe>();
        return t;
    }
    // Works only for a registered template. For others the index is -1, which becomes a huge
    // number in the cast, and at() refuses it instead of giving back some other pool.
    static Pool& PoolOf(Object& t) {
        return *KvObjectPoolManager::poolList.at(static_cast<std::size_t>(KvObjectPoolManager::CheckIfObjectExist(&t)));
    }
    // Gives a count, not a yes or no, so that a copy listed twice shows up as 2.
    static long IdleCount(Pool& pool, const Object* copy) {
        return std::count_if(pool.available.begin(), pool.available.end(),
                             [copy](const engine::Ref<Object>& r) { return r.get() == copy; });
    }
    // Hands over the record and leaves an empty one in the same member, so the probes' pointer to
    // it stays valid.
    std::vector<Sighting> Take() { return std::exchange(seen, {}); }
    // Filters without emptying the record, and keeps the sightings in the order they happened.
    std::vector<Sighting> Hooks(const std::string& hook) const {
        std::vector<Sighting> out;
        for (const auto& s : seen)
            if (s.hook == hook) out.push_back(s);
        return out;
    }

    std::vector<Sighting> seen;
};

// --- Registration ---

struct GrowthCase {
    const char* label;
    int first;
    // Passed as the cumulative flag: true adds the second count to the pool, false only raises the
    // pool to that count. From 5, a second count of 8 gives 13 or 8.
    bool flag;
    int second;
    int expectedTotal;
};

class Growth : public Pooling, public ::testing::WithParamInterface<GrowthCase> {};

// Registers one template twice with the same flag and checks that the second call grows the first
// pool. For 5 then 8 with the flag off, only the three lacking copies are made.
TEST_P(Growth, KnownTemplateGrowsByTheFlag) {
    const GrowthCase& c = GetParam();
    Object& t = Template("Enemy");
    KvObjectPoolManager::New(&t, c.first, c.flag);
    EXPECT_EQ(PoolOf(t).GetTotalCount(), c.first) << "a new pool gets exactly its count, whatever the flag";
    KvObjectPoolManager::New(&t, c.second, c.flag);
    // Looked up after the second registration, so every check below reads the pool as that call
    // left it.
    Pool& pool = PoolOf(t);
    EXPECT_EQ(pool.GetTotalCount(), c.expectedTotal);
    EXPECT_EQ(pool.allObject.size(), static_cast<std::size_t>(c.expectedTotal));
    EXPECT_EQ(pool.available.size(), static_cast<std::size_t>(c.expectedTotal));
    // One template means one index, however often it is registered.
    EXPECT_EQ(KvObjectPoolManager::currentIDCount, 1);
    for (auto& copy : pool.allObject) {
        EXPECT_FALSE(copy->activeSelf());
        // The template was never moved, so its copies stand at the origin as well. Filling by
        // itself does not move them there, as the prefill test shows.
        EXPECT_EQ(copy->transform().position(), Vec3(0.0f));
        EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(copy.get()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pool, Growth,
                         ::testing::Values(GrowthCase{"FlagOnAddsEveryTime", 5, true, 3, 8},
                                           GrowthCase{"FlagOnAddsToALargePool", 5, true, 8, 13},
                                           GrowthCase{"FlagOffBelowSizeAddsNone", 5, false, 3, 5},
                                           GrowthCase{"FlagOffAboveSizeTopsUp", 5, false, 8, 8},
                                           GrowthCase{"FlagOffSameSizeAddsNone", 5, false, 5, 5},
                                           GrowthCase{"NewPoolIgnoresFlagOff", 0, false, 2, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

// Steps through the defaults on one pool: a bare call makes 1, then 3 more give 4. With the flag
// switched off, asking for 6 adds two, and asking for 2 adds none because 6 already exceed it.
TEST_F(Pooling, LeftOutCountIsOneAndLeftOutFlagIsCumulative) {
    Object& t = Template("Rock");
    KvObjectPoolManager::New(&t);
    EXPECT_EQ(PoolOf(t).GetTotalCount(), 1);
    KvObjectPoolManager::New(&t, 3);
    EXPECT_EQ(PoolOf(t).GetTotalCount(), 4) << "cumulative starts true";
    KvObjectPoolManager::SetCumulativeFlag(false);
    EXPECT_FALSE(KvObjectPoolManager::GetCumulativeFlag());
    KvObjectPoolManager::New(&t, 6);
    EXPECT_EQ(PoolOf(t).GetTotalCount(), 6);
    KvObjectPoolManager::New(&t.transform(), 2);
    EXPECT_EQ(PoolOf(t).GetTotalCount(), 6) << "the pose-holder form reaches the same pool";
}

// Both templates carry the same name on purpose. A lookup by name would put them in one pool,
// while a lookup by address gives them indexes 0 and 1.
TEST_F(Pooling, PoolsAreNumberedInRegistrationOrderAndToldApartByIdentity) {
    Object& a = Template("Same");
    Object& b = Template("Same");
    KvObjectPoolManager::New(&a, 1);
    KvObjectPoolManager::New(&b, 1);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectExist(&a), 0);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectExist(&b), 1);
    EXPECT_EQ(KvObjectPoolManager::currentIDCount, 2);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(PoolOf(b).allObject[0].get()), 1);
    EXPECT_EQ(PoolOf(a).GetTemplate(), &a);
}

// Pins the order of a fill: the copy is created and enabled while still untagged, then gets its
// tag, and only then is switched off. A component that reads its pool index in an enable step
// therefore finds none during a fill, and can ask IsFilling() to tell this case from a real
// hand-out.
TEST_F(Pooling, PrefilledCopiesRunTheirStepsAtTheTemplatePoseBeforeBeingTagged) {
    Object& t = Template("Effect");
    t.transform().setPosition(Vec3(4.0f, 0.0f, 2.0f));
    KvObjectPoolManager::New(&t, 1);
    auto events = Take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].hook, "create");
    EXPECT_EQ(events[1].hook, "enable");
    EXPECT_EQ(events[2].hook, "disable");
    EXPECT_FALSE(events[1].tagged);
    EXPECT_TRUE(events[1].filling);
    EXPECT_EQ(events[1].position, Vec3(4.0f, 0.0f, 2.0f));
    EXPECT_TRUE(events[2].tagged);
    EXPECT_EQ(PoolOf(t).allObject[0]->transform().position(), Vec3(4.0f, 0.0f, 2.0f))
        << "a copy stands at the origin only once it has been returned";
}

// Copies of an inactive template start inactive, so neither create nor enable nor disable runs,
// yet both still join the idle list.
TEST_F(Pooling, InactiveTemplateFillsWithoutRunningAnything) {
    Object& t = Template("Sleeper", false);
    KvObjectPoolManager::New(&t, 2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(PoolOf(t).available.size(), 2u);
}

// --- Handing out and returning ---

TEST_F(Pooling, HandOutPlacesTheCopyBeforeItBecomesActive) {
    Object& t = Template("Ship");
    KvObjectPoolManager::New(&t, 1);
    // Drops the three events of the fill, so that the single enable counted below belongs to the
    // hand-out.
    Take();
    // A quarter turn, clearly different from the template's rotation, so that a reset on return
    // would show.
    const Quat turned = engine::euler(Vec3(0.0f, 90.0f, 0.0f));
    Object* copy = KvObjectPoolManager::Spawn(&t, Vec3(1.0f, 2.0f, 3.0f), turned);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    auto enables = Hooks("enable");
    ASSERT_EQ(enables.size(), 1u);
    EXPECT_EQ(enables[0].position, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(enables[0].tagged);
    EXPECT_FALSE(enables[0].filling);
    EXPECT_TRUE(PoolOf(t).available.empty());
    Take();

    // The return mirrors the hand-out: switch off first, then move to the origin. In the other
    // order, disable steps would see the origin instead of the place where the copy was last used.
    KvObjectPoolManager::Unspawn(copy);
    auto disables = Hooks("disable");
    ASSERT_EQ(disables.size(), 1u);
    EXPECT_EQ(disables[0].position, Vec3(1.0f, 2.0f, 3.0f)) << "disable steps run at the old position";
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().position(), Vec3(0.0f));
    EXPECT_NEAR(engine::angle(copy->transform().rotation(), turned), 0.0f, 1e-3f) << "rotation is kept";
    EXPECT_EQ(IdleCount(PoolOf(t), copy), 1);
}

// Uses the Transform overloads for all three calls and then looks at the owning object, which
// shows that they work on the same pool and tag as the Object overloads.
TEST_F(Pooling, LeftOutPoseIsTheOriginAndPoseHolderFormsAnswerWithPoseHolders) {
    Object& t = Template("Tile");
    KvObjectPoolManager::New(&t.transform(), 1);
    engine::Transform* copyT = KvObjectPoolManager::Spawn(&t.transform());
    ASSERT_NE(copyT, nullptr);
    EXPECT_EQ(copyT->position(), Vec3(0.0f));
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(&copyT->object()), 0);
    KvObjectPoolManager::Unspawn(copyT);
    EXPECT_FALSE(copyT->object().activeSelf());
    EXPECT_EQ(PoolOf(t).available.size(), 1u);
}

// The idle list is a queue. After three hand-outs it is empty; returning b and then a makes it b,
// a, and the next two hand-outs follow that order.
TEST_F(Pooling, IdleCopiesComeBackFirstInFirstOut) {
    Object& t = Template("Bullet");
    KvObjectPoolManager::New(&t, 3);
    Object* a = KvObjectPoolManager::Spawn(&t);
    Object* b = KvObjectPoolManager::Spawn(&t);
    Object* c = KvObjectPoolManager::Spawn(&t);
    EXPECT_EQ(a, PoolOf(t).allObject[0].get()) << "the longest idle copy goes first";
    EXPECT_EQ(c, PoolOf(t).allObject[2].get());
    KvObjectPoolManager::Unspawn(b);
    KvObjectPoolManager::Unspawn(a);
    EXPECT_EQ(KvObjectPoolManager::Spawn(&t), b);
    EXPECT_EQ(KvObjectPoolManager::Spawn(&t), a);
}

TEST_F(Pooling, EmptyPoolMakesCopiesOnDemandThatJoinTheIdleListWhenReturned) {
    Object& t = Template("Rare");
    // A count of zero still registers the template. Without this call the hand-out would give an
    // untracked clone instead of a pool member.
    KvObjectPoolManager::New(&t, 0);
    Pool& pool = PoolOf(t);
    EXPECT_EQ(pool.GetTotalCount(), 0);
    Object* copy = KvObjectPoolManager::Spawn(&t, Vec3(2.0f, 0.0f, 0.0f), kNoRotation);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().position(), Vec3(2.0f, 0.0f, 0.0f));
    // The copy made on demand counts as a member at once, though it enters the idle list only when
    // it comes back.
    EXPECT_EQ(pool.GetTotalCount(), 1);
    EXPECT_EQ(pool.allObject.size(), 1u);
    EXPECT_TRUE(pool.available.empty());
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(copy), 0);
    KvObjectPoolManager::Unspawn(copy);
    EXPECT_EQ(pool.available.size(), 1u);
}

// Instantiating an inactive template gives an inactive copy, so the manager has to switch it on
// itself. It tags and places the copy before that, so the one enable step sees both, unlike the
// enable step of a prefilled copy, which runs untagged.
TEST_F(Pooling, OnDemandCopyOfAnInactiveTemplateIsHandedOutActive) {
    Object& t = Template("Stored", false);
    KvObjectPoolManager::New(&t, 0);
    Object* copy = KvObjectPoolManager::Spawn(&t, Vec3(0.0f, 0.0f, 5.0f), kNoRotation);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy()) << "same call, same result as for a reused copy";
    auto enables = Hooks("enable");
    ASSERT_EQ(enables.size(), 1u);
    EXPECT_TRUE(enables[0].tagged);
    EXPECT_EQ(enables[0].position, Vec3(0.0f, 0.0f, 5.0f));
}

// Builds three levels with the middle one off. Because the template has a child, the pool switches
// every level of the copy, so the turret comes on even though its template is inactive.
TEST_F(Pooling, CopiesOfATemplateWithChildrenSwitchTheWholeTree) {
    Object& t = Template("Carrier");
    Object& child = world().createTemplate("Turret", &t);
    child.setActive(false); // inactive in the template
    child.addComponent<PoolProbe>();
    world().createTemplate("Barrel", &child).addComponent<PoolProbe>();
    KvObjectPoolManager::New(&t, 1);
    Pool& pool = PoolOf(t);
    EXPECT_TRUE(pool.setActiveRecursively);
    Take();

    Object* copy = KvObjectPoolManager::Spawn(&t, Vec3(0.0f, 0.0f, 1.0f), kNoRotation);
    ASSERT_NE(copy, nullptr);
    Object* turret = copy->child(0);
    Object* barrel = turret->child(0);
    EXPECT_TRUE(turret->activeInHierarchy());
    EXPECT_TRUE(barrel->activeInHierarchy());
    auto enables = Hooks("enable");
    ASSERT_EQ(enables.size(), 3u);
    EXPECT_EQ(enables[0].object, copy) << "parent first";
    // The probe on the root runs first and already finds turret and barrel active. Switching
    // object by object with hooks in between would leave the lower levels off at that point.
    for (const auto& e : enables) EXPECT_TRUE(e.subtreeActive) << "every enable step sees the whole copy on";
    Take();

    KvObjectPoolManager::Unspawn(copy);
    EXPECT_FALSE(copy->activeSelf());
    // Each level's own flag is cleared, not just the root's; otherwise turret and barrel would be
    // off only through their parent.
    EXPECT_FALSE(turret->activeSelf());
    EXPECT_FALSE(barrel->activeSelf());
    EXPECT_EQ(Hooks("disable").size(), 3u);

    // Without children only the copy itself is switched.
    Object& plain = Template("Plain");
    KvObjectPoolManager::New(&plain, 1);
    EXPECT_FALSE(PoolOf(plain).setActiveRecursively);
}

// A copy of one pool hung under a copy of another (a beam on its ship), returned by a
// general return of every copy in either registry order.
struct HangingCase {
    const char* label;
    bool holderPoolFirst; // the holder's pool registered (and so returned) first
};

class Hanging : public Pooling, public ::testing::WithParamInterface<HangingCase> {};

// Both orders have to end alike. Returned first, the ship is switched off with the beam still
// below it; returned second, it has already lost the beam. Either way the beam must be detached,
// reset and listed as idle once.
TEST_P(Hanging, ReturnedCopiesAreDetachedAndNeverSwitchedOnWithTheirHolder) {
    Object& ship = Template("Ship");
    world().createTemplate("Hull", &ship); // a child: the ship switches its whole tree
    Object& beam = Template("Beam");
    if (GetParam().holderPoolFirst) {
        KvObjectPoolManager::New(&ship, 1);
        KvObjectPoolManager::New(&beam, 1);
    } else {
        KvObjectPoolManager::New(&beam, 1);
        KvObjectPoolManager::New(&ship, 1);
    }
    Object* shipCopy = KvObjectPoolManager::Spawn(&ship, Vec3(3.0f, 0.0f, 0.0f), kNoRotation);
    Object* beamCopy = KvObjectPoolManager::Spawn(&beam, Vec3(3.0f, 0.0f, 1.0f), kNoRotation);
    beamCopy->setParent(shipCopy, true);

    // Returns the copies of both pools in one call, so registration order decides which of the two
    // is handled first.
    KvObjectPoolManager::ClearAll();
    EXPECT_EQ(beamCopy->parent(), nullptr) << "an idle copy hangs under nothing";
    EXPECT_EQ(beamCopy->transform().position(), Vec3(0.0f));
    EXPECT_EQ(IdleCount(PoolOf(beam), beamCopy), 1);

    // The ship's next hand-out switches on the ship alone.
    EXPECT_EQ(KvObjectPoolManager::Spawn(&ship, Vec3(1.0f), kNoRotation), shipCopy);
    // A beam still hanging under the ship could have been switched on by the ship's whole-tree
    // hand-out while also waiting in its own idle list.
    EXPECT_FALSE(beamCopy->activeInHierarchy());
    EXPECT_EQ(KvObjectPoolManager::Spawn(&beam, Vec3(2.0f), kNoRotation), beamCopy);
    EXPECT_TRUE(beamCopy->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Pool, Hanging,
                         ::testing::Values(HangingCase{"HolderReturnedFirst", true},
                                           HangingCase{"HangingCopyReturnedFirst", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Covers the case where detaching on return does not help, since the beam is put under the ship
// after both are idle. The switch through the ship's tree must itself pass over members of other
// pools.
TEST_F(Pooling, SwitchingACopyOnLeavesCopiesOfOtherPoolsBelowItAlone) {
    Object& ship = Template("Ship");
    world().createTemplate("Hull", &ship);
    Object& beam = Template("Beam");
    KvObjectPoolManager::New(&ship, 1);
    KvObjectPoolManager::New(&beam, 1);
    Object* shipCopy = KvObjectPoolManager::Spawn(&ship);
    // An idle copy of another pool put under the idle ship by hand.
    KvObjectPoolManager::Unspawn(shipCopy);
    Object* beamCopy = PoolOf(beam).allObject[0].get();
    beamCopy->setParent(shipCopy, false);
    ASSERT_EQ(KvObjectPoolManager::Spawn(&ship), shipCopy);
    // Child 0 is the hull: it came with the copy, before the beam was added.
    EXPECT_TRUE(shipCopy->child(0)->activeInHierarchy()) << "its own child is switched on";
    EXPECT_FALSE(beamCopy->activeSelf()) << "the other pool's idle copy stays off";
    EXPECT_EQ(IdleCount(PoolOf(beam), beamCopy), 1);
}

// --- Misuse and unregistered templates ---

TEST_F(Pooling, UnregisteredTemplateGivesAnUntrackedCloneAndLogLines) {
    Object& t = Template("Stranger");
    Object* copy = KvObjectPoolManager::Spawn(&t, Vec3(3.0f, 0.0f, 0.0f), kNoRotation);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &t);
    EXPECT_TRUE(log().contains(LogLevel::Log, "Object Stranger (Object) doesnt exsit in ObjectPoolManager List."));
    EXPECT_EQ(copy->getComponent<ObjectID>(), nullptr);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(copy), -1);
    EXPECT_EQ(copy->transform().position(), Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(KvObjectPoolManager::poolList.empty());

    log().clear();
    KvObjectPoolManager::Unspawn(copy);
    // Compares the complete list of lines, so it also fails if the return logs anything more. The
    // wording has to match the manager's letter for letter.
    EXPECT_EQ(log().texts(LogLevel::Log), std::vector<std::string>{"Stranger doesnt exsit in ObjectPoolManager List"});
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().position(), Vec3(3.0f, 0.0f, 0.0f)) << "only deactivated";
}

TEST_F(Pooling, GetListGivesThePoolsOwnListOrAnEmptyOne) {
    Object& t = Template("Listed");
    Object& other = Template("Unlisted");
    KvObjectPoolManager::New(&t, 3);
    Pool::ObjectList& list = KvObjectPoolManager::GetList(&t);
    // Compares addresses: the caller gets the live list of the pool, and changes made through it
    // reach the pool.
    EXPECT_EQ(&list, &PoolOf(t).allObject);
    EXPECT_TRUE(log().contains(LogLevel::Log, "getting list, list length= 3"));
    EXPECT_TRUE(KvObjectPoolManager::GetList(&other).empty());
    EXPECT_TRUE(log().contains(LogLevel::Log, "Object doesnt exsit in ObjectPoolManager List."));
}

// With two copies the idle list runs: other, then empty of `copy`, then other and `copy` after the
// first return. The second return must leave that list alone and only log.
TEST_F(Pooling, ReturningAnIdleCopyAgainLeavesItOnceInTheIdleList) {
    Object& t = Template("Twice");
    KvObjectPoolManager::New(&t, 2);
    Object* copy = KvObjectPoolManager::Spawn(&t);
    KvObjectPoolManager::Unspawn(copy);
    KvObjectPoolManager::Unspawn(copy);
    Pool& pool = PoolOf(t);
    EXPECT_EQ(IdleCount(pool, copy), 1);
    EXPECT_EQ(pool.available.size(), 2u);
    EXPECT_TRUE(log().contains(LogLevel::Log, "Twice is already back in ObjectPoolManager List"));
    Object* first = KvObjectPoolManager::Spawn(&t);
    Object* second = KvObjectPoolManager::Spawn(&t);
    EXPECT_NE(first, second) << "two owners never share one copy";
}

// Membership needs more than an ObjectID with a fitting number. A clone inherits the number 0 from
// the pooled copy, and a stranger can be given it by hand, but neither may enter pool 0.
TEST_F(Pooling, CopiedOrHandSetTagsDoNotMakeAPoolMember) {
    Object& t = Template("Original");
    KvObjectPoolManager::New(&t, 1);
    Object* copy = KvObjectPoolManager::Spawn(&t);

    // A clone of a pooled copy carries an ObjectID, but no link to the pool.
    Object& cloneOfCopy = world().instantiate(*copy);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(&cloneOfCopy), -1);
    KvObjectPoolManager::Unspawn(&cloneOfCopy);
    EXPECT_FALSE(cloneOfCopy.activeSelf());
    EXPECT_TRUE(PoolOf(t).available.empty());

    // An ID set by hand, in range or not.
    for (int id : {0, 7}) {
        Object& stranger = world().createObject("Stranger");
        stranger.addComponent<ObjectID>().SetID(id);
        log().clear();
        KvObjectPoolManager::Unspawn(&stranger);
        EXPECT_TRUE(log().contains(LogLevel::Log, "Stranger doesnt exsit in ObjectPoolManager List")) << id;
        EXPECT_FALSE(stranger.activeSelf());
        EXPECT_TRUE(PoolOf(t).available.empty()) << id;
    }

    // Re-registering a clone of a copy as a template of its own reuses its ObjectID.
    KvObjectPoolManager::New(&cloneOfCopy, 1);
    Object* grandchild = PoolOf(cloneOfCopy).allObject[0].get();
    EXPECT_EQ(grandchild->getComponents<ObjectID>().size(), 1u);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(grandchild), 1);
}

// The casts pick the Object overload, since a bare nullptr would fit the Transform form as well. A
// null registration must not leave an empty pool behind.
TEST_F(Pooling, NullArgumentsOnlyLog) {
    EXPECT_EQ(KvObjectPoolManager::Spawn(static_cast<Object*>(nullptr)), nullptr);
    KvObjectPoolManager::Unspawn(static_cast<Object*>(nullptr));
    KvObjectPoolManager::New(static_cast<Object*>(nullptr), 3);
    EXPECT_TRUE(KvObjectPoolManager::poolList.empty());
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(nullptr), -1);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectExist(nullptr), -1);
}

// A and B register each other on creation, which would never end by itself. Each of the three
// copies of A adds two to B, giving 6, and the six copies of B that then try to register A are
// turned away because A is still filling.
TEST_F(Pooling, TemplatesRegisteringEachOtherStopWhileTheirPoolIsFilling) {
    Object& a = world().createTemplate("A");
    Object& b = world().createTemplate("B");
    a.addComponent<Registers>().other = &b;
    b.addComponent<Registers>().other = &a;
    KvObjectPoolManager::New(&a, 3);
    EXPECT_EQ(PoolOf(a).GetTotalCount(), 3) << "B's copies cannot add to A while A fills";
    EXPECT_EQ(PoolOf(b).GetTotalCount(), 6) << "each copy of A adds two of B";
    EXPECT_TRUE(log().contains(LogLevel::Warning, "Object A (Object) was registered again while its pool was being filled"));

    // Outside a fill the same registrations grow the pools as usual.
    for (int i = 0; i < 3; ++i) KvObjectPoolManager::Spawn(&a);
    // The three prefilled copies of A are out, so this one is new and its create step runs. That
    // takes B from 6 to 8, while A ends at 4: three filled and one made on demand, with none added
    // by the new copies of B.
    KvObjectPoolManager::Spawn(&a); // made on demand: its B registration adds two
    EXPECT_EQ(PoolOf(a).GetTotalCount(), 4);
    EXPECT_EQ(PoolOf(b).GetTotalCount(), 8);
}

TEST_F(Pooling, ACopyRegisteringItselfStopsAtABoundedDepth) {
    // A reference to its own root is a reference to the copy in every copy, so each copy
    // would register itself as a new template, without end.
    Object& t = world().createTemplate("Breeder");
    t.addComponent<Registers>().other = &t;
    KvObjectPoolManager::New(&t, 1);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "pool fills deep"));
    // Each copy registers itself for two more, so the number of pools can double from level to
    // level. The sum, 63, is an upper limit over six levels, not an exact count.
    EXPECT_LE(KvObjectPoolManager::poolList.size(), 1u + 2u + 4u + 8u + 16u + 32u);
    // The nested registrations name the copies, not t, so its own pool keeps the single copy asked
    // for.
    EXPECT_EQ(PoolOf(t).GetTotalCount(), 1);
}

TEST_F(Pooling, DestroyedCopiesAreSkippedAndForgotten) {
    Object& t = Template("Fragile");
    KvObjectPoolManager::New(&t, 2);
    Pool& pool = PoolOf(t);
    // After the destroy this pointer is only compared, never followed.
    Object* gone = pool.allObject[0].get();
    world().destroyImmediate(*gone);
    Object* copy = KvObjectPoolManager::Spawn(&t);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, gone);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The hand-out has dropped the destroyed copy from the pool's lists on its way to the live
    // one, so the total falls from 2 to 1.
    EXPECT_EQ(pool.GetTotalCount(), 1);
    EXPECT_EQ(pool.allObject.size(), 1u);
    KvObjectPoolManager::ClearAll();
    EXPECT_EQ(pool.available.size(), 1u);
    // Tops up to 2: one live copy is left, so exactly one is made. Counting the destroyed one
    // would add nothing.
    KvObjectPoolManager::New(&t, 2, false);
    EXPECT_EQ(pool.GetTotalCount(), 2) << "topping up counts only copies that still exist";
}

// --- Everything at once ---

TEST_F(Pooling, ClearAllReturnsEveryCopyThatIsOutOnce) {
    Object& t = Template("Mixed");
    Object& u = Template("Other");
    KvObjectPoolManager::New(&t, 2);
    KvObjectPoolManager::New(&u, 1);
    Object* a = PoolOf(t).allObject[0].get();
    Object* b = PoolOf(t).allObject[1].get();
    EXPECT_EQ(KvObjectPoolManager::Spawn(&t, Vec3(1.0f), kNoRotation), a);
    EXPECT_EQ(KvObjectPoolManager::Spawn(&t, Vec3(1.0f), kNoRotation), b);
    KvObjectPoolManager::Unspawn(a); // a idle, b out
    Object* c = KvObjectPoolManager::Spawn(&u, Vec3(2.0f), kNoRotation);
    // The pool of u holds one copy and c has taken it, so this one is made on the spot. That is
    // why u ends with two idle copies.
    Object* onDemand = KvObjectPoolManager::Spawn(&u, Vec3(2.0f), kNoRotation);

    KvObjectPoolManager::ClearAll();
    Pool& pool = PoolOf(t);
    EXPECT_EQ(IdleCount(pool, a), 1);
    EXPECT_EQ(IdleCount(pool, b), 1);
    EXPECT_EQ(pool.available.size(), 2u);
    for (Object* o : {a, b, c, onDemand}) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform().position(), Vec3(0.0f));
    }
    EXPECT_EQ(PoolOf(u).available.size(), 2u);
    EXPECT_NE(KvObjectPoolManager::Spawn(&t), KvObjectPoolManager::Spawn(&t));
}

// A restart returns the copies and puts a new manager in charge, but keeps pools and indexes.
// Calling it twice leaves two manager objects, so the earlier one is not removed.
TEST_F(Pooling, InitReturnsEverythingAndMakesANewCurrentManager) {
    Object& t = Template("Any");
    KvObjectPoolManager::New(&t, 1);
    Object* copy = KvObjectPoolManager::Spawn(&t);
    KvObjectPoolManager::Init();
    EXPECT_FALSE(copy->activeSelf());
    ASSERT_TRUE(KvObjectPoolManager::opm);
    EXPECT_EQ(KvObjectPoolManager::opm->name(), "ObjectPoolManager");
    EXPECT_EQ(KvObjectPoolManager::thisT.get(), &KvObjectPoolManager::opm->transform());
    EXPECT_EQ(KvObjectPoolManager::currentIDCount, 1) << "the registry stays";
    KvObjectPoolManager::Init();
    long managers = std::count_if(world().objects().begin(), world().objects().end(),
                                  [](const Object* o) { return o && o->name() == "ObjectPoolManager"; });
    EXPECT_EQ(managers, 2);
}

// The holder is remembered by the pool, not just applied once. A returned copy goes back under it,
// whereas a pool without a holder leaves its idle copies without a parent.
TEST_F(Pooling, HideInHierarchyParentsEveryCopy) {
    Object& t = Template("Hidden");
    KvObjectPoolManager::New(&t, 2);
    Object& holder = world().createObject("Holder");
    PoolOf(t).HideInHierarchy(&holder.transform());
    for (auto& copy : PoolOf(t).allObject) EXPECT_EQ(copy->parent(), &holder);
    // A copy handed out and moved elsewhere comes back under the holder.
    Object* copy = KvObjectPoolManager::Spawn(&t);
    Object& elsewhere = world().createObject("Elsewhere");
    copy->setParent(&elsewhere, true);
    KvObjectPoolManager::Unspawn(copy);
    EXPECT_EQ(copy->parent(), &holder);
}

// --- Delayed operations ---

TEST_F(Pooling, DelayLoopSpawnHandsOutOneCopyPerDelayAtThePoseOfTheCall) {
    world().createObject("Pools").addComponent<KvObjectPoolManager>();
    Object& t = Template("Drop");
    KvObjectPoolManager::New(&t, 3);
    Take();
    Vec3 where(5.0f, 0.0f, -2.0f);
    KvObjectPoolManager::DelayLoopSpawn(&t, where, kNoRotation, 0.1f, 3);
    where = Vec3(0.0f); // copied at the call
    EXPECT_EQ(Hooks("enable").size(), 1u) << "the first copy comes at once";
    seconds(0.5);
    auto enables = Hooks("enable");
    ASSERT_EQ(enables.size(), 3u);
    constexpr double frame = 1.0 / 64.0;
    // A wait ends on the first frame at or past its due time, so each one can add up to a frame of
    // lateness. With frames of 1/64 s, the second copy comes at 0.109 instead of 0.1 and the third
    // at 0.219, inside the allowed 0.2 to 0.231.
    for (std::size_t i = 0; i < enables.size(); ++i) {
        const double due = 0.1 * static_cast<double>(i);
        EXPECT_GE(enables[i].time, due - 1e-6) << i;
        EXPECT_LT(enables[i].time, due + frame * static_cast<double>(i) + 1e-6) << "each wait starts at the last resume";
        EXPECT_EQ(enables[i].position, Vec3(5.0f, 0.0f, -2.0f));
    }
    EXPECT_FALSE(log().contains(LogLevel::Warning, "No ObjectPoolManager"));
}

// Even the copy that normally comes at once must stay away for a count of zero or less. The wait
// afterwards leaves time for a late one to show up.
TEST_F(Pooling, DelayLoopSpawnWithNoCountHandsOutNothing) {
    Object& t = Template("None");
    KvObjectPoolManager::New(&t, 1);
    Take();
    KvObjectPoolManager::DelayLoopSpawn(&t, Vec3(0.0f), kNoRotation, 0.1f, 0);
    KvObjectPoolManager::DelayLoopSpawn(&t, Vec3(0.0f), kNoRotation, 0.1f, -2);
    seconds(0.3);
    EXPECT_TRUE(Hooks("enable").empty());
}

// Registering and filling need no manager object, but a delayed operation does. The call creates
// one and warns; the second copy then arrives after 0.1 s, which empties the pool of two.
TEST_F(Pooling, DelayedOperationsWithoutAManagerMakeOneOnTheSpot) {
    Object& t = Template("Orphan");
    KvObjectPoolManager::New(&t, 2);
    EXPECT_FALSE(KvObjectPoolManager::opm);
    KvObjectPoolManager::DelayLoopSpawn(&t, Vec3(0.0f), kNoRotation, 0.1f, 2);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "No ObjectPoolManager in the scene"));
    ASSERT_TRUE(KvObjectPoolManager::opm);
    EXPECT_EQ(KvObjectPoolManager::opm->name(), "ObjectPoolManager");
    seconds(0.25);
    EXPECT_TRUE(PoolOf(t).available.empty());
}

// Measures the wait in scaled time: 0.25 s pass, then a full second at scale 0 adds nothing, and
// 0.3 s more reach 0.55, past the 0.5 asked for.
TEST_F(Pooling, TimedReturnWaitsGameSecondsAndSparesALaterLife) {
    world().createObject("Pools").addComponent<KvObjectPoolManager>();
    Object& t = Template("Timed");
    KvObjectPoolManager::New(&t, 1);
    Object* copy = KvObjectPoolManager::Spawn(&t);
    KvObjectPoolManager::Unspawn(copy, 0.5f);
    seconds(0.25);
    EXPECT_TRUE(copy->activeSelf());
    world().clock().setTimeScale(0.0f);
    seconds(1.0);
    EXPECT_TRUE(copy->activeSelf()) << "game seconds stand still";
    world().clock().setTimeScale(1.0f);
    seconds(0.3);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(PoolOf(t).available.size(), 1u);

    // Returned and handed out again before the wait ends: the new life goes on.
    Object* again = KvObjectPoolManager::Spawn(&t);
    // This wait belongs to the current hand-out. The pool has one copy, so the direct return and
    // the next hand-out bring back the same object, and address alone cannot tell the old use from
    // the new one.
    KvObjectPoolManager::Unspawn(&again->transform(), 0.5f);
    KvObjectPoolManager::Unspawn(again);
    EXPECT_EQ(KvObjectPoolManager::Spawn(&t), again);
    seconds(1.0);
    EXPECT_TRUE(again->activeSelf());
}

// Delayed work runs on the manager's object, so switching that object off ends the loop. Only the
// copy handed out inside the call remains.
TEST_F(Pooling, DelayedOperationsEndWithTheirManager) {
    Object& pools = world().createObject("Pools");
    pools.addComponent<KvObjectPoolManager>();
    Object& t = Template("Stopped");
    KvObjectPoolManager::New(&t, 3);
    Take();
    KvObjectPoolManager::DelayLoopSpawn(&t, Vec3(0.0f), kNoRotation, 0.1f, 3);
    pools.setActive(false);
    seconds(0.5);
    EXPECT_EQ(Hooks("enable").size(), 1u);
}

// The newest manager takes over `opm`, even though the earlier one still exists.
TEST_F(Pooling, LaterManagerBecomesCurrent) {
    auto& first = world().createObject("A").addComponent<KvObjectPoolManager>();
    EXPECT_EQ(KvObjectPoolManager::opm.get(), &first);
    auto& second = world().createObject("B").addComponent<KvObjectPoolManager>();
    EXPECT_EQ(KvObjectPoolManager::opm.get(), &second);
}

} // namespace
