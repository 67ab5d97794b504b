/*
 * Checks that the fields a type declares in describe() can be read from JSON, written back and
 * copied by cloning, and that bad input is refused with the path to it. Ship declares fields of
 * many kinds, with the records Plugin and Mount nested inside it. References are not set by
 * readFields() itself: NamesContext queues them, and resolve() has to be called afterwards to fill
 * them in. Events read from JSON are then invoked to see that target, method and argument arrived.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "tests/support/WorldTest.h"

namespace {

// Values count on from the last explicit one: Idle 0, Chase 1, Flee 5, Dead 6.
ENGINE_ENUM(Mode, Idle, Chase, Flee = 5, Dead)

struct Plugin {
    float timeUp = 3.0f;
    int level = 1;
    static void describe(engine::Schema<Plugin>& s) { s.field("timeUp", &Plugin::timeUp).field("level", &Plugin::level); }
};
ENGINE_RECORD(Plugin);

struct Mount {
    // The JSON names an object, here "@shield", and the reference ends up at that object's
    // transform.
    engine::Ref<engine::Transform> point;
    Mode mode = Mode::Idle;
    static void describe(engine::Schema<Mount>& s) { s.field("point", &Mount::point).field("mode", &Mount::mode); }
};
ENGINE_RECORD(Mount);

class Ship : public engine::Behaviour {
public:
    int hitPoint = 10;
    float speed = 1.5f;
    bool autoFire = false;
    std::string label;
    engine::Vec3 offset{0.0f};
    engine::Quat facing{1, 0, 0, 0};
    engine::Color tint{1, 1, 1, 1};
    Mode mode = Mode::Idle;
    engine::LayerMask targets;
    std::vector<Mount> mounts;
    // This and samePlugin may share one Plugin. A clone gets a Plugin of its own, but its two
    // pointers share it just as the source's did.
    std::shared_ptr<Plugin> plugin;
    std::shared_ptr<Plugin> samePlugin;
    engine::Ref<engine::Object> shield;  // inside the tree: remapped on clone
    engine::Ref<engine::Object> outside; // outside the tree: kept
    engine::Event onDeath;
    int runtimeCounter = 0; // not declared: a copy starts at the default

    static void describe(engine::Schema<Ship>& s) {
        s.field("hitPoint", &Ship::hitPoint)
            .field("speed", &Ship::speed)
            .field("autoFire", &Ship::autoFire)
            .field("label", &Ship::label)
            .field("offset", &Ship::offset)
            .field("facing", &Ship::facing)
            .field("tint", &Ship::tint)
            .field("mode", &Ship::mode)
            .field("targets", &Ship::targets)
            .field("mounts", &Ship::mounts)
            .field("plugin", &Ship::plugin)
            .field("samePlugin", &Ship::samePlugin)
            .field("shield", &Ship::shield)
            .field("outside", &Ship::outside)
            .field("onDeath", &Ship::onDeath);
    }
};
ENGINE_COMPONENT(Ship);

// Resolves "@name" against objects made by the test.
class NamesContext : public engine::ReadContext {
public:
    std::map<std::string, engine::Handled*> names;
    std::vector<std::function<void()>> later;
    // Only queues the request; the name is looked up in resolve(). The lambda copies its
    // arguments, because the caller's strings may be gone by then. The id comes without the "@" of
    // the JSON, so names is keyed by "shield", not "@shield".
    void reference(const std::string& id, const std::string& type, Assign assign) override {
        later.push_back([this, id, type, assign] {
            // assign returns an error text that is empty on success. A name missing from the map
            // makes at() throw std::out_of_range instead of a FieldError.
            std::string err = assign(names.at(id), type);
            if (!err.empty()) throw engine::FieldError(err);
        });
    }
    // The queue is not emptied, so a second call would run each assignment again.
    void resolve() {
        for (auto& f : later) f();
    }
};

using Schema = test::WorldTest;

TEST(EnumInfo, ParsesNamesAndExplicitValues) {
    const auto& info = engine::enumInfo<Mode>();
    EXPECT_EQ(info.valueOf("Chase"), 1);
    EXPECT_EQ(info.valueOf("Flee"), 5);
    EXPECT_EQ(info.valueOf("Dead"), 6);
    EXPECT_EQ(engine::enumName(Mode::Dead), "Dead");
    EXPECT_FALSE(info.valueOf("Nope"));
}

TEST_F(Schema, ReadsEveryValueKindAndWritesItBack) {
    auto& tmpl = world().createTemplate("ship");
    auto& shieldObj = world().createTemplate("shield", &tmpl);
    auto& other = world().createObject("other");
    auto& ship = tmpl.addComponent<Ship>();
    NamesContext ctx;
    ctx.names = {{"shield", &shieldObj}, {"other", &other}};
    auto json = engine::Json::parse(R"({
        "hitPoint": 100, "speed": 2.5, "autoFire": true, "label": "Viper",
        "offset": [1, 2, 3], "facing": [0, 90, 0], "tint": [0.5, 0.25, 1],
        "mode": "Flee", "targets": [8, 9],
        "mounts": [{"point": "@shield", "mode": "Chase"}],
        "plugin": {"timeUp": 5, "level": 2}, "samePlugin": null,
        "shield": "@shield", "outside": "@other",
        "onDeath": [{"target": "@other", "method": "SetActive", "arg": false}]
    })");
    // Fills in the plain values, but the "@" references wait in ctx: shield, outside and the
    // mount's point must not be read before resolve() has run.
    engine::typeInfoOf<Ship>().schema->readFields(&ship, json, ctx);
    ctx.resolve();
    EXPECT_EQ(ship.hitPoint, 100);
    EXPECT_FLOAT_EQ(ship.speed, 2.5f);
    EXPECT_EQ(ship.mode, Mode::Flee);
    // The list [8, 9] holds layer numbers to be included, not a ready-made mask, and it is written
    // back below in the same form.
    EXPECT_TRUE(ship.targets.contains(8) && ship.targets.contains(9) && !ship.targets.contains(0));
    // The JSON gives tint three numbers; the alpha it leaves out is 1.
    EXPECT_FLOAT_EQ(ship.tint.a, 1.0f);
    EXPECT_EQ(ship.mounts[0].point.get(), &shieldObj.transform());
    EXPECT_EQ(ship.plugin->level, 2);
    EXPECT_EQ(ship.shield.get(), &shieldObj);

    engine::WriteContext w;
    auto out = engine::typeInfoOf<Ship>().schema->writeFields(&ship, w);
    EXPECT_EQ(out["mode"], "Flee");
    EXPECT_EQ(out["targets"], engine::Json::array({8, 9}));
    // The reference comes out as "shield", without the "@" it was read with.
    EXPECT_EQ(out["shield"], "shield");
    // facing is held as a quaternion but read and written as three angles, so the 90 returns only
    // to within rounding.
    EXPECT_NEAR(out["facing"][1].get<float>(), 90.0f, 1e-3f);

    // Calls SetActive(false) on other, which shows that the target, the method and the argument
    // all came through the read.
    ship.onDeath.invoke();
    EXPECT_FALSE(other.activeSelf());
}

TEST_F(Schema, BadValuesNameTheirPath) {
    auto& ship = world().createObject("s").addComponent<Ship>();
    // The fragment need only occur somewhere in the message. Paths join nested names with dots and
    // give list positions in brackets, as in "mounts[0].mode".
    struct Case {
        const char* json;
        const char* fragment;
    } cases[] = {
        {R"({"hitPoint": "lots"})", "hitPoint: expected a whole number"},
        {R"({"mode": "Sideways"})", "unknown name \"Sideways\""},
        {R"({"offset": [1, 2]})", "offset: expected an array of 3 numbers"},
        {R"({"mounts": [{"mode": 1.5}]})", "mounts[0].mode"},
        {R"({"targets": [40]})", "targets[0]: expected a layer number"},
        {R"({"plugin": {"level": 1, "colour": 2}})", "plugin.colour: unknown field"},
        {R"({"nope": 1})", "nope: unknown field"},
    };
    for (const auto& c : cases) {
        NamesContext ctx;
        try {
            // Has to throw, or the next line reports the case as accepted. The errors arise while
            // reading, so resolve() is not needed; an exception other than FieldError is not
            // caught here and fails the test.
            engine::typeInfoOf<Ship>().schema->readFields(&ship, engine::Json::parse(c.json), ctx);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const engine::FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(Schema, CloneCopiesDeclaredFieldsRemapsInnerReferencesAndDeepCopiesRecords) {
    auto& other = world().createObject("other");
    auto& tmpl = world().createTemplate("ship");
    auto& shieldObj = world().createTemplate("shield", &tmpl);
    auto& ship = tmpl.addComponent<Ship>();
    ship.hitPoint = 42;
    ship.runtimeCounter = 9;
    ship.shield = &shieldObj;
    ship.outside = &other;
    ship.plugin = std::make_shared<Plugin>();
    ship.samePlugin = ship.plugin;
    ship.mounts = {Mount{&shieldObj.transform(), Mode::Chase}};

    engine::Object& copy = world().instantiate(tmpl);
    auto* c = copy.getComponent<Ship>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->hitPoint, 42);
    EXPECT_EQ(c->runtimeCounter, 0);
    // The source's shield is the template's child, so the copy must point at its own child, while
    // outside still points at the one shared object.
    EXPECT_EQ(c->shield.get(), copy.child(0));
    // Remapping also reaches references held in records inside a vector.
    EXPECT_EQ(c->mounts[0].point.get(), &copy.child(0)->transform());
    EXPECT_EQ(c->outside.get(), &other);
    // The record is copied, not shared, so a change to one ship's plugin does not show in the
    // other's.
    EXPECT_NE(c->plugin.get(), ship.plugin.get());
    EXPECT_EQ(c->plugin.get(), c->samePlugin.get()); // sharing inside the copy is kept
}

class Taker : public engine::Behaviour {
public:
    engine::Object* taken = nullptr;
    int calls = 0;
    // Counts its calls too, as a null in taken could otherwise mean either a null argument or that
    // nothing was called.
    void Take(engine::Object* o) { taken = o, ++calls; }
    static void describe(engine::Schema<Taker>& s) { s.message("Take", &Taker::Take); }
};
ENGINE_COMPONENT(Taker);

TEST_F(Schema, EventArgumentsCanNameAnObjectAndReadNullOnceItIsGone) {
    auto& other = world().createObject("other");
    auto& taker = world().createObject("taker").addComponent<Taker>();
    auto& ship = world().createObject("s").addComponent<Ship>();
    NamesContext ctx;
    ctx.names = {{"other", &other}, {"taker", &taker.object()}};
    engine::typeInfoOf<Ship>().schema->readFields(
        &ship, engine::Json::parse(R"({"onDeath": [{"target": "@taker", "method": "Take", "arg": "@other"}]})"), ctx);
    ctx.resolve();
    // The entry has an argument of its own, and Take receives that object in place of the 7.
    ship.onDeath.invoke(7);
    EXPECT_EQ(taker.taken, &other);
    // Only the argument's object goes, not the target's, so the entry still calls Take, now with
    // null.
    world().destroyImmediate(other);
    ship.onDeath.invoke(7);
    EXPECT_EQ(taker.calls, 2);
    EXPECT_EQ(taker.taken, nullptr);
}

} // namespace
