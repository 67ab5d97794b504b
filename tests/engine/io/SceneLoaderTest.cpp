/*
 * Loads scenes through SceneLoader, mostly from text in the tests themselves, and checks the world
 * that results. A load builds the objects, components, assets and templates of the document,
 * resolves the @ references between them and only then lets hooks run, so a fault found before
 * that point can be undone as if nothing had happened. The shared journal of probe hooks shows the
 * order of those steps and, for failed loads, that no hook ran. A table of faulty scenes checks
 * the messages; other tests cover cloning, physics layers, limits and repeated loading.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/HandleTable.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneIds.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/io/IoTestTypes.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::SceneLoader;
using iotest::IoClip;
using iotest::IoMode;
using iotest::IoPlain;
using iotest::IoProbe;
using iotest::journal;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SceneLoading : public test::WorldTest {
protected:
    // The label stands for the file's path: errors start with it, and a scene that gives no name
    // takes its name from the label.
    engine::SceneLoadResult load(const std::string& text, const std::string& label = "content/test.json") {
        return SceneLoader::loadText(world(), text, label);
    }
    IoProbe* probe(const char* name) {
        engine::Object* o = world().find(name);
        return o ? o->getComponent<IoProbe>() : nullptr;
    }
};

// The ship sets every kind of field IoProbe has. Its references name the turret before that entry
// appears in the text, so they can only be resolved once the object exists. The template points
// both at its own child and at the ship, which the cloning test needs to tell inside references
// from outside ones. The comments in the text also show that scene files may hold them.
constexpr const char* kEveryKind = R"({
  // A comment, as content may explain itself.
  "scene": "kinds",
  "assets": [ {"id": "zap", "type": "IoClip", "length": 0.4, "loop": true} ],
  "objects": [
    { "id": "ship", "name": "Ship", "tag": "Player", "layer": 8,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [ {
        "type": "IoProbe", "label": "ship",
        "flag": true, "count": -7, "speed": 2.5, "precise": 0.125, "v2": [1, 2], "v3": [1, 2, 3],
        "color": [0.5, 0.25, 1], "facing": [0, 180, 0], "mode": "Flee", "mask": [8, 9],
        "numbers": [1, 2, 3], "pair": [0.5, 1.5], "stats": {"level": 3}, "shared": {"power": 2},
        "target": "@turret", "mount": "@turret", "peer": "@turret:IoProbe", "clip": "@zap",
        "list": ["@turret", null, "@ship"],
        "onHit": [{"target": "@turret", "method": "Ping", "arg": 2}]
      } ],
      "children": [
        { "id": "turret", "position": [0, 1, 0],
          "components": [ {"type": "IoProbe", "label": "turret"}, {"type": "IoPlain", "value": 4} ] }
      ]
    },
    { "name": "Sleeper", "active": false,
      "components": [ {"type": "IoProbe", "label": "sleeper", "enabled": false} ] }
  ],
  "templates": [
    { "id": "enemy", "components": [ {"type": "IoProbe", "label": "enemy", "target": "@enemyGun", "peer": "@ship:IoProbe"} ],
      "children": [ {"id": "enemyGun", "name": "Gun"} ] }
  ]
  /* a block comment at the end */
})";

