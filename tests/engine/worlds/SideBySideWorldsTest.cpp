// Two worlds in one process keep their own cameras, screen, listener volume, behaviour
// numbering and services: neither sees what the other holds or sets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/LocalLeaderboard.h"
#include "engine/services/ServicesSystem.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Camera;
using engine::Vec3;
using engine::World;

// What the static calls, which name no world, answer inside a frame of its world.
class WorldStateProbe final : public engine::Behaviour {
public:
    int screenWidth = 0;
    // Starts at a value no listener volume here has, so a probe whose update never ran fails the
    // comparison.
    float listenerVolume = -1.0f;
    Camera* mainCamera = nullptr;
    std::size_t cameras = 0;
    std::size_t overlaps = 0;
    const engine::Leaderboard* leaderboard = nullptr;
    // Nothing here is set from a scene. The cast only quiets the unused parameter warning.
    static void describe(engine::Schema<WorldStateProbe>& s) { (void)s; }

protected:
    // Runs within a step of the probe's own world, which is what the calls below, given no world,
    // must answer for.
    void onUpdate() override {
        screenWidth = engine::Screen::width();
        listenerVolume = engine::AudioListener::volume();
        mainCamera = Camera::main();
        cameras = Camera::allCameras().size();
        // The radius of 100 takes in every ball the tests place, so the count is the number of
        // colliders in the stepping world.
        overlaps = engine::Physics::overlapSphere(Vec3(0), 100.0f).size();
        // Keeps the address, so tests can compare which leaderboard answered and not just what it
        // said.
        leaderboard = &engine::Leaderboard::current();
    }
};
ENGINE_COMPONENT(WorldStateProbe);

class SideBySideWorlds : public test::WorldTest {
protected:
    // This world is made after the fixture's own, so code that simply used the newest world would
    // give the first world's checks wrong answers.
    SideBySideWorlds() : other_(std::make_unique<World>()) {}

    World& first() { return world(); }
    World& second() { return *other_; }

    // Each call adds one more tagged camera, so calling it twice on a world gives that world two
    // candidates for main.
    static Camera& mainCamera(World& world) {
        engine::Object& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        return o.addComponent<Camera>();
    }
    static engine::SphereCollider& ball(World& world, Vec3 at) {
        engine::Object& o = world.createObject("Ball");
        o.transform().setPosition(at);
        return o.addComponent<engine::SphereCollider>();
    }

private:
    std::unique_ptr<World> other_;
};

TEST_F(SideBySideWorlds, EachKeepsItsOwnScreenCamerasAndListenerVolume) {
    Camera& firstCamera = mainCamera(first());
    Camera& secondCamera = mainCamera(second());
    // An extra camera that loses its tag: it counts among the second world's cameras but cannot be
    // its main one.
    mainCamera(second()).object().setTag("Untagged");
    engine::Screen::setSize(first(), 800, 600);
    engine::Screen::setSize(second(), 600, 1200);
    engine::AudioListener::setVolume(first(), 0.25f);

    EXPECT_EQ(engine::Screen::width(first()), 800);
    EXPECT_EQ(engine::Screen::width(second()), 600);
    EXPECT_FLOAT_EQ(firstCamera.aspect(), 800.0f / 600.0f);
    // 600 / 1200 = 0.5. Each camera takes its aspect from the screen of its own world.
    EXPECT_FLOAT_EQ(secondCamera.aspect(), 0.5f);
    EXPECT_EQ(Camera::main(first()), &firstCamera);
    EXPECT_EQ(Camera::main(second()), &secondCamera);
    EXPECT_EQ(Camera::allCameras(first()).size(), 1u);
    EXPECT_EQ(Camera::allCameras(second()).size(), 2u);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(first()), 0.25f);
    // Never set in this world, so it still reads full volume although the first was turned down to
    // 0.25.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(second()), 1.0f);

    auto& firstSource = first().createObject("Fx").addComponent<engine::AudioSource>();
    auto& secondSource = second().createObject("Fx").addComponent<engine::AudioSource>();
    // A new source plays at full volume, so what is left is the listener volume of the source's
    // world.
    EXPECT_FLOAT_EQ(firstSource.effectiveVolume(), 0.25f);
    EXPECT_FLOAT_EQ(secondSource.effectiveVolume(), 1.0f);

    // A world that never set its screen reads the defaults.
    World third;
    EXPECT_EQ(engine::Screen::width(third), engine::Screen::kDefaultWidth);
    EXPECT_EQ(engine::Screen::height(third), engine::Screen::kDefaultHeight);
    EXPECT_EQ(Camera::main(third), nullptr);
}

