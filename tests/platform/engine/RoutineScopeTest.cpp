// Routine scopes: a group of routines that stops as one, with the tasks and child routines they
// await, and that runs nothing once cancelled.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Completion.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/RoutineScope.h"
#include "platform/engine/Task.h"

namespace {

// Adds nothing to Component; it gives routines and scopes an owner.
class Host : public Engine::Component {};

// A component whose run lives in a scope it owns, as a screen with a retried start would.
class Screen : public Engine::Component {
public:
    Engine::RoutineScope run{*this};
};

// Counts the frames that hold one: a frame-local that is destroyed when the frame is freed.
struct Live {
    explicit Live(int& count) : _count(count) { ++_count; }
    // A copy would lower the count on destruction without having raised it.
    Live(const Live&) = delete;
    ~Live() { --_count; }
    int& _count;
};

// Does not end by itself, so its Live is given back only when the frame is destroyed from outside.
Engine::Routine WaitForever(int& live) {
    const Live here(live);
    while (true) {
        co_await Engine::NextFrame{};
    }
}

Engine::Task<int> AwaitChild(int& live) {
    const Live here(live);
    co_await WaitForever(live);
    co_return 1;
}

// A member that waits on a task, which waits on a child routine: three frames in all.
Engine::Routine Nested(int& live, int& after) {
    const Live here(live);
    // The awaited child does not end, so a non-zero after would mean this routine was wrongly
    // resumed.
    after += co_await AwaitChild(live);
}

// Counts once on starting, before the first wait, and then once a frame.
Engine::Routine Ticking(int& ticks) {
    while (true) {
        ++ticks;
        co_await Engine::NextFrame{};
    }
}

Engine::Routine AwaitThenCount(Engine::Completion<> done, int& after) {
    co_await done;
    ++after;
}

class RoutineScopeTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    // Members are built in order of declaration, so engine has to stand above host.
    Host& host = engine.CreateObject("Host").AddComponent<Host>();
};

}  // namespace

TEST_F(RoutineScopeTest, CancelStopsEveryMemberWithTheRoutinesTheyAwaitAndStartsNothingMore) {
    const struct {
        const char* name;
        bool owned;
    } cases[] = {{"owned by a component", true}, {"owned by nobody", false}};
    for (const auto& c : cases) {
        Engine::RoutineScope scope = c.owned ? Engine::RoutineScope(host) : Engine::RoutineScope();
        int live = 0, after = 0, ticks = 0, outsideTicks = 0;
        scope.Start(Nested(live, after));
        scope.Start(Ticking(ticks));
        Engine::RoutineHandle outside = host.StartCoroutine(Ticking(outsideTicks));
        engine.RunFrames(2);
        ASSERT_EQ(live, 3) << c.name;
        // The scope counts the two routines started in it, not the task and child that one of them
        // awaits.
        EXPECT_EQ(scope.RunningCount(), 2u) << c.name;

        scope.Cancel();
        EXPECT_EQ(live, 0) << c.name << ": every frame is freed at once";
        EXPECT_EQ(scope.RunningCount(), 0u) << c.name;
        EXPECT_TRUE(scope.cancelled()) << c.name;
        int late = 0;
        // The handle comes back not running, and late stays 0, so the body did not even reach its
        // first increment.
        EXPECT_FALSE(scope.Start(Ticking(late)).IsRunning()) << c.name;
        EXPECT_EQ(late, 0) << c.name << ": a routine started in a cancelled scope does not run";

        engine.RunFrames(2);
        // One tick at the start and two frames make 3, and the two frames after the cancel add
        // none. The outside routine gets 1 + 4 = 5.
        EXPECT_EQ(ticks, 3) << c.name;
        EXPECT_EQ(after, 0) << c.name;
        EXPECT_EQ(outsideTicks, 5) << c.name << ": routines outside the scope go on";
        // The host lives on into the next case while outsideTicks ends with this one, so the
        // routine that refers to it must be stopped here.
        host.StopCoroutine(outside);
    }
}

TEST_F(RoutineScopeTest, ANewScopeInPlaceOfTheOldDropsTheOldRunAndItsLateCompletions) {
    Engine::RoutineScope run(host);
    const Engine::Completion<> oldAnswer, newAnswer;
    int oldAfter = 0, newAfter = 0;
    run.Start(AwaitThenCount(oldAnswer, oldAfter));
    engine.RunFrames(1);

    // Assigning over the scope stops the routine still waiting in the old one.
    run = Engine::RoutineScope(host);  // a retry
    run.Start(AwaitThenCount(newAnswer, newAfter));
    // Both answers arrive after the swap, so only the new waiter is there to resume.
    oldAnswer.Complete();
    newAnswer.Complete();
    engine.RunFrames(2);
    EXPECT_EQ(oldAfter, 0);
    EXPECT_EQ(newAfter, 1);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineScopeTest, DestroyingTheOwnerOrTheScopeFreesTheRunAndResumesNothing) {
    Screen& screen = engine.CreateObject("Screen").AddComponent<Screen>();
    auto scope = std::make_unique<Engine::RoutineScope>();
    const Engine::Completion<> answer;
    int live = 0, after = 0;
    // The captures live in the lambda object and not in the coroutine frame, so member must
    // outlive the routines it makes.
    const auto member = [&]() -> Engine::Routine {
        const Live here(live);
        co_await answer;
        ++after;
    };
    screen.run.Start(member());
    scope->Start(member());
    engine.RunFrames(1);
    ASSERT_EQ(live, 2);

    // The two runs end at different times: the object's destruction waits for the end of the
    // frame, while resetting the pointer destroys the other scope at once. The count is therefore
    // read after a frame.
    engine.Destroy(screen.gameObject());
    scope.reset();
    engine.RunFrames(1);
    EXPECT_EQ(live, 0);
    // Completing the answer once both waiters are freed must not touch their frames.
    answer.Complete();
    engine.RunFrames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineScopeTest, AMemberThatCancelsOrReplacesItsScopeIsStoppedWithItsOldGroup) {
    // The optional lets a routine replace the scope in place through emplace.
    std::optional<Engine::RoutineScope> scope(std::in_place, host);
    std::vector<std::string> log;
    auto canceller = [](std::optional<Engine::RoutineScope>& scope,
                        std::vector<std::string>& log) -> Engine::Routine {
        const Engine::RoutineHandle self = co_await Engine::ThisRoutine{};
        co_await Engine::NextFrame{};
        // Cancelling does not cut off the code that is running: the routine goes on to log
        // "stopped" and ends at its next wait.
        scope->Cancel();
        log.push_back(self.IsRunning() ? "still running" : "stopped");
        co_await Engine::NextFrame{};
        log.push_back("canceller went on");
    };
    // Replaces the scope before its first wait, while the scope is still starting it.
    auto replacer = [](std::optional<Engine::RoutineScope>& scope,
                       std::vector<std::string>& log) -> Engine::Routine {
        // This destroys the old scope while its Start call is still in progress, which is why
        // Start must return a handle that is not running.
        scope.emplace();
        co_await Engine::NextFrame{};
        log.push_back("replacer went on");
    };
    scope->Start(canceller(scope, log));
    std::optional<Engine::RoutineScope> replaced(std::in_place, host);
    EXPECT_FALSE(replaced->Start(replacer(replaced, log)).IsRunning());

    engine.RunFrames(3);
    EXPECT_EQ(log, std::vector<std::string>{"stopped"});
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}
