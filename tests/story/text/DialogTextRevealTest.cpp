// The revealing dialogue box: it opens, hides its new text, shows the letters one by one with
// pauses by punctuation, holds, and closes; a new text replaces a running reveal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"
#include "story/text/DialogTextReveal.h"

namespace {

// Steps an engine by hand and judges the reveal by letter colours, the tween's direction and the
// value the tween sets. The fixture puts text, tween and reveal on one object and wires them
// together; tests that call ShowText first run one frame. From that call a reveal takes one frame,
// 0.5 s of opening, the letters' waits and a two-second hold, then the tween plays backwards.
constexpr float kFrame = 0.01f;
constexpr float kOpenSeconds = 0.25f;

class DialogTextRevealTest : public ::testing::Test {
protected:
    // Red and the old text are there to be overwritten: only white counts as shown, so the
    // widget's own colour cannot pass for a revealed letter.
    DialogTextRevealTest() {
        text.SetColor(Engine::Color{1, 0, 0, 1});
        text.SetText("left over");
        tween.duration = kOpenSeconds;
        tween.SetFloat(0.0f, 1.0f, [this](float v) { opened = v; });
        reveal.dialogText = &text;
        reveal.windowTween = &tween;
    }

    bool Shown(int i) const {
        for (const Engine::Color& c : text.characters()[i].colors) {
            if (c != Engine::Color::White()) {
                return false;
            }
        }
        return true;
    }
    // Looks at alpha alone, while Shown needs exact white; a half-faded letter is neither, so a
    // false Shown does not mean Hidden.
    bool Hidden(int i) const {
        for (const Engine::Color& c : text.characters()[i].colors) {
            if (c.a != 0.0f) {
                return false;
            }
        }
        return true;
    }

    Engine::Engine engine;
    Engine::GameObject& box = engine.CreateObject("DialogBox");
    Engine::Text& text = box.AddComponent<Engine::Text>();
    Engine::Tween& tween = box.AddComponent<Engine::Tween>();
    DialogTextReveal& reveal = box.AddComponent<DialogTextReveal>();
    // Lies outside the tween's range of 0 to 1, so reading 0 proves that the setter has run.
    float opened = -1.0f;
};

TEST_F(DialogTextRevealTest, StartsClosedAndEmpty) {
    tween.SetEnabled(false);
    engine.RunFrames(1, kFrame);
    EXPECT_EQ(text.text(), "");
    EXPECT_EQ(opened, 0.0f);
    EXPECT_TRUE(tween.enabled());
}

TEST_F(DialogTextRevealTest, RevealsLettersWithPausesByKindThenCloses) {
    engine.RunFrames(1, kFrame);
    const std::string line = "Hi. a,b-c";
    struct Letter {
        const char* character;
        double wait;  // 0: two frames
    };
    const Letter letters[] = {{"H", 0.1},  {"i", 0.1}, {".", 0.1},  {" ", 0.0}, {"a", 0.1},
                              {",", 0.05}, {"b", 0.1}, {"-", 0.05}, {"c", 0.1}};
    const double shownFrom = engine.time();
    reveal.ShowText(line);
    EXPECT_EQ(text.text(), line);
    EXPECT_TRUE(tween.isPlaying());
    EXPECT_TRUE(tween.playingForward());
    engine.RunFrames(1, kFrame);
    for (int i = 0; i < text.characterCount(); ++i) {
        EXPECT_TRUE(Hidden(i)) << i;
    }

    // The box opens for twice its tween before the first letter's wait begins.
    std::vector<std::optional<double>> shownAt(text.characterCount());
    // The waits sum to 0.72 s, so the last letter comes 0.01 + 0.5 + 0.72 = 1.23 s after ShowText
    // and the hold ends at 3.23 s, which leaves time for the closing to begin.
    while (engine.time() < 4.0) {
        engine.Step(kFrame);
        for (int i = 0; i < text.characterCount(); ++i) {
            if (!shownAt[i] && Shown(i)) {
                shownAt[i] = engine.time();
            }
        }
    }
    double expected = shownFrom + kFrame + 2 * kOpenSeconds;
    for (int i = 0; i < text.characterCount(); ++i) {
        SCOPED_TRACE(letters[i].character);
        ASSERT_EQ(text.characters()[i].character, letters[i].character);
        // Each wait comes before its own letter: H is due 0.61 s after ShowText, i at 0.71 s.
        expected += letters[i].wait > 0 ? letters[i].wait : 2 * kFrame;
        ASSERT_TRUE(shownAt[i].has_value());
        EXPECT_NEAR(*shownAt[i], expected, 1e-4);
    }
    EXPECT_FALSE(reveal.isRevealing());
    EXPECT_FALSE(tween.playingForward());
    EXPECT_LT(opened, 1.0f);  // closing from its end
}

TEST_F(DialogTextRevealTest, HoldsTwoSecondsAfterTheLastLetterBeforeClosing) {
    engine.RunFrames(1, kFrame);
    reveal.ShowText("ab");
    // One frame, the opening, and two letters of 0.1 s.
    engine.RunFor(kFrame + 2 * kOpenSeconds + 0.2, kFrame);
    ASSERT_TRUE(Shown(1));
    engine.RunFor(1.99, kFrame);
    EXPECT_TRUE(reveal.isRevealing());
    EXPECT_EQ(opened, 1.0f);
    engine.RunFor(0.01, kFrame);
    EXPECT_FALSE(reveal.isRevealing());
    EXPECT_TRUE(tween.isPlaying());
    EXPECT_FALSE(tween.playingForward());
}

TEST_F(DialogTextRevealTest, ANewTextReplacesTheRunningReveal) {
    engine.RunFrames(1, kFrame);
    reveal.ShowText("abc");
    engine.RunFor(kFrame + 2 * kOpenSeconds + 0.1, kFrame);
    ASSERT_TRUE(Shown(0));
    // Replaces the reveal 0.1 s before b is due; if the old one kept running, it would show letter
    // 1 of the new text, which the last check rules out.
    reveal.ShowText("xyz");
    EXPECT_EQ(opened, 0.0f);  // the box opens again
    engine.RunFrames(1, kFrame);
    EXPECT_TRUE(Hidden(0));
    engine.RunFor(2 * kOpenSeconds + 0.09, kFrame);
    EXPECT_TRUE(Hidden(0));
    engine.RunFor(0.01, kFrame);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Hidden(1));
}

}  // namespace
