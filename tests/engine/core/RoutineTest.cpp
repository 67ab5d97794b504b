/*
 * Checks when the coroutines of a behaviour run, wait, resume and end. startRoutine() runs the
 * first step at once, and each co_await then picks the point at which the routine goes on: the
 * next frame, the end of the frame, after some game seconds, or when another routine ends.
 * Runner's routines leave their traces in steps and log, which the tests read after advancing the
 * world. Stopping a routine, deactivating its object or destroying its owner ends it early, and
 * several tests use world().routines().count() to see that none is left.
 */
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeOf.h"
#include "tests/support/WorldTest.h"

namespace {

class Runner : public engine::Behaviour {
public:
    std::vector<std::string> log;
    int steps = 0;

    // Has no end of its own. It counts once at the start and once per resumption, so steps is 1
    // plus the number of waits that have run out.
    engine::Routine counter(float wait) {
        for (;;) {
            ++steps;
            co_await engine::waitSeconds(wait);
        }
    }
    engine::Routine frames() {
        for (;;) {
            ++steps;
            co_await engine::nextFrame();
        }
    }
    // Logs after each kind of wait, so the log shows how far it has got.
    engine::Routine sequence() {
        log.push_back("first");
        co_await engine::nextFrame();
        log.push_back("frame");
        co_await engine::endOfFrame();
        log.push_back("end");
        co_await engine::waitSeconds(0.25f);
        log.push_back("seconds");
    }
    engine::Routine child() {
        log.push_back("child start");
        co_await engine::waitSeconds(0.5f);
        log.push_back("child end");
    }
    engine::Routine parent() {
        // The child runs up to its own first co_await inside this call, so "child start" is logged
        // before the parent begins to wait.
        engine::RoutineHandle h = startRoutine(child());
        co_await h;
        log.push_back("parent resumed");
    }
    engine::Routine selfDeactivate() {
        ++steps;
        object().setActive(false);
        log.push_back("after deactivate"); // the step finishes safely
        co_await engine::nextFrame();
        log.push_back("never");
    }
    engine::Routine stopsAll() {
        ++steps;
        stopAllRoutines(); // its own among them: it finishes this step, then ends
        log.push_back("after stop all");
        co_await engine::nextFrame();
        log.push_back("never");
    }
    engine::Routine ClearLater() {
        log.push_back("started by name");
        co_await engine::nextFrame();
        log.push_back("named resumed");
    }
    // The method returns a Routine, and sending its name as a message starts that routine, first
    // step included.
    static void describe(engine::Schema<Runner>& s) { s.message("ClearLater", &Runner::ClearLater); }
};
ENGINE_COMPONENT(Runner);

class Routines : public test::WorldTest {
protected:
    // Makes the object on first use and returns the same Runner afterwards, so a test may call it
    // as often as it likes.
    Runner& runner() {
        if (!runner_) runner_ = &world().createObject("runner").addComponent<Runner>();
        return *runner_;
    }
    Runner* runner_ = nullptr;
};

TEST_F(Routines, FirstStepRunsInsideTheStartingCall) {
    runner().startRoutine(runner().counter(1.0f));
    EXPECT_EQ(runner().steps, 1);
}

TEST_F(Routines, EachWaitKindResumesAtItsPlaceInTheFrame) {
    runner().startRoutine(runner().sequence());
    EXPECT_EQ(runner().log, (std::vector<std::string>{"first"}));
    // One frame carries the routine through two waits: nextFrame() resumes it, and the
    // endOfFrame() it reaches next falls due in that same frame.
    frame();
    EXPECT_EQ(runner().log, (std::vector<std::string>{"first", "frame", "end"}));
    seconds(0.25);
    EXPECT_EQ(runner().log.back(), "seconds");
}

TEST_F(Routines, GameSecondWaitsResumeOnTheExpectedFrame) {
    // 0.1 s at 1/64 s frames: 6.4 frames, so the 7th frame.
    runner().startRoutine(runner().counter(0.1f));
    frames(6);
    EXPECT_EQ(runner().steps, 1);
    frame();
    EXPECT_EQ(runner().steps, 2);
}

TEST_F(Routines, TimeScaleZeroStopsSecondWaitsButNotFrameWaits) {
    auto& r = runner();
    r.startRoutine(r.counter(0.05f));
    auto& f = world().createObject("frames").addComponent<Runner>();
    f.startRoutine(f.frames());
    // At scale 0 game time stands still and the 0.05 s wait does not run down, while nextFrame()
    // goes by frames: one first step and 20 resumptions make 21.
    world().clock().setTimeScale(0.0f);
    frames(20);
    EXPECT_EQ(r.steps, 1);
    EXPECT_EQ(f.steps, 21);
    world().clock().setTimeScale(1.0f);
    seconds(0.1);
    EXPECT_GE(r.steps, 2);
}

TEST_F(Routines, DeactivationEndsRoutinesForGood) {
    auto& r = runner();
    r.startRoutine(r.frames());
    frame();
    int before = r.steps;
    r.object().setActive(false);
    frames(3);
    // Activating again does not bring the routine back. The count of 0 below shows that it was
    // dropped, not paused.
    r.object().setActive(true);
    frames(3);
    EXPECT_EQ(r.steps, before);
    EXPECT_EQ(world().routines().count(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    auto& r = runner();
    r.object().setActive(false);
    // Calling frames() only builds the coroutine and does not enter its body, so a refused start
    // leaves steps at 0 and gives an empty handle.
    engine::RoutineHandle h = r.startRoutine(r.frames());
    EXPECT_FALSE(h);
    EXPECT_EQ(r.steps, 0);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "inactive"));
}

TEST_F(Routines, ARoutineThatDeactivatesItsObjectFinishesItsStepAndNeverResumes) {
    auto& r = runner();
    r.startRoutine(r.selfDeactivate());
    // Active again before any frame runs, so the missing "never" shows that the routine was ended
    // and is not just waiting for its object.
    r.object().setActive(true);
    frames(3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"after deactivate"}));
}