TEST_F(SceneLoading, ReadsEveryValueKindObjectFieldTemplateAndAsset) {
    auto result = load(kEveryKind);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_NE(result.scene, nullptr);
    EXPECT_EQ(result.scene->name(), "kinds");
    EXPECT_EQ(&world().activeScene(), result.scene);

    engine::Object* ship = world().find("Ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->tag(), "Player");
    EXPECT_EQ(ship->layer(), 8);
    EXPECT_EQ(ship->scene(), result.scene);
    EXPECT_EQ(ship->transform().localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_NEAR(ship->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(ship->transform().localScale(), engine::Vec3(2, 2, 2));

    IoProbe& p = *ship->getComponent<IoProbe>();
    engine::Object* turret = ship->child(0);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->name(), "turret"); // the id is the default name
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_DOUBLE_EQ(p.precise, 0.125);
    EXPECT_EQ(p.v2, engine::Vec2(1, 2));
    EXPECT_EQ(p.v3, engine::Vec3(1, 2, 3));
    // Three numbers are enough for a color: alpha then is 1.
    EXPECT_EQ(p.color, engine::Color(0.5f, 0.25f, 1.0f, 1.0f));
    // facing is a quaternion, but the file gives Euler angles in degrees; the conversion there and
    // back is not exact, hence the tolerance.
    EXPECT_NEAR(engine::eulerAngles(p.facing).y, 180.0f, 1e-3f);
    EXPECT_EQ(p.mode, IoMode::Flee);
    EXPECT_TRUE(p.mask.contains(8) && p.mask.contains(9) && !p.mask.contains(0));
    EXPECT_THAT(p.numbers, ElementsAre(1, 2, 3));
    EXPECT_FLOAT_EQ(p.pair[1], 1.5f);
    EXPECT_EQ(p.stats.level, 3);
    EXPECT_FLOAT_EQ(p.stats.power, 0.5f); // missing fields keep their defaults
    // shared starts as a null pointer, so loading its object also has to create the IoStats.
    ASSERT_TRUE(p.shared);
    EXPECT_FLOAT_EQ(p.shared->power, 2.0f);
    EXPECT_EQ(p.target.get(), turret);
    // The field's type decides what a bare @turret means: target gets the object and mount its
    // Transform. The :IoProbe suffix on peer names the component to take.
    EXPECT_EQ(p.mount.get(), &turret->transform());
    EXPECT_EQ(p.peer.get(), turret->getComponent<IoProbe>());
    ASSERT_NE(p.clip.get(), nullptr);
    EXPECT_EQ(p.clip->name(), "zap");
    EXPECT_EQ(p.clip->typeName(), "IoClip");
    EXPECT_FLOAT_EQ(p.clip->length, 0.4f);
    EXPECT_TRUE(p.clip->loop);
    EXPECT_EQ(result.scene->findAsset("zap"), p.clip.get());
    ASSERT_EQ(p.list.size(), 3u);
    EXPECT_EQ(p.list[0].get(), turret);
    // A null in the list keeps its place as an empty reference instead of being dropped.
    EXPECT_EQ(p.list[1].get(), nullptr);
    EXPECT_EQ(p.list[2].get(), ship);
    EXPECT_EQ(turret->getComponent<IoPlain>()->value, 4);
    p.onHit.invoke();
    // The binding calls Ping with its arg 2 on the turret's probe, so pinged goes from 0 to 2.
    EXPECT_EQ(turret->getComponent<IoProbe>()->pinged, 2);

    engine::Object* sleeper = nullptr;
    // objects() holds inactive objects too, so the sleeper can be found by walking it.
    for (engine::Object* o : world().objects())
        if (o->name() == "Sleeper") sleeper = o;
    ASSERT_NE(sleeper, nullptr);
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_FALSE(sleeper->getComponent<IoProbe>()->enabled());

    ASSERT_EQ(result.scene->templates().size(), 1u);
    engine::Object* enemy = result.scene->templates()[0];
    // The template mark covers the child too, not just the root that templates() lists.
    EXPECT_TRUE(enemy->isTemplate());
    EXPECT_TRUE(enemy->child(0)->isTemplate());
    EXPECT_EQ(enemy->child(0)->name(), "Gun");
    // A reference from a template to an object of the scene is resolved during the load, before
    // there is any clone.
    EXPECT_EQ(enemy->getComponent<IoProbe>()->peer.get(), &p);

    // SceneIds records the id from the file and not the name. An object without an id has no
    // record, which idOf reports as null.
    auto& ids = world().subsystem<engine::SceneIds>();
    ASSERT_NE(ids.idOf(*ship), nullptr);
    EXPECT_EQ(*ids.idOf(*ship), "ship");
    EXPECT_EQ(ids.idOf(*sleeper), nullptr);
}

TEST_F(SceneLoading, EveryObjectExistsBeforeAnyHookAndHooksRunInFileOrder) {
    // None of the objects has a name, so the probes are told apart by label. The first refers to
    // b, which comes later in the file: its create hook can see the target only if b exists and
    // references are filled in first.
    auto result = load(R"({"objects": [
        {"components": [{"type": "IoProbe", "label": "a", "target": "@b"}]},
        {"id": "b", "components": [{"type": "IoProbe", "label": "b"}],
         "children": [{"components": [{"type": "IoProbe", "label": "c"}]}]},
        {"active": false, "components": [{"type": "IoProbe", "label": "off"}]}
    ]})");
    ASSERT_TRUE(result.ok) << result.error;
    // Create and enable run as a pair for one probe before the next, a parent before its child.
    // The probe on the inactive object gets neither.
    EXPECT_THAT(journal(), ElementsAre("a:create", "a:enable", "b:create", "b:enable", "c:create", "c:enable"));
    journal().clear();
    // Start is put off until the first frame, so clearing the journal here leaves just the start
    // hooks to check.
    frame();
    EXPECT_THAT(journal(), ElementsAre("a:start", "b:start", "c:start"));
    for (engine::Object* o : world().objects()) {
        auto* p = o->getComponent<IoProbe>();
        if (p && p->label == "a") {
            EXPECT_TRUE(p->targetSetAtCreate);
        }
    }
}

