// What a run of a demonstration scene shows: the summary's particle and level sections, and
// the dump's live-particle counts and level state.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/korvath/GameSummary.h"
#include "engine/io/SceneDump.h"
#include "game/Stravane/Example/script/exampleLevelController.h"
#include "tests/game/Stravane/DemoRegistryFixture.h"

namespace {

// Sets up emitters through the base fixture's registry and a level controller through its own
// helper, so each test can choose which of the two subjects the world holds.
class DemoSummaryTest : public demotest::DemoRegistryTest {
protected:
    // The level counts as cleared when its ClearUI object is active, so `cleared` goes into that
    // object's active state and not into a field of the controller.
    Stravane::exampleLevelController& levelController(int kills, bool cleared) {
        engine::Object& clear = world().createObject("ClearUI");
        clear.setActive(cleared);
        auto& c = world().createObject("GameController").addComponent<Stravane::exampleLevelController>();
        c.count = kills;
        c.ClearUI = &clear;
        return c;
    }
};

// Gives the two emitters different counts, 3 and 4, so that swapped lines would show, and the
// total must be their sum, 7. The line breaks in the expected text keep a number such as 41 from
// passing as 4.
TEST_F(DemoSummaryTest, SectionsShowEveryEmittersLiveBulletsAndTheLevel) {
    makeRegistry(2);
    registry->Emit(0, 3);
    registry->Emit(1, 4);
    levelController(4, true);
    frame();
    const std::string text = korvath::GameSummary::collect(world(), 1, 0.0).text();
    for (const char* line : {"== particles\n", "emitter 0 Emitter0: 3 live\n", "emitter 1 Emitter1: 4 live\n",
                             "live particles: 7\n", "== level\n", "kills: 4\n", "cleared: True\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from:\n"
                                                      << text;
}

// Checks the sections one at a time: an empty world shows neither, and adding a registry brings in
// the particle section alone, even though nothing has been emitted.
TEST_F(DemoSummaryTest, SectionsAreLeftOutWithoutTheirSubjects) {
    const std::string text = korvath::GameSummary::collect(world(), 1, 0.0).text();
    EXPECT_EQ(text.find("== particles"), std::string::npos) << text;
    EXPECT_EQ(text.find("== level"), std::string::npos) << text;
    makeRegistry(1);
    const std::string withRegistry = korvath::GameSummary::collect(world(), 1, 0.0).text();
    EXPECT_NE(withRegistry.find("== particles"), std::string::npos);
    EXPECT_EQ(withRegistry.find("== level"), std::string::npos) << "no level controller, no level section";
}

// The dump writes what a run has come to beside the scene fields: each emitter's live count
// and whether the level's clear screen is up.
TEST_F(DemoSummaryTest, DumpCarriesLiveParticlesAndTheLevelState) {
    makeRegistry(1);
    registry->Emit(0, 5);
    levelController(2, false);
    frame();
    const nlohmann::ordered_json dump = engine::SceneDump::snapshot(world());
    int emitters = 0;
    int levels = 0;
    // Takes itself as its first argument because a lambda cannot call itself by name. This lets it
    // follow `children` to any depth.
    auto visit = [&](const auto& self, const nlohmann::ordered_json& object) -> void {
        for (const auto& c : object["components"]) {
            // The class name is looked up under "type" first and then under "component"; with
            // neither, the empty string matches no branch and the entry is passed over.
            const std::string type = c.value("type", c.value("component", std::string()));
            if (type == "ParticleEmitter") {
                ++emitters;
                EXPECT_EQ(c["liveParticles"], 5);
            }
            if (type == "Stravane::exampleLevelController") {
                ++levels;
                EXPECT_EQ(c["count"], 2);
                EXPECT_EQ(c["cleared"], false);
            }
        }
        for (const auto& child : object["children"]) self(self, child);
    };
    for (const auto& o : dump["objects"]) visit(visit, o);
    // The checks inside the visitor run only when a component is found, so these counts prove that
    // both were met, each exactly once.
    EXPECT_EQ(emitters, 1);
    EXPECT_EQ(levels, 1);
}

} // namespace
