// Headless scripts over a small title screen: commands act on what is shown, the transcript shows
// the screen after each, and the first failure ends the run with a non-zero status.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <utility>

#include "frontend/QuitRequest.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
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
    ScreenLayout::LabelledButton("Quit", root, -200.0f, "Quit").onClick.Add([] {
        Frontend::QuitRequest::Request();
    });
    Engine::GameObject& notice = ScreenLayout::FullScreenCanvas("Notice", 10);
    Engine::Button& area = ScreenLayout::LabelledButton(Frontend::ScreenCapture::kTapAreaName,
                                                        notice, 0.0f, "The story begins soon.");
    notice.SetActive(false);
    play.onClick.Add([&notice] { notice.SetActive(true); });
    area.onClick.Add([&notice] { notice.SetActive(false); });
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Frontend::QuitRequest::Clear();
        engine.scenes().Register(0, "Title", BuildTitle);
        engine.scenes().LoadScene("Title");
        engine.Step(Engine::Engine::kDefaultFrameTime);
    }
    void TearDown() override { Frontend::QuitRequest::Clear(); }

    int Run(const std::string& script) {
        Frontend::ScriptRunner runner(engine, capture, [this] { ++quits; });
        runner.SetWaitSeconds(0.05);  // nothing here arrives from outside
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
            "expect begins soon\n"
            "wait 0.5\n"
            "tap\n"
            "\n"
            "press u\n");
    EXPECT_EQ(status, 0) << transcript.str();
    EXPECT_EQ(quits, 1);                              // the end of the script leaves the game
    EXPECT_TRUE(Frontend::QuitRequest::Requested());  // "u" is the Quit button's letter
    const std::string text = transcript.str();
    const size_t afterPlay = text.find("> press Play\n");
    const size_t afterTap = text.find("> tap\n");
    ASSERT_NE(afterPlay, std::string::npos) << text;
    ASSERT_NE(afterTap, std::string::npos) << text;
    EXPECT_NE(text.find("Enter: go on", afterPlay), std::string::npos);
    EXPECT_EQ(text.find("begins soon", afterTap), std::string::npos) << text;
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
        {"expect-not Encore\n", "FAILED: 'Encore' is on the screen"},
        // A picture's name never leaves the screenshot folder; without a drawing front end none.
        {"screenshot ../escape\n", "FAILED: screenshot needs a name of letters"},
        {"screenshot first\n", "FAILED: this front end cannot draw pictures"},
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

// Runs `action` once the game has run for `seconds`: what a screen's animations do to its
// widgets, on the manual clock.
class After final : public Engine::Component {
public:
    float seconds = 0.0f;
    std::function<void()> action;

protected:
    void Update(float deltaSeconds) override {
        if (action && (seconds -= deltaSeconds) <= 0.0f) {
            std::exchange(action, nullptr)();
        }
    }
};

void RunAfter(Engine::GameObject& on, float seconds, std::function<void()> action) {
    auto& after = on.AddComponent<After>();
    after.seconds = seconds;
    after.action = std::move(action);
}

// A line being typed, an answer that can be pressed once the line is out, and a cover that lies
// over the dialogue area for a moment: what a script meets on the episode player.
void BuildScene(Engine::Scene&) {
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("Canvas");
    Engine::Text& line = ScreenLayout::Label("Line", root, 300.0f, "Hello there.");
    line.maxVisibleCharacters = 0;
    Engine::Button& area =
        ScreenLayout::LabelledButton(Frontend::ScreenCapture::kTapAreaName, root, 0.0f, "");
    Engine::Button& answer = ScreenLayout::LabelledButton("Answer 1", root, -300.0f, "Stay");
    answer.interactable = false;
    Engine::GameObject& cover = ScreenLayout::FullScreenCanvas("Cover", 20);
    cover.AddComponent<Engine::Image>();
    // A character every 0.05 s, as a typewriter types.
    for (int i = 1; i <= 12; ++i) {
        RunAfter(root, 0.05f * i, [&line, i] { line.maxVisibleCharacters = i; });
    }
    RunAfter(root, 0.7f, [&answer] { answer.interactable = true; });
    RunAfter(root, 0.3f, [&cover] { cover.SetActive(false); });
    area.onClick.Add([&line] { line.SetText("Tapped."); });
}

class ScriptWaitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Frontend::QuitRequest::Clear();
        engine.scenes().Register(0, "Scene", BuildScene);
        engine.scenes().LoadScene("Scene");
        engine.Step(Engine::Engine::kDefaultFrameTime);
    }
    void TearDown() override { Frontend::QuitRequest::Clear(); }

    int Run(const std::string& script, double waitSeconds) {
        Frontend::ScriptRunner runner(engine, capture, [] {});
        runner.SetWaitSeconds(waitSeconds);
        std::istringstream in(script);
        return runner.Run(in, transcript);
    }

    Engine::Engine engine;
    Frontend::ScreenCapture capture{engine};
    std::ostringstream transcript;
};

// Without a single wait: expect waits for the whole line, answer until it can be pressed, tap
// until the cover is gone. The wait is bounded far above what the scene needs.
TEST_F(ScriptWaitsTest, CommandsWaitForWhatTheyNeed) {
    EXPECT_EQ(
        Run("expect-not there\nexpect Hello there.\nscreen\nanswer 1\ntap\nexpect Tapped.\n", 30.0),
        0)
        << transcript.str();
    const std::string text = transcript.str();
    // A partly typed line did not count: the expect ended with the line typed out.
    const size_t expected = text.find("> expect Hello there.\n");
    ASSERT_NE(expected, std::string::npos) << text;
    EXPECT_EQ(text.find("  Hello there.\n", expected), text.find("  Hello", expected)) << text;
    EXPECT_NE(text.find("> screen\n"), std::string::npos) << text;
}

TEST_F(ScriptWaitsTest, ACommandThatCannotActInTimeSaysWhatItWaitedFor) {
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"answer 1\n", "FAILED: answer 1 could not be pressed for 0.001 s"},
        {"tap\n", "FAILED: the dialogue area stayed covered for 0.001 s"},
        {"expect Hello there.\n", "FAILED: expected 'Hello there.' within 0.001 s"},
        {"press Stay\n", "FAILED: button 'Stay' could not be pressed for 0.001 s"},
    };
    for (const auto& c : cases) {
        transcript.str("");
        EXPECT_EQ(Run(c.script, 0.001), 1) << c.script;
        EXPECT_NE(transcript.str().find(c.failure), std::string::npos) << transcript.str();
    }
}

TEST_F(ScriptRunnerTest, StoreAndAdsCommandsSetTheSandboxOutcomes) {
    TestTempFolder temp{"encore-script"};
    auto store = std::make_unique<Platform::SandboxStore>("{}", temp.path() / "orders.json");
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
    for (const char* bad : {"store\n", "store maybe\n", "ads\n", "ads sometimes\n"}) {
        transcript.str("");
        EXPECT_EQ(Run(bad), 1) << bad;
        EXPECT_NE(transcript.str().find("FAILED: "), std::string::npos) << transcript.str();
    }
    EXPECT_EQ(sandboxStore.Outcome(), Platform::SandboxOutcome::Decline);

    Platform::Store::SetShared(nullptr);
    Platform::AdsService::SetShared(nullptr);
}

}  // namespace