TEST_F(SceneLoading, ClonedTemplateRemapsItsOwnReferencesAndKeepsOutsideOnes) {
    auto result = load(kEveryKind);
    ASSERT_TRUE(result.ok) << result.error;
    engine::Object* enemy = result.scene->templates()[0];
    journal().clear();
    engine::Object& copy = world().instantiate(*enemy);
    EXPECT_FALSE(copy.isTemplate());
    auto* p = copy.getComponent<IoProbe>();
    ASSERT_NE(p, nullptr);
    // enemyGun is part of the copied tree, so the reference moves to the clone's own child. Left
    // as it was, the clone would point at the child of the template.
    EXPECT_EQ(p->target.get(), copy.child(0));
    EXPECT_NE(p->target.get(), enemy->child(0));
    // The ship lies outside the copied tree, so this reference still points to the one in the
    // scene.
    EXPECT_EQ(p->peer.get(), world().find("Ship")->getComponent<IoProbe>());
    EXPECT_THAT(journal(), ElementsAre("enemy:create", "enemy:enable"));
    // A clone is not from the file: it has no file id.
    EXPECT_EQ(world().subsystem<engine::SceneIds>().idOf(copy), nullptr);
}

TEST_F(SceneLoading, SceneNameDefaultsToTheFileName) {
    auto result = load(R"({"objects": []})", "content/level7.json");
    ASSERT_TRUE(result.ok) << result.error;
    // The folder and the extension are dropped for the name, while path keeps the label whole.
    EXPECT_EQ(result.scene->name(), "level7");
    EXPECT_EQ(result.scene->path(), "content/level7.json");
}

TEST_F(SceneLoading, ReadsFilesAndReportsMissingOnes) {
    iotest::TempDir dir;
    std::string path = dir.write("small.json", R"({"objects": [{"name": "A"}]})");
    auto result = SceneLoader::loadFile(world(), path, {3, {}});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.scene->buildIndex(), 3);
    EXPECT_NE(world().find("A"), nullptr);

    auto missing = SceneLoader::loadFile(world(), (dir / "none.json").string());
    EXPECT_FALSE(missing.ok);
    EXPECT_THAT(missing.error, HasSubstr("none.json: no such scene file"));
}

// A scene text that must be refused, with pieces the message has to contain. Each piece is looked
// for on its own, so their order and the words between them stay open.
struct BadCase {
    const char* what;
    const char* json;
    std::vector<const char*> fragments;
};

