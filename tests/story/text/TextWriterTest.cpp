// The typewriter's timings: the lead before a line appears, the chosen speed, the fixed four
// seconds of long lines, one character per frame at no wait, and showing a line at once.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/widgets/Text.h"
#include "story/text/TextWriter.h"

namespace {

// Runs the typewriter as a coroutine on a plain component and reads its progress from the text's
// maxVisibleCharacters and from two callbacks, one at the start and one at the finish. The first
// character appears in the same step as the start callback, 0.3 s in, and the finish comes one
// wait after the last character, so N characters end at 0.3 + N x wait. The fixture's Write only
// starts the routine; a test must then run the engine for anything to happen.
class Host : public Engine::Component {};

class TextWriterTest : public ::testing::Test {
protected:
    // Starts the typewriter on `line`, recording when its actions ran and what was shown then.
    void Write(const std::string& line, float waitingTime) {
        text.SetText(line);
        host.StartCoroutine(TextWriter::StartWriting(
            text,
            [this] {
                startedAt = engine.time();
                shownAtStart = text.maxVisibleCharacters;
                ++starts;
            },
            [this] {
                finishedAt = engine.time();
                shownAtFinish = text.maxVisibleCharacters;
                ++finishes;
            },
            waitingTime));
    }

    Engine::Engine engine;
    Engine::GameObject& object = engine.CreateObject("Dialog");
    Engine::Text& text = object.AddComponent<Engine::Text>();
    Host& host = object.AddComponent<Host>();
    std::optional<double> startedAt;
    std::optional<double> finishedAt;
    int shownAtStart = -1;
    int shownAtFinish = -1;
    int starts = 0;
    int finishes = 0;
};

struct RevealCase {
    const char* name;
    std::string line;
    float waitingTime;
    float frameTime;  // divides every wait, so the expected times are exact
    double finishAt;
    int plainCharacters;
};

TEST(TextWriterTimingTest, RevealsAfterTheLeadAtTheChosenOrTheLongLineSpeed) {
    const std::string forty(40, 'a');
    // The finish times show where the speed changes: 150 characters at 0.01 s take 1.5 s, but 160
    // take 4 s, or 0.025 s each, instead of 1.6 s. Long lines ignore the chosen wait both ways:
    // 200 characters at 0.1 s would need 20 s. The markup line has 70 raw characters, of which
    // only the 40 outside the tags are counted and timed.
    const RevealCase cases[] = {
        {"40 characters", forty, 0.0075f, 0.0025f, 0.3 + 40 * 0.0075, 40},
        {"40 characters inside markup",
         "<color=#FF0000>" + std::string(20, 'b') + "</color><b>" + std::string(20, 'c') + "</b>",
         0.0075f, 0.0025f, 0.3 + 40 * 0.0075, 40},
        {"150 characters keep the speed", std::string(150, 'a'), 0.01f, 0.005f, 0.3 + 1.5, 150},
        {"160 characters take four seconds", std::string(160, 'a'), 0.01f, 0.0025f, 4.3, 160},
        {"200 characters, slow", std::string(200, 'a'), 0.1f, 0.005f, 4.3, 200},
        {"200 characters, no wait", std::string(200, 'a'), 0.0f, 0.005f, 4.3, 200},
        {"empty line", "", 0.0075f, 0.0025f, 0.3, 0},
    };
    for (const RevealCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the clock afresh, so the expected times can be
        // absolute.
        Engine::Engine caseEngine;
        Engine::Text& caseText = caseEngine.CreateObject("Dialog").AddComponent<Engine::Text>();
        Host& caseHost = caseText.gameObject().AddComponent<Host>();
        caseText.SetText(c.line);
        std::optional<double> start;
        std::optional<double> finish;
        int shownAtStartCase = -1;
        caseHost.StartCoroutine(TextWriter::StartWriting(
            caseText,
            [&] {
                start = caseEngine.time();
                shownAtStartCase = caseText.maxVisibleCharacters;
            },
            [&] { finish = caseEngine.time(); }, c.waitingTime));
        // The limit lies beyond the longest case, 4.3 s, and ends the loop if the finish callback
        // never comes.
        while (!finish && caseEngine.time() < 6.0) {
            caseEngine.Step(c.frameTime);
        }
        ASSERT_TRUE(start.has_value());
        ASSERT_TRUE(finish.has_value());
        EXPECT_NEAR(*start, 0.3, 1e-5);
        EXPECT_EQ(shownAtStartCase, 0);
        EXPECT_NEAR(*finish, c.finishAt, 1e-5);
        EXPECT_EQ(caseText.maxVisibleCharacters, c.plainCharacters);
    }
}

TEST_F(TextWriterTest, ShowsOneMoreCharacterEachFrameWithoutAWait) {
    Write("abcde", 0.0f);
    engine.RunFor(0.29);
    EXPECT_EQ(starts, 0);
    engine.RunFor(0.01 + 1e-4);
    ASSERT_EQ(starts, 1);
    EXPECT_EQ(shownAtStart, 0);
    // The first pass runs before any further frame, since one character is already visible when
    // the lead ends. With all five visible the finish is still one frame away.
    for (int shown = 1; shown <= 5; ++shown) {
        EXPECT_EQ(text.maxVisibleCharacters, shown);
        EXPECT_EQ(finishes, 0);
        engine.RunFrames(1);
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(shownAtFinish, 5);
}

TEST_F(TextWriterTest, ShowingTheWholeLineEndsTheRevealAtItsNextStep) {
    for (const int shownAll : {40, Engine::Text::kAllCharacters}) {
        SCOPED_TRACE(shownAll);
        // Write does not reset the counters, so the second pass would otherwise begin at 1.
        finishes = 0;
        Write(std::string(40, 'a'), 0.1f);
        engine.RunFor(0.3 + 0.25);  // three characters shown
        ASSERT_EQ(text.maxVisibleCharacters, 3);
        // Changes the count from outside, in the middle of a wait. The routine must notice at its
        // next step, finish once and leave the value alone; carrying on would set it back to 4.
        text.maxVisibleCharacters = shownAll;
        engine.RunFor(0.04);  // the next step is at 0.6 s
        EXPECT_EQ(finishes, 0);
        engine.RunFor(0.02);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(text.maxVisibleCharacters, shownAll);
        engine.RunFor(1.0);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(text.maxVisibleCharacters, shownAll);
    }
}

TEST_F(TextWriterTest, EndsQuietlyWhenTheWidgetIsDestroyed) {
    // The text sits on its own object, so destroying it leaves the host that runs the coroutine
    // alive. The 21 characters would finish at 0.3 + 21 x 0.05 = 1.35 s, well within the 2.4 s
    // run, so a count of zero means the finish callback was dropped, not merely late.
    Engine::Text& other = engine.CreateObject("Other").AddComponent<Engine::Text>();
    other.SetText("a line that goes away");
    host.StartCoroutine(TextWriter::StartWriting(
        other, [] {}, [this] { ++finishes; }, 0.05f));
    engine.RunFor(0.4);
    engine.Destroy(other.gameObject());
    engine.RunFor(2.0);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

}  // namespace