TEST_F(Routines, StopByHandleAndStopAll) {
    auto& r = runner();
    auto a = r.startRoutine(r.frames());
    r.startRoutine(r.frames());
    r.stopRoutine(a);
    frame();
    EXPECT_EQ(r.steps, 3); // two first steps, then only one resumed
    r.stopAllRoutines();
    frame();
    EXPECT_EQ(r.steps, 3);
}

TEST_F(Routines, AnOwnersRoutinesStopFromAnyPlaceAndTheirRoomServesNewOnes) {
    auto& r = runner();
    r.startRoutine(r.frames());
    auto middle = r.startRoutine(r.frames());
    r.startRoutine(r.frames());
    r.stopRoutine(middle);
    frame();
    EXPECT_EQ(r.steps, 5); // three first steps, then the first and last resumed
    // Its first step raises steps from 5 to 6 and stops the two frames() routines along with
    // itself, so the next frame adds nothing.
    r.startRoutine(r.stopsAll());
    EXPECT_EQ(r.steps, 6);
    frame();
    EXPECT_EQ(r.steps, 6);
    EXPECT_EQ(r.log, (std::vector<std::string>{"after stop all"}));
    EXPECT_EQ(world().routines().count(), 0u);
    // Records and frames freed above are taken again by new routines, which run as any.
    r.startRoutine(r.frames());
    r.startRoutine(r.sequence());
    frame();
    // From 6, frames() adds one for its first step and one for the frame; sequence() writes to the
    // log but leaves steps alone.
    EXPECT_EQ(r.steps, 8);
    EXPECT_EQ(r.log, (std::vector<std::string>{"after stop all", "first", "frame", "end"}));
    // sequence() is in its 0.25 s wait at this point, so routines waiting for time must be dropped
    // as well as those waiting for a frame.
    r.stopAllRoutines();
    frames(2);
    EXPECT_EQ(r.steps, 8);
    EXPECT_EQ(world().routines().count(), 0u);
}

TEST_F(Routines, AwaitingAnotherRoutineResumesAfterItEnds) {
    auto& r = runner();
    r.startRoutine(r.parent());
    seconds(0.5);
    // With this extra frame the check holds whether the parent resumes in the frame in which the
    // child ends or in the one after.
    frame();
    EXPECT_EQ(r.log, (std::vector<std::string>{"child start", "child end", "parent resumed"}));
}

TEST_F(Routines, CallingARoutineByNameStartsIt) {
    auto& r = runner();
    r.object().sendMessage("ClearLater");
    EXPECT_EQ(r.log, (std::vector<std::string>{"started by name"}));
    frame();
    EXPECT_EQ(r.log.back(), "named resumed");
}

TEST_F(Routines, DestroyingTheOwnerFreesItsRoutines) {
    auto& r = runner();
    r.startRoutine(r.frames());
    world().destroy(r.object());
    // destroy() takes effect at the end of a frame, so the count is read only after frames have
    // run.
    frame();
    frame();
    EXPECT_EQ(world().routines().count(), 0u);
}

} // namespace
