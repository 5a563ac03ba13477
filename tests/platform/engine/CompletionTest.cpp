// Completions: a routine waits for posted work without checking for it, and is resumed on the
// main thread at the frame phase after Complete, never in the frame its wait began.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Completion.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineScheduler.h"

namespace {

// Adds nothing to Component; the tests need it only as an owner on which routines can be started
// and stopped.
class Host : public Engine::Component {};

class CompletionTest : public ::testing::Test {
protected:
    // The engine must be declared before host, whose initializer already uses it.
    Engine::Engine engine;
    Host& host = engine.CreateObject("Host").AddComponent<Host>();
};

// What a waiter saw on waking: the value, the frame number and the thread it ran on.
struct Resumed {
    std::string value;
    uint64_t frame = 0;
    std::thread::id thread;
};

// The completion is taken by value, and the copy shares its state with the caller's, so completing
// either wakes the routine. The engine and the list are held by reference and must outlive it.
Engine::Routine Await(Engine::Completion<std::string> done, Engine::Engine& engine,
                      std::vector<Resumed>& resumed) {
    std::string value = co_await done;
    resumed.push_back({std::move(value), engine.frameCount(), std::this_thread::get_id()});
}

}  // namespace

TEST_F(CompletionTest, TheWaiterResumesWithTheFirstValueOnlyAtTheFramePhaseAfterComplete) {
    const Engine::Completion<std::string> done;
    std::vector<Resumed> resumed;
    host.StartCoroutine(Await(done, engine, resumed));
    host.StartCoroutine(Await(done, engine, resumed));
    engine.RunFrames(3);
    EXPECT_TRUE(resumed.empty()) << "resumed before Complete";

    done.Complete("first");
    // The first value stays; a later Complete does not replace it.
    done.Complete("second");
    EXPECT_TRUE(resumed.empty()) << "resumed inside Complete";
    EXPECT_TRUE(done.IsComplete());
    engine.RunFrames(1);
    ASSERT_EQ(resumed.size(), 2u) << "every waiter resumes";
    for (const Resumed& r : resumed) {
        EXPECT_EQ(r.value, "first");
        // Three frames ran before Complete, so the waiters wake in the fourth.
        EXPECT_EQ(r.frame, 4u);
    }

    // Awaiting it once it has completed goes on at once.
    host.StartCoroutine(Await(done, engine, resumed));
    // No frame has run since the start: StartCoroutine runs the routine at once up to its first
    // real wait, and a completed one is no wait.
    ASSERT_EQ(resumed.size(), 3u);
    EXPECT_EQ(resumed.back().value, "first");
}

TEST_F(CompletionTest, AValuePostedFromAnotherThreadResumesTheWaiterOnTheMainThread) {
    const Engine::Completion<std::string> done;
    std::vector<Resumed> resumed;
    host.StartCoroutine(Await(done, engine, resumed));
    engine.RunFrames(1);
    std::thread worker([&] { engine.Post([done] { done.Complete("from the worker"); }); });
    // Joining first guarantees that the work is already posted when the next frame begins, so the
    // outcome does not depend on thread timing.
    worker.join();
    EXPECT_TRUE(resumed.empty()) << "posted work runs with the next frame";
    EXPECT_FALSE(done.IsComplete());

    engine.RunFrames(1);
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].value, "from the worker");
    EXPECT_EQ(resumed[0].thread, std::this_thread::get_id());
    EXPECT_EQ(resumed[0].frame, 2u) << "the post runs before that frame's routines";
}

// Routines run later in the same frame as posted work, so the waiter could wake in frame 1 if the
// frame in which its wait began were not taken into account.
TEST_F(CompletionTest, AWaitThatBeganInThisFrameResumesInTheNextEvenWhenCompletedAtOnce) {
    const Engine::Completion<std::string> done;
    std::vector<Resumed> resumed;
    // Runs at the start of frame 1, before the routines: the wait begins and is completed there.
    engine.Post([&] {
        host.StartCoroutine(Await(done, engine, resumed));
        done.Complete("now");
    });
    engine.RunFrames(1);
    EXPECT_TRUE(resumed.empty());
    engine.RunFrames(1);
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].frame, 2u);
}

TEST_F(CompletionTest, ACompleteAfterTheWaiterWasStoppedOrItsOwnerDestroyedResumesNothing) {
    const Engine::Completion<> done;
    int after = 0;
    // The lambda captures nothing and takes what it needs as parameters, since a coroutine copies
    // its parameters into its frame but not the captures of its lambda.
    auto waiter = [](Engine::Completion<> done, int& after) -> Engine::Routine {
        co_await done;
        ++after;
    };
    Engine::RoutineHandle stopped = host.StartCoroutine(waiter(done, after));
    Host& doomed = engine.CreateObject("Doomed").AddComponent<Host>();
    doomed.StartCoroutine(waiter(done, after));
    // Lets both routines sit in their wait for a frame before one is stopped and the other loses
    // its owner.
    engine.RunFrames(1);
    host.StopCoroutine(stopped);
    engine.Destroy(doomed.gameObject());
    engine.RunFrames(1);

    done.Complete();
    // A waiter would wake in the first of these frames, so an unchanged counter shows that neither
    // was resumed. The running count confirms that both routines are gone, not still waiting.
    engine.RunFrames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}