TEST_F(SideBySideWorlds, StaticCallsAnswerForTheWorldThatIsStepping) {
    Camera& firstCamera = mainCamera(first());
    Camera& secondCamera = mainCamera(second());
    // Also tagged, but made later: the earlier camera stays main while the count rises to two.
    mainCamera(second());
    ball(first(), Vec3(0));
    // Three balls at x 0, 1 and 2 against one in the first world, so the overlap counts of 3 and 1
    // tell the worlds apart.
    for (int i = 0; i < 3; ++i) ball(second(), Vec3(static_cast<float>(i), 0, 0));
    // Only the first world gets a screen size and only the second a volume. Each probe must then
    // show one set value and one default, and a setting that leaked across would be seen.
    engine::Screen::setSize(first(), 640, 480);
    engine::AudioListener::setVolume(second(), 0.5f);
    auto& firstProbe = first().createObject("Probe").addComponent<WorldStateProbe>();
    auto& secondProbe = second().createObject("Probe").addComponent<WorldStateProbe>();

    // Stepped in turn, each frame sees only its own world, whichever was made last.
    for (int round = 0; round < 2; ++round) {
        // Stepping is enough to make a world answer the static calls; no makeCurrent is needed
        // before it.
        first().step(kFrame);
        EXPECT_EQ(firstProbe.screenWidth, 640);
        EXPECT_FLOAT_EQ(firstProbe.listenerVolume, 1.0f);
        EXPECT_EQ(firstProbe.mainCamera, &firstCamera);
        EXPECT_EQ(firstProbe.cameras, 1u);
        EXPECT_EQ(firstProbe.overlaps, 1u);
        EXPECT_EQ(firstProbe.leaderboard, &first().subsystem<engine::ServicesSystem>().leaderboard());
        second().step(kFrame);
        EXPECT_EQ(secondProbe.screenWidth, engine::Screen::kDefaultWidth);
        EXPECT_FLOAT_EQ(secondProbe.listenerVolume, 0.5f);
        EXPECT_EQ(secondProbe.mainCamera, &secondCamera);
        EXPECT_EQ(secondProbe.cameras, 2u);
        EXPECT_EQ(secondProbe.overlaps, 3u);
        EXPECT_EQ(secondProbe.leaderboard, &second().subsystem<engine::ServicesSystem>().leaderboard());
    }
    // Rules out that both worlds share one leaderboard, which the checks in the loop alone would
    // let pass.
    EXPECT_NE(firstProbe.leaderboard, secondProbe.leaderboard);
}

TEST_F(SideBySideWorlds, EachNumbersItsOwnBehavioursSoColliderOrderIgnoresTheOther) {
    // Built alike, interleaved: the same numbers in both.
    std::vector<std::uint64_t> firstSerials, secondSerials;
    for (int i = 0; i < 3; ++i) {
        firstSerials.push_back(ball(first(), Vec3(0)).creationSerial());
        secondSerials.push_back(ball(second(), Vec3(0)).creationSerial());
        // An extra collider whose number is not recorded. The second world makes two per round, so
        // the recorded ones are 1, 3 and 5, while the first world counts 1, 2, 3 without gaps.
        ball(second(), Vec3(0));
    }
    EXPECT_EQ(firstSerials, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(secondSerials, (std::vector<std::uint64_t>{1, 3, 5}));

    // Queries list colliders in creation order, one world's alone.
    first().makeCurrent();
    const std::vector<engine::Collider*> found = engine::Physics::overlapSphere(Vec3(0), 1.0f);
    // Stops the test on a wrong count, as the loop below uses the same index into firstSerials.
    // All nine balls sit at the origin, so only the separation of the worlds limits the result to
    // three.
    ASSERT_EQ(found.size(), 3u);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(&found[i]->world(), &first());
        EXPECT_EQ(found[i]->creationSerial(), firstSerials[i]);
    }
}

TEST_F(SideBySideWorlds, ServiceAnswersArriveOnlyInTheFramesOfTheWorldThatAsked) {
    auto service = std::make_unique<engine::LocalLeaderboard>();
    // The score is filled in before the service is moved into the world, after which this pointer
    // is empty.
    service->best["HighScore"] = 700;
    first().subsystem<engine::ServicesSystem>().install(std::move(service));
    first().makeCurrent();
    // -1 means no answer yet. It has to differ from 0, which is the answer when no score is known.
    std::int64_t got = -1;
    // The answer does not come during this call but in a later frame of the first world. The
    // callback writes to got by reference, so got must live until then.
    engine::Leaderboard::current().loadPlayerScore("HighScore", [&](std::int64_t score) { got = score; });

    // These frames also leave the second world current, so the next request goes to its
    // leaderboard without a makeCurrent.
    second().stepFrames(3, kFrame);
    EXPECT_EQ(got, -1) << "the other world's frames run none of it";
    // The other world has its own stand-in, which knows no score.
    std::int64_t otherScore = -1;
    engine::Leaderboard::current().loadPlayerScore("HighScore", [&](std::int64_t score) { otherScore = score; });
    first().step(kFrame);
    EXPECT_EQ(got, 700);
    // The first world's frame delivered its own answer only; the second request waits for a frame
    // of the second world.
    EXPECT_EQ(otherScore, -1);
    second().step(kFrame);
    EXPECT_EQ(otherScore, 0);
}

// Between worlds (none alive), reads give the defaults and writes are refused aloud.
TEST(WithoutAWorld, StaticCallsReadDefaultsAndRefuseWritesWithAMessage) {
    // Keeps the log lines in memory, so the test can look for the refusal messages.
    auto log = std::make_shared<engine::CaptureSink>();
    engine::Log::clearSinks();
    engine::Log::addSink(log);
    // The test means nothing if a world is alive, so it stops here in that case.
    ASSERT_EQ(World::currentOrNull(), nullptr);
    // Had this been accepted, the width would read 10 and the aspect 1 below.
    engine::Screen::setSize(10, 10);
    engine::AudioListener::setVolume(0.5f);
    EXPECT_EQ(engine::Screen::width(), engine::Screen::kDefaultWidth);
    EXPECT_FLOAT_EQ(engine::Screen::aspect(), 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_TRUE(log->contains(engine::LogLevel::Error, "Screen size set without a world"));
    EXPECT_TRUE(log->contains(engine::LogLevel::Error, "Listener volume set without a world"));
    // The list of sinks is shared by the process, so the capture is removed before other tests
    // log.
    engine::Log::clearSinks();
}

} // namespace