// GoogleTest uses this to show the short description of a failing case instead of the raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadScene : public SceneLoading, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadScene, StopsWithOneMessageAndLeavesNothing) {
    const BadCase& c = GetParam();
    // An object from before the load gives the checks something to preserve: afterwards it must be
    // the only one left, in the scene that is still active.
    world().createObject("Before");
    engine::Scene& before = world().activeScene();
    std::size_t scenes = world().scenes().size();
    // A count equal to this one after the load shows that the failed scene gave back as many
    // handles as it took.
    std::uint32_t handles = engine::HandleTable::liveCount();

    auto result = load(c.json, "content/bad.json");
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(result.scene, nullptr);
    EXPECT_THAT(result.error, ::testing::StartsWith("content/bad.json:")) << c.what;
    for (const char* f : c.fragments) EXPECT_THAT(result.error, HasSubstr(f)) << c.what;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line: " << result.error;

    // Nothing of the failed scene is left, and none of its hooks ran.
    EXPECT_EQ(&world().activeScene(), &before);
    EXPECT_EQ(world().scenes().size(), scenes);
    EXPECT_EQ(world().objects().size(), 1u);
    EXPECT_TRUE(world().templates().empty());
    EXPECT_EQ(engine::HandleTable::liveCount(), handles);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(journal().empty()) << journal().front();
    // Start hooks wait for a frame, so one is run to show that nothing was queued for the failed
    // scene.
    frame();
    EXPECT_TRUE(journal().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadScene,
    ::testing::Values(
        BadCase{"bad JSON", "{\n  \"objects\": [\n    {\"name\": tru}\n  ]\n}", {"content/bad.json:3:", "unreadable JSON"}},
        BadCase{"truncated", "{\"objects\": [", {"content/bad.json:1:", "unreadable JSON"}},
        BadCase{"number beyond double range", "{\"objects\": [{\"position\": [0, 1e400, 0]}]}", {"content/bad.json:1:", "unreadable JSON: number overflow parsing '1e400'"}},
        BadCase{"the line of the entry at fault",
                "{\"objects\": [\n  {\"id\": \"a\"},\n  {\"id\": \"b\",\n   \"components\": [\n     {\"type\": \"IoProbe\",\n"
                "      \"count\": \"x\"}]}]}",
                {"content/bad.json:5: object \"b\", component IoProbe, field count: expected a whole number"}},
        BadCase{"the line of a reference's entry",
                "{\"objects\": [\n\n  {\"id\": \"a\", \"components\": [{\"type\": \"IoProbe\", \"target\": \"@ghost\"}]}]}",
                {"content/bad.json:3: object \"a\", component IoProbe, field target"}},
        BadCase{"control characters in an id and a type",
                "{\"objects\": [{\"id\": \"a\\nb\\u0001\", \"components\": [{\"type\": \"No\\r\\nSuch\"}]}]}",
                {"object \"a\\nb\\u0001\", component \"No\\r\\nSuch\": unknown component type \"No\\r\\nSuch\""}},
        BadCase{"control characters in a field name",
                "{\"objects\": [{\"components\": [{\"type\": \"IoProbe\", \"co\\nunt\": 1}]}]}",
                {"field co\\nunt: unknown field"}},
        BadCase{"whole number beyond its field", R"({"objects": [{"components": [{"type": "IoProbe", "count": 1e20}]}]})", {"field count: expected a whole number from -2147483648 to 2147483647, got 1e+20"}},
        BadCase{"largest unsigned in a signed field",
                R"({"objects": [{"components": [{"type": "IoProbe", "count": 18446744073709551615}]}]})",
                {"field count: expected a whole number from -2147483648 to 2147483647, got 18446744073709551615"}},
        BadCase{"whole number list beyond its field",
                R"({"objects": [{"components": [{"type": "IoProbe", "numbers": [1, -9e18]}]}]})",
                {"field numbers[1]: expected a whole number from"}},
        BadCase{"asset reference of another type",
                R"({"assets": [{"id": "zap", "type": "IoClip"}],
                    "objects": [{"components": [{"type": "IoProbe", "clip": "@zap:AnyType"}]}]})",
                {"field clip", "\"@zap:AnyType\": expected an asset of type AnyType, not IoClip"}},
        BadCase{"empty", "", {"unreadable JSON"}},
        BadCase{"top level not an object", "[]", {"the top level", "expected an object"}},
        BadCase{"unknown top key", R"({"object": []})", {"unknown key \"object\""}},
        BadCase{"objects not a list", R"({"objects": {}})", {"\"objects\": expected an array"}},
        BadCase{"unknown component type",
                R"({"objects": [{"id": "a", "components": [{"type": "NoSuchThing"}]}]})",
                {"object \"a\"", "component NoSuchThing", "unknown component type"}},
        BadCase{"component without type", R"({"objects": [{"id": "a", "components": [{"count": 1}]}]})", {"object \"a\"", "components[0]", "needs a \"type\""}},
        BadCase{"transform as component", R"({"objects": [{"id": "a", "components": [{"type": "Transform"}]}]})", {"component Transform", "has its Transform already"}},
        BadCase{"unknown field",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "colour": 1}]}]})",
                {"object \"a\", component IoProbe, field colour: unknown field"}},
        BadCase{"wrong kind",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "count": "lots"}]}]})",
                {"object \"a\", component IoProbe, field count: expected a whole number, got a text"}},
        BadCase{"wrong kind deep inside",
                R"({"objects": [{"name": "Root", "children": [{"name": "Kid",
                    "components": [{"type": "IoProbe", "stats": {"level": 1.5}}]}]}]})",
                {"object \"Root/Kid\", component IoProbe, field stats.level: expected a whole number"}},
        BadCase{"vector of the wrong size",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "v3": [1, 2]}]}]})",
                {"field v3: expected an array of 3 numbers"}},
        BadCase{"unknown enum name",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "mode": "Sideways"}]}]})",
                {"field mode: unknown name \"Sideways\", expected one of Idle, Chase, Flee"}},
        BadCase{"dangling reference",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "target": "@ghost"}]}]})",
                {"object \"a\", component IoProbe, field target", "\"@ghost\" names no object or asset"}},
        BadCase{"dangling reference in a list",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "list": ["@a", "@ghost"]}]}]})",
                {"field list[1]", "\"@ghost\""}},
        BadCase{"reference to a missing component",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "peer": "@b:IoProbe"}]}, {"id": "b"}]})",
                {"field peer", "\"@b:IoProbe\": expected a component of this type"}},
        BadCase{"object where an asset is expected",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "clip": "@a"}]}]})",
                {"field clip", "\"@a\": expected"}},
        BadCase{"reference that is not one",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "target": "a"}]}]})",
                {"field target: expected a reference"}},
        BadCase{"duplicate id", R"({"objects": [{"id": "a"}, {"id": "b", "children": [{"id": "a"}]}]})", {"duplicate id \"a\""}},
        BadCase{"duplicate id between asset and template",
                R"({"assets": [{"id": "x", "type": "IoClip"}], "templates": [{"id": "x"}]})",
                {"template \"x\"", "duplicate id \"x\""}},
        BadCase{"unknown object key", R"({"objects": [{"id": "a", "postion": [0, 0, 0]}]})", {"unknown key \"postion\""}},
        BadCase{"bad position", R"({"objects": [{"id": "a", "position": [0, "up", 0]}]})", {"object \"a\", field position[1]: expected a number, got a text"}},
        BadCase{"bad layer", R"({"objects": [{"id": "a", "layer": 40}]})", {"field layer: expected a layer number from 0 to 31"}},
        BadCase{"bad active", R"({"objects": [{"id": "a", "active": "yes"}]})", {"field active: expected true or false"}},
        BadCase{"bad id", R"({"objects": [{"id": 5}]})", {"objects[0]", "field id: expected a non-empty text"}},
        BadCase{"enabled on a plain component",
                R"({"objects": [{"id": "a", "components": [{"type": "IoPlain", "enabled": false}]}]})",
                {"component IoPlain, field enabled", "no on/off switch"}},
        BadCase{"unknown asset type", R"({"assets": [{"id": "s", "type": "Sound"}]})", {"asset \"s\"", "unknown asset type \"Sound\""}},
        BadCase{"bad asset field", R"({"assets": [{"id": "s", "type": "IoClip", "length": "long"}]})", {"asset \"s\" (IoClip), field length: expected a number"}},
        BadCase{"asset without id", R"({"assets": [{"type": "IoClip"}]})", {"assets[0]", "needs an \"id\""}},
        BadCase{"bad event binding",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "onHit": [{"target": "@a"}]}]}]})",
                {"field onHit[0].method: expected a method name"}},
        BadCase{"fault inside a template",
                R"({"templates": [{"id": "t", "children": [{"components": [{"type": "IoProbe", "speed": []}]}]}]})",
                {"template \"t/Object\", component IoProbe, field speed: expected a number"}},
        BadCase{"physics not an object", R"({"physics": [8, 9]})", {"the top level, \"physics\": expected an object"}},
        BadCase{"unknown physics key", R"({"physics": {"gravity": [0, -9.8, 0]}})", {"\"physics\"", "unknown key \"gravity\", expected ignoreLayerCollisions"}},
        BadCase{"layer pairs not a list", R"({"physics": {"ignoreLayerCollisions": {"8": 9}}})", {"\"ignoreLayerCollisions\": expected an array of layer pairs"}},
        BadCase{"layer outside 0 to 31", R"({"physics": {"ignoreLayerCollisions": [[8, 9], [8, 32]]}})", {"ignoreLayerCollisions[1]", "expected a pair of layer numbers 0 to 31"}},
        BadCase{"three layers for a pair", R"({"physics": {"ignoreLayerCollisions": [[8, 9, 10]]}})", {"ignoreLayerCollisions[0]", "expected a pair of layer numbers"}},
        BadCase{"fault after good objects",
                R"({"objects": [{"id": "a", "components": [{"type": "IoProbe", "label": "a"}]},
                                {"id": "b", "components": [{"type": "IoProbe", "count": true}]}]})",
                {"object \"b\", component IoProbe, field count"}}));

