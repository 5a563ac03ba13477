// Routines: every wait, children, stopping, and their tie to the owning component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RoutineScheduler.h"

namespace {

// Adds nothing to Component; the tests use it as the owner whose activity and destruction decide
// whether its routines live.
class Host : public Engine::Component {};

class RoutineTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    // Needs the engine built first, which the order of declaration ensures.
    Host& host = engine.CreateObject("Host").AddComponent<Host>();
    std::vector<std::string> log;
};

Engine::Routine WaitHalfSecondThenAFrame(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await Engine::WaitForSeconds{0.5f};
    log.push_back("after 0.5 s");
    co_await Engine::NextFrame{};
    log.push_back("after a frame");
}

Engine::Routine Child(std::vector<std::string>& log) {
    log.push_back("child begin");
    co_await Engine::NextFrame{};
    log.push_back("child end");
}

Engine::Routine Parent(std::vector<std::string>& log) {
    // The child starts at once inside this await, and the parent goes on in the frame in which the
    // child ends.
    co_await Child(log);
    log.push_back("parent after child");
}

// The first tick falls in the starting call itself, so n frames give n + 1 ticks.
Engine::Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await Engine::NextFrame{};
    }
}

}  // namespace

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenWaitsHalfASecondAndOneFrame) {
    host.StartCoroutine(WaitHalfSecondThenAFrame(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));

    // Stops short of the half second to show that the wait does not end early; the next call
    // covers the rest.
    engine.RunFor(0.45);
    EXPECT_EQ(log.size(), 1u);
    engine.RunFor(0.05);  // crosses 0.5 s
    EXPECT_EQ(log.back(), "after 0.5 s");
    engine.RunFrames(1);
    EXPECT_EQ(log.back(), "after a frame");
}

TEST_F(RoutineTest, EndOfFrameWaitsCompleteInTheSameFrameAndFixedStepWaitsForTheNextStep) {
    auto routine = [](std::vector<std::string>& log, Engine::Engine& engine) -> Engine::Routine {
        co_await Engine::NextFrame{};
        // Read after the first wait, so it is the number of the frame under way and can be
        // compared after the end-of-frame wait.
        const uint64_t frame = engine.frameCount();
        co_await Engine::WaitForEndOfFrame{};
        log.push_back(engine.frameCount() == frame ? "same frame" : "later frame");
        co_await Engine::WaitForFixedUpdate{};
        log.push_back("fixed");
    };
    host.StartCoroutine(routine(log, engine));
    engine.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"same frame"}));
    engine.Step(0.005f);  // no fixed step is due yet (0.015 s of 0.02 s)
    EXPECT_EQ(log.size(), 1u);
    // The total is now 0.025 s, past the fixed step of 0.02 s, so one step runs and resumes the
    // routine.
    engine.Step(0.01f);
    EXPECT_EQ(log.back(), "fixed");
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAndChildRoutinesResumeTheirParent) {
    bool ready = false;
    auto waiter = [](bool& ready, std::vector<std::string>& log) -> Engine::Routine {
        co_await Engine::WaitUntil{[&] { return ready; }};
        log.push_back("ready");
    };
    host.StartCoroutine(waiter(ready, log));
    host.StartCoroutine(Parent(log));
    // The waiter logs nothing yet, while Parent runs straight into its child's first line.
    EXPECT_EQ(log, (std::vector<std::string>{"child begin"}));
    // Set before the step, so this frame's check sees it. The entries then follow the order in
    // which the routines were started.
    ready = true;
    engine.Step(0.016f);
    EXPECT_EQ(
        log, (std::vector<std::string>{"child begin", "ready", "child end", "parent after child"}));
}

TEST_F(RoutineTest, WaitForRoutineResumesWhenTheOtherEndsOrIsStopped) {
    int ticks = 0;
    Engine::RoutineHandle forever = host.StartCoroutine(Forever(ticks));
    auto waiter = [](Engine::RoutineHandle other,
                     std::vector<std::string>& log) -> Engine::Routine {
        co_await Engine::WaitForRoutine{other};
        log.push_back("other done");
    };
    // Started on the engine and not on the host, so the waiter has no owning component.
    engine.StartRoutine(waiter(forever, log));
    engine.RunFrames(3);
    EXPECT_TRUE(log.empty());
    // Stopping counts as an end for the waiter, which resumes in the next frame.
    host.StopCoroutine(forever);
    EXPECT_FALSE(forever.IsRunning());
    engine.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other done"}));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    int ticks = 0;
    Engine::RoutineHandle handle = host.StartCoroutine(Forever(ticks));
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    // The handle is checked with no frame between, so deactivation stops the routine at once.
    host.gameObject().SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 3);

    host.gameObject().SetActive(true);
    // The restart ticks at once, 3 to 4, and the first frame makes 5. The object goes at the end
    // of that frame, so the second adds nothing.
    handle = host.StartCoroutine(Forever(ticks));
    engine.Destroy(host.gameObject());
    engine.RunFrames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(ticks, 5) << "destruction waits for the end of the frame, so one more tick runs";
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfWhileRunning) {
    Engine::RoutineHandle self;
    int after = 0;
    // The handle is passed by reference because it is assigned only after StartCoroutine returns.
    // The first wait delays its use until then; a copy would hold the handle from before the
    // start.
    auto routine = [](Engine::RoutineHandle& self, Host& host, int& after) -> Engine::Routine {
        co_await Engine::NextFrame{};
        host.StopCoroutine(self);
        // The routine runs on after stopping itself as far as this wait, and is not resumed from
        // it.
        co_await Engine::NextFrame{};
        ++after;
    };
    self = host.StartCoroutine(routine(self, host, after));
    engine.RunFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(self.IsRunning());
}
