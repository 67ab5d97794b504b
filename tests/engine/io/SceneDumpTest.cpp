/*
 * Loads a small scene, runs a few frames, adds an object at run time and checks the JSON that
 * SceneDump makes of the world. snapshot gives a tree of live objects with pose, components and
 * children, and line gives such a document as text without line breaks. The JSON type used here
 * keeps keys in the order written, which the checks on a first key need.
 */
#include <string>

#include <gmock/gmock.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneDump.h"
#include "engine/io/SceneLoader.h"
#include "tests/engine/io/IoTestTypes.h"
#include "tests/support/WorldTest.h"

namespace {

using Ordered = nlohmann::ordered_json;
using ::testing::HasSubstr;

using SceneDumping = test::WorldTest;

TEST_F(SceneDumping, WritesPosesFieldsAndTreesOfEveryLiveObject) {
    auto result = engine::SceneLoader::loadText(world(), R"({
      "scene": "dumped",
      "objects": [
        {"id": "ship", "name": "Ship", "tag": "Player", "layer": 3, "position": [1, 0, 0], "rotation": [0, 90, 0],
         "components": [{"type": "IoProbe", "label": "s", "speed": 0.1, "mode": "Chase", "target": "@gun",
                         "enabled": false}],
         "children": [{"id": "gun", "name": "Gun", "position": [0, 0, 2]}]},
        {"name": "Off", "active": false, "components": [{"type": "IoPlain", "value": 9}]}
      ],
      "templates": [{"id": "t"}]
    })",
                                                "content/dumped.json");
    ASSERT_TRUE(result.ok) << result.error;
    frames(3);
    engine::Object& runtime = world().createObject("Spawned");
    runtime.transform().setPosition({0, 5, 0});

    Ordered dump = engine::SceneDump::snapshot(world());
    EXPECT_EQ(dump.begin().key(), "t");
    // Each frame advances the clock by 1/64 second, so three give 0.046875, which a double holds
    // exactly.
    EXPECT_DOUBLE_EQ(dump["t"].get<double>(), 3.0 / 64.0);
    EXPECT_EQ(dump["frame"], 3);
    EXPECT_EQ(dump["scene"], "dumped");
    // Ship, Off and Spawned are the three roots; the gun sits inside its parent's children.
    ASSERT_EQ(dump["objects"].size(), 3u); // templates are not live

    const Ordered& ship = dump["objects"][0];
    EXPECT_EQ(ship["name"], "Ship");
    EXPECT_EQ(ship["id"], "ship");
    EXPECT_EQ(ship["active"], true);
    EXPECT_EQ(ship["tag"], "Player");
    EXPECT_EQ(ship["layer"], 3);
    EXPECT_EQ(ship["position"], Ordered({1.0, 0.0, 0.0}));
    EXPECT_NEAR(ship["rotation"][1].get<double>(), 90.0, 1e-3);
    ASSERT_EQ(ship["components"].size(), 1u); // the Transform is the pose above
    const Ordered& probe = ship["components"][0];
    EXPECT_EQ(probe.begin().key(), "type");
    EXPECT_EQ(probe["type"], "IoProbe");
    EXPECT_EQ(probe["enabled"], false);
    // The float nearest 0.1 printed as a double would read 0.10000000149011612.
    EXPECT_EQ(probe["speed"].dump(), "0.1"); // floats in their shortest form
    EXPECT_EQ(probe["mode"], "Chase");
    EXPECT_EQ(probe["target"], "Gun"); // references by the target's name
    EXPECT_EQ(probe["clip"], nullptr);

    const Ordered& gun = ship["children"][0];
    EXPECT_EQ(gun["name"], "Gun");
    EXPECT_EQ(gun["localPosition"], Ordered({0.0, 0.0, 2.0}));
    // World position: the parent's turn of 90 degrees about y carries +z to +x.
    EXPECT_NEAR(gun["position"][0].get<double>(), 3.0, 1e-5);
    EXPECT_NEAR(gun["position"][2].get<double>(), 0.0, 1e-5);

    const Ordered& off = dump["objects"][1];
    EXPECT_EQ(off["active"], false);
    // An object without a file id gets the key with null, while a component without a switch has
    // no enabled key at all.
    EXPECT_EQ(off["id"], nullptr);
    EXPECT_EQ(off["components"][0]["value"], 9);
    EXPECT_EQ(off["components"][0].contains("enabled"), false);

    EXPECT_EQ(dump["objects"][2]["name"], "Spawned");
    EXPECT_EQ(dump["objects"][2]["id"], nullptr);
}

TEST_F(SceneDumping, LineIsOneLineOfJsonAndSurvivesBrokenNames) {
    // The byte 0xff never occurs in UTF-8, and nlohmann's dump throws on such text by default, so
    // line has to deal with the name to produce parsable output.
    world().createObject(std::string("bad\xff name"));
    std::string line = engine::SceneDump::line(world());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    Ordered back = Ordered::parse(line);
    EXPECT_EQ(back["objects"].size(), 1u);
    EXPECT_THAT(back["objects"][0]["name"].get<std::string>(), HasSubstr("name"));
}

} // namespace
