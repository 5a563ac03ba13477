// Tasks: values handed back to the awaiting routine, through nested tasks and across frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

namespace {

// Adds nothing to Component; it owns the routines that await the tasks, since a task is run by
// whoever awaits it.
class Host : public Engine::Component {};

class TaskTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    Host& host = engine.CreateObject("Host").AddComponent<Host>();
};

// `frames` frames later, twice `n`.
Engine::Task<int> Doubled(int n, int frames) {
    // With frames at 0 the loop is skipped and the task returns without a wait.
    for (int i = 0; i < frames; ++i) {
        co_await Engine::NextFrame{};
    }
    co_return n * 2;
}

// Two doubled values, then a wait of game time, as text; the frames it resumed in are noted.
Engine::Task<std::string> Sum(Engine::Engine& engine, std::vector<uint64_t>& frames) {
    // The values are 1 * 2 = 2 and 10 * 2 = 20, so the text is "22".
    const int first = co_await Doubled(1, 1);
    frames.push_back(engine.frameCount());
    const int second = co_await Doubled(10, 2);
    frames.push_back(engine.frameCount());
    co_await Engine::WaitForSeconds{0.05f};
    frames.push_back(engine.frameCount());
    co_return std::to_string(first + second);
}

// The task is taken by value, so the routine's frame owns it while it waits; out is written only
// once the task has ended.
Engine::Routine Store(Engine::Task<std::string> task, std::string& out) {
    out = co_await std::move(task);
}

}  // namespace

TEST_F(TaskTest, NestedTasksHandTheirValuesUpAndWaitOnTheRoutinesSchedule) {
    std::vector<uint64_t> frames;
    std::string result;
    host.StartCoroutine(Store(Sum(engine, frames), result));
    engine.RunFrames(3);
    // Sum is now in its timed wait, so it has noted two frames and returned nothing.
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 3})) << "one frame, then two more";
    EXPECT_TRUE(result.empty());
    engine.RunFrames(3);  // 0.05 s: three frames of 1/60 s
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 3, 6}));
    EXPECT_EQ(result, "22");
}

TEST_F(TaskTest, TheValueArrivesInTheFrameTheTaskEndsAtOnceWhenItDoesNotWait) {
    for (const int frames : {0, 1, 3}) {
        int value = 0;
        // No frame count in this test reaches 99, so a value left unset would show up in the
        // difference below.
        uint64_t frame = 99;
        auto routine = [](int frames, int& value, uint64_t& frame,
                          Engine::Engine& engine) -> Engine::Routine {
            value = co_await Doubled(21, frames);
            frame = engine.frameCount();
        };
        // The engine is shared by the three cases and its count runs on, so each case measures
        // from its own start.
        const uint64_t start = engine.frameCount();
        host.StartCoroutine(routine(frames, value, frame, engine));
        // Without a wait the whole chain finishes inside StartCoroutine, so 42 is there before a
        // frame runs.
        EXPECT_EQ(value, frames == 0 ? 42 : 0) << frames << " frames";
        engine.RunFrames(frames);
        EXPECT_EQ(value, 42) << frames << " frames";
        EXPECT_EQ(frame - start, static_cast<uint64_t>(frames));
    }
}

TEST_F(TaskTest, AMoveOnlyValueIsMovedToTheAwaiter) {
    // A unique_ptr cannot be copied, so this compiles only if the value is moved all the way to
    // the awaiter.
    auto make = []() -> Engine::Task<std::unique_ptr<int>> {
        co_await Engine::NextFrame{};
        co_return std::make_unique<int>(7);
    };
    std::unique_ptr<int> got;
    auto routine = [](auto make, std::unique_ptr<int>& got) -> Engine::Routine {
        got = co_await make();
    };
    host.StartCoroutine(routine(make, got));
    engine.RunFrames(1);
    // Ends the test on null, before the next line would dereference it.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, 7);
}
