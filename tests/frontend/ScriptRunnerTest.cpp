// Headless scripts over the title screen: commands act on what is shown, the transcript shows the
// screen after each, and the first failure ends the run with a non-zero status.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/QuitRequest.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScriptRunner.h"
#include "frontend/TitleScreen.h"
#include "platform/engine/Engine.h"

namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Frontend::QuitRequest::Clear();
        engine.scenes().Register(0, Frontend::TitleScreen::kSceneName,
                                 Frontend::TitleScreen::Build);
        engine.scenes().LoadScene(Frontend::TitleScreen::kSceneName);
        engine.Step(Engine::Engine::kDefaultFrameTime);
    }
    void TearDown() override { Frontend::QuitRequest::Clear(); }

    int Run(const std::string& script) {
        Frontend::ScriptRunner runner(engine, capture, [this] { ++quits; });
        runner.SetExpectSeconds(0.05);  // nothing here arrives from outside
        std::istringstream in(script);
        return runner.Run(in, transcript);
    }

    Engine::Engine engine;
    Frontend::ScreenCapture capture{engine};
    std::ostringstream transcript;
    int quits = 0;
};

TEST_F(ScriptRunnerTest, CommandsOperateTheScreenAndTheTranscriptShowsEachResult) {
    const int status =
        Run("# open the notice and close it again\n"
            "expect Encore\n"
            "press Play\n"
            "expect next update\n"
            "wait 0.5\n"
            "tap\n"
            "\n"
            "press b\n");
    EXPECT_EQ(status, 0) << transcript.str();
    EXPECT_EQ(quits, 1);                              // the end of the script leaves the game
    EXPECT_TRUE(Frontend::QuitRequest::Requested());  // "b" is the Quit button
    const std::string text = transcript.str();
    const size_t afterPlay = text.find("> press Play\n");
    const size_t afterTap = text.find("> tap\n");
    ASSERT_NE(afterPlay, std::string::npos) << text;
    ASSERT_NE(afterTap, std::string::npos) << text;
    EXPECT_NE(text.find("[Enter] tap to go on", afterPlay), std::string::npos);
    EXPECT_EQ(text.find("next update", afterTap), std::string::npos) << text;
}

TEST_F(ScriptRunnerTest, TheFirstFailingCommandEndsTheRunWithStatusOne) {
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"expect Encore\nexpect Goodbye\nexpect Encore\n", "FAILED: expected 'Goodbye'"},
        {"tap\n", "FAILED: no dialogue area to tap"},
        {"answer 1\n", "FAILED: no answer 1 to pick"},
        {"answer ten\n", "FAILED: answer needs a number"},
        {"press Shop\n", "FAILED: no button 'Shop' to press"},
        {"wait -1\n", "FAILED: wait needs a number of seconds"},
        {"wait 1e9\n", "FAILED: wait needs a number of seconds"},
        {"dance\n", "FAILED: unknown command 'dance'"},
    };
    for (const auto& c : cases) {
        transcript.str("");
        quits = 0;
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_NE(transcript.str().find(c.failure), std::string::npos) << transcript.str();
        // Nothing after the failure ran, and the game still left cleanly.
        EXPECT_EQ(transcript.str().find("> expect Encore\n", transcript.str().find("FAILED")),
                  std::string::npos);
        EXPECT_EQ(quits, 1);
    }
}

TEST_F(ScriptRunnerTest, WaitRunsTheManualClock) {
    const double before = engine.time();
    EXPECT_EQ(Run("wait 2\nquit\nexpect never read\n"), 0) << transcript.str();
    EXPECT_NEAR(engine.time() - before, 2.0 + Engine::Engine::kDefaultFrameTime, 1e-3);
    EXPECT_EQ(quits, 1);
}

}  // namespace