// The file's physics section says which layer pairs never touch; the next file that loads
// sets the matrix again (every pair touching when it names none), and a file that fails to
// load changes nothing.
TEST_F(SceneLoading, ThePhysicsSectionSetsWhichLayerPairsNeverTouch) {
    engine::PhysicsWorld& physics = world().subsystem<engine::PhysicsWorld>();
    // The three pairs cover two different layers, a layer with itself, and the two ends of the
    // range 0 to 31.
    auto result = load(R"({"physics": {"ignoreLayerCollisions": [[8, 9], [12, 12], [0, 31]]}})");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(physics.layerCollisionIgnored(8, 9));
    // The order in a pair does not matter: [8, 9] also answers for 9 and 8.
    EXPECT_TRUE(physics.layerCollisionIgnored(9, 8));
    EXPECT_TRUE(physics.layerCollisionIgnored(12, 12));
    EXPECT_TRUE(physics.layerCollisionIgnored(31, 0));
    EXPECT_FALSE(physics.layerCollisionIgnored(8, 8));
    EXPECT_FALSE(physics.layerCollisionIgnored(9, 12));

    // The pair [1, 2] is good and stands before the faulty [3], yet it must not take effect, so
    // pairs cannot be applied while the list is still being checked.
    EXPECT_FALSE(load(R"({"physics": {"ignoreLayerCollisions": [[1, 2], [3]]}})").ok);
    EXPECT_TRUE(physics.layerCollisionIgnored(8, 9));
    EXPECT_FALSE(physics.layerCollisionIgnored(1, 2));

    ASSERT_TRUE(load(R"({"objects": []})").ok);
    EXPECT_FALSE(physics.layerCollisionIgnored(8, 9));
    EXPECT_FALSE(physics.layerCollisionIgnored(12, 12));
}

