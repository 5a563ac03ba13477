// Headless scripts over a small title screen: commands act on what is shown, the transcript shows
// the screen after each, and the first failure ends the run with a non-zero status.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/QuitRequest.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/SandboxAds.h"
#include "platform/services/SandboxStore.h"
#include "support/TestTempFolder.h"
#include "ui/ScreenLayout.h"

namespace {

using Ui::ScreenLayout;

// "Encore", a Play and a Quit button; Play opens a notice on a higher canvas whose dialogue area
// closes it again, Quit asks the game to leave.
void BuildTitle(Engine::Scene&) {
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("Canvas");
    ScreenLayout::Label("Title", root, 600.0f, "Encore");
    Engine::Button& play = ScreenLayout::LabelledButton("Play", root, 0.0f, "Play");
    // The handler only raises a request that a test reads back with Requested(), so pressing Quit
    // does not end the test process.
    ScreenLayout::LabelledButton("Quit", root, -200.0f, "Quit").onClick.Add([] {
        Frontend::QuitRequest::Request();
    });
    Engine::GameObject& notice = ScreenLayout::FullScreenCanvas("Notice", 10);
    // The button carries the capture's own tap area name, and the script command tap acts on it.
    // While the notice is closed tap has nothing to act on, which the "no dialogue area to tap"
    // case relies on.
    Engine::Button& area = ScreenLayout::LabelledButton(Frontend::ScreenCapture::kTapAreaName,
                                                        notice, 0.0f, "The story begins soon.");
    notice.SetActive(false);
    // Both handlers capture the reference, so they hold the scene's object itself and not a local
    // of this function. They can run long after BuildTitle has returned.
    play.onClick.Add([&notice] { notice.SetActive(true); });
    area.onClick.Add([&notice] { notice.SetActive(false); });
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The request is static state that outlives a fixture. It is cleared before and after each
        // test so that a pressed Quit is not seen by the next one.
        Frontend::QuitRequest::Clear();
        engine.scenes().Register(0, "Title", BuildTitle);
        engine.scenes().LoadScene("Title");
        engine.Step(Engine::Engine::kDefaultFrameTime);
    }
    void TearDown() override { Frontend::QuitRequest::Clear(); }

    // Each call makes a new runner over the same engine, capture and transcript. A second Run in
    // one test therefore goes on from the screen the first one left, and transcript and quits add
    // up until the test resets them.
    int Run(const std::string& script) {
        Frontend::ScriptRunner runner(engine, capture, [this] { ++quits; });
        runner.SetExpectSeconds(0.05);  // nothing here arrives from outside
        std::istringstream in(script);
        return runner.Run(in, transcript);
    }

    // Declared before capture, which is built from it and so must be destroyed first.
    Engine::Engine engine;
    Frontend::ScreenCapture capture{engine};
    std::ostringstream transcript;
    int quits = 0;
};

// Buttons are pressed by label ("Play") and by key ("b"), and expect is satisfied by part of a
// text: "begins soon" matches "The story begins soon." The comment line and the blank line in the
// script must not count as failures.
TEST_F(ScriptRunnerTest, CommandsOperateTheScreenAndTheTranscriptShowsEachResult) {
    const int status =
        Run("# open the notice and close it again\n"
            "expect Encore\n"
            "press Play\n"
            "expect begins soon\n"
            "wait 0.5\n"
            "tap\n"
            "\n"
            "press b\n");
    EXPECT_EQ(status, 0) << transcript.str();
    EXPECT_EQ(quits, 1);                              // the end of the script leaves the game
    EXPECT_TRUE(Frontend::QuitRequest::Requested());  // "b" is the Quit button
    const std::string text = transcript.str();
    // The transcript repeats each command after "> " and then shows the screen, so these positions
    // mark where the output of a command begins.
    const size_t afterPlay = text.find("> press Play\n");
    const size_t afterTap = text.find("> tap\n");
    ASSERT_NE(afterPlay, std::string::npos) << text;
    ASSERT_NE(afterTap, std::string::npos) << text;
    EXPECT_NE(text.find("[Enter] tap to go on", afterPlay), std::string::npos);
    // The search runs to the end of the transcript, so the notice must be missing after tap and
    // also after the last press.
    EXPECT_EQ(text.find("begins soon", afterTap), std::string::npos) << text;
}

TEST_F(ScriptRunnerTest, TheFirstFailingCommandEndsTheRunWithStatusOne) {
    // The scripts fail in different ways: text that is not shown, a target that is not there, an
    // argument that is no number, a number out of range at either end (-1 and 1e9), and an unknown
    // command.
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
        // All cases share one fixture, so the output and the count of the previous case must go
        // first. The title screen needs no rebuilding because no case gets as far as pressing a
        // button.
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

// The last line of the script would fail and give status 1 if it were read, so status 0 shows that
// quit ends the script there.
TEST_F(ScriptRunnerTest, WaitRunsTheManualClock) {
    const double before = engine.time();
    EXPECT_EQ(Run("wait 2\nquit\nexpect never read\n"), 0) << transcript.str();
    // The run moves the clock by the two seconds waited plus one default frame. The tolerance
    // allows for rounding when frame times are added up.
    EXPECT_NEAR(engine.time() - before, 2.0 + Engine::Engine::kDefaultFrameTime, 1e-3);
    EXPECT_EQ(quits, 1);
}

TEST_F(ScriptRunnerTest, StoreAndAdsCommandsSetTheSandboxOutcomes) {
    TestTempFolder temp{"encore-script"};
    auto store = std::make_unique<Platform::SandboxStore>("{}", temp.path() / "orders.json");
    // Taken before the move: moving the unique_ptr hands over ownership but leaves the object
    // where it is, so the reference stays good while the shared service holds it.
    Platform::SandboxStore& sandboxStore = *store;
    Platform::Store::SetShared(std::move(store));
    auto ads = std::make_unique<Platform::SandboxAds>();
    Platform::SandboxAds& sandboxAds = *ads;
    Platform::AdsService::SetShared(std::move(ads));

    EXPECT_EQ(Run("store hold\nads offline\n"), 0) << transcript.str();
    EXPECT_EQ(sandboxStore.Outcome(), Platform::SandboxOutcome::Hold);
    EXPECT_TRUE(sandboxAds.LoadFailures());
    EXPECT_EQ(Run("store decline\nads online\n"), 0) << transcript.str();
    EXPECT_EQ(sandboxStore.Outcome(), Platform::SandboxOutcome::Decline);
    EXPECT_FALSE(sandboxAds.LoadFailures());
    // Each command is tried without an argument and with a word it does not know. The check after
    // the loop shows that neither bad store command changed the outcome set before.
    for (const char* bad : {"store\n", "store maybe\n", "ads\n", "ads sometimes\n"}) {
        transcript.str("");
        EXPECT_EQ(Run(bad), 1) << bad;
        EXPECT_NE(transcript.str().find("FAILED: "), std::string::npos) << transcript.str();
    }
    EXPECT_EQ(sandboxStore.Outcome(), Platform::SandboxOutcome::Decline);

    // The shared services would outlive this test, so they are unset while temp still exists.
    // sandboxStore and sandboxAds must not be used from here on. A failed EXPECT does not leave
    // the test, so these lines are still reached.
    Platform::Store::SetShared(nullptr);
    Platform::AdsService::SetShared(nullptr);
}

}  // namespace
