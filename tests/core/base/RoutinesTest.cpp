// Shared waits and the persistent routine runner: a wait object per duration, and routines that
// keep running across scene loads.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/base/CoroutineManager.h"
#include "core/base/GameCore.h"
#include "core/base/YieldsManager.h"

namespace {

// Registers a scene whose only effect is to create an object named "Menu", so a test can tell that
// the load really took place.
class RoutinesTest : public CoreFixture {
protected:
    RoutinesTest() {
        engine->scenes().Register(2, "MainMenu",
                                  [this](Engine::Scene&) { engine->CreateObject("Menu"); });
    }
};

// Waits 0.5 s and then one frame, recording when each wait ended.
Engine::Routine HalfSecondThenAFrame(Engine::Engine& engine, std::vector<uint64_t>& frames,
                                     double& time) {
    // The wait is the shared object for 0.5 s, taken from the same place the game's routines take
    // theirs.
    co_await GameCore::yields().WaitFor(0.5f);
    frames.push_back(engine.frameCount());
    time = engine.time();
    co_await Engine::NextFrame{};
    frames.push_back(engine.frameCount());
}

}  // namespace

TEST_F(RoutinesTest, WaitsAreSharedPerDuration) {
    YieldsManager& yields = GameCore::yields();
    // Kept as a reference, because the test compares addresses: equal durations must yield the
    // same object.
    const Engine::WaitForSeconds& half = yields.WaitFor(0.5f);
    EXPECT_EQ(&yields.WaitFor(0.5f), &half);
    EXPECT_NE(&yields.WaitFor(0.25f), &half);
    EXPECT_EQ(yields.WaitFor(0.25f).seconds, 0.25f);
    // Several requests but two durations, so two stored waits.
    EXPECT_EQ(yields.yields.size(), 2u);
    EXPECT_EQ(&yields.EndFrame(), &yields.EndFrame());
    EXPECT_EQ(&yields.FixUpdate(), &yields.FixUpdate());
}

TEST_F(RoutinesTest, RoutineWaitsHalfASecondThenOneFrameAndSurvivesASceneLoad) {
    // The routine writes through references to these locals, so they have to outlive it.
    std::vector<uint64_t> frames;
    double time = 0.0;
    Engine::RoutineHandle handle =
        GameCore::coroutines().StartMyCoroutine(HalfSecondThenAFrame(*engine, frames, time));
    // Requested after the routine started, so the load happens while it is waiting.
    engine->scenes().LoadScene(2);

    engine->RunFor(0.45, 0.1f);
    EXPECT_TRUE(frames.empty()) << "not before 0.5 s";
    engine->RunFor(0.1, 0.1f);  // crosses 0.5 s
    ASSERT_EQ(frames.size(), 1u);
    // The small tolerance allows for rounding when steps of 0.1f are added up.
    EXPECT_GE(time, 0.5 - 1e-6);
    EXPECT_LT(time, 0.6);
    // The first wait is over, but the routine is now held at its wait for the next frame.
    EXPECT_TRUE(handle.IsRunning());

    engine->Step(0.1f);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1) << "exactly one frame later";
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_NE(engine->Find("Menu"), nullptr) << "the scene load happened meanwhile";
}

TEST_F(RoutinesTest, StoppedRoutineDoesNotResume) {
    std::vector<uint64_t> frames;
    double time = 0.0;
    CoroutineManager& runner = GameCore::coroutines();
    Engine::RoutineHandle handle =
        runner.StartMyCoroutine(HalfSecondThenAFrame(*engine, frames, time));
    // Stopped during its first wait. The run of 1.0 s that follows is twice that wait, so a
    // routine still alive would have recorded a frame.
    runner.StopMyCoroutine(handle);
    engine->RunFor(1.0, 0.1f);
    EXPECT_TRUE(frames.empty());
    EXPECT_FALSE(handle.IsRunning());
}