TEST_F(SceneLoading, DeeplyNestedObjectsAreRefused) {
    std::string text = "{\"objects\": [";
    // Each pass opens an object and an array, two levels of JSON, so 500 passes nest about 1000
    // deep. The check below leaves the number in the message open.
    for (int i = 0; i < 500; ++i) text += "{\"children\": [";
    text += "{}";
    for (int i = 0; i < 500; ++i) text += "]}";
    text += "]}";
    auto result = load(text);
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("nested deeper than"));
    EXPECT_TRUE(world().objects().empty());
}

TEST_F(SceneLoading, AnAssetReferenceMayNameTheAssetsOwnType) {
    // The suffix must match the asset's own type; with another type, as in the table above, the
    // same reference is refused.
    auto result = load(R"({"assets": [{"id": "zap", "type": "IoClip"}],
                          "objects": [{"name": "A", "components": [{"type": "IoProbe", "clip": "@zap:IoClip"}]}]})");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_NE(probe("A")->clip.get(), nullptr);
    EXPECT_EQ(probe("A")->clip->name(), "zap");
}

TEST_F(SceneLoading, SceneFilesOverTheSizeLimitAreRefused) {
    // The 15 bytes of JSON are valid on their own. The 64 MB of spaces behind them take the text
    // just past the limit, so size alone is what refuses it.
    std::string text = "{\"objects\": []}" + std::string(64u << 20, ' ');
    auto result = load(text, "content/huge.json");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "content/huge.json: larger than 64 MB (the scene file limit); refused");
    EXPECT_EQ(SceneLoader::loadFile(world(), "/dev/zero").error,
              "/dev/zero: larger than 64 MB (the scene file limit); refused");
}

TEST_F(SceneLoading, LoadingAgainAddsAFreshSceneBesideTheFirst) {
    ASSERT_TRUE(load(R"({"scene": "one", "objects": [{"id": "a"}]})").ok);
    // The id a is used in both texts: ids have to be unique within one load, not across scenes.
    ASSERT_TRUE(load(R"({"scene": "two", "objects": [{"id": "a"}]})").ok);
    EXPECT_EQ(world().activeScene().name(), "two");
    EXPECT_EQ(world().objects().size(), 2u);
}

} // namespace

namespace {

// A component with a field of its own named "type", as some game behaviours have.
class TypedThing : public engine::Behaviour {
public:
    // The default differs from the value in the test below, so the check tells a loaded field from
    // an untouched one.
    std::string type = "none";
    int power = 0;
    // type is registered as an ordinary field, under the same key that other components use to
    // name their class.
    static void describe(engine::Schema<TypedThing>& s) {
        s.field("type", &TypedThing::type).field("power", &TypedThing::power);
    }
};
// Registers the class under its name, which is how the loader finds TypedThing when a scene asks
// for it.
ENGINE_COMPONENT(TypedThing);

TEST_F(SceneLoading, AComponentKeyNamesTheTypeSoTypeCanBeAField) {
    // When component is present it names the class, and type is then read as a field. Without it,
    // type would be taken as the class and Chase would be unknown.
    auto result = load(R"({"objects": [{"id": "a", "components": [
        {"component": "TypedThing", "type": "Chase", "power": 3}]}]})");
    ASSERT_TRUE(result.ok) << result.error;
    auto* thing = world().find("a")->getComponent<TypedThing>();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->type, "Chase");
    EXPECT_EQ(thing->power, 3);
    // The error has to name the value of component, not the x given as type.
    auto bad = load(R"({"objects": [{"id": "b", "components": [{"component": "NoSuchThing", "type": "x"}]}]})");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("unknown component type \"NoSuchThing\""), std::string::npos) << bad.error;
}

} // namespace
