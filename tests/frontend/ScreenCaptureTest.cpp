// The screen a player sees, read from widget state: what is shown, in which order, which keys
// operate what, and that covered or hidden widgets cannot be operated.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/WindowManager.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

namespace {

using Engine::GameObject;

GameObject& Placed(const char* name, GameObject* parent, float y, Engine::Vector2 size) {
    GameObject& object = Engine::Engine::Current().CreateObject(name, parent);
    object.transform.localPosition = Engine::Vector3{0.0f, y, 0.0f};
    object.AddComponent<Engine::RectTransform>().size = size;
    return object;
}

Engine::Text& TextOn(GameObject& object, const char* text) {
    auto& label = object.AddComponent<Engine::Text>();
    label.SetText(text);
    label.raycastTarget = false;
    return label;
}

Engine::Button& ButtonAt(const char* name, GameObject& parent, float y, const char* label) {
    GameObject& object = Placed(name, &parent, y, {600.0f, 100.0f});
    TextOn(Placed("Text", &object, 0.0f, {600.0f, 100.0f}), label);
    return object.AddComponent<Engine::Button>();
}

GameObject& CanvasRoot(const char* name, int sortingOrder) {
    GameObject& root = Placed(name, nullptr, 0.0f, {1080.0f, 1920.0f});
    root.transform.localPosition = Engine::Vector3{540.0f, 960.0f, 0.0f};
    root.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
    return root;
}

// A story-like screen: objects created out of reading order, so the order shown comes from the
// positions; a window on a higher canvas, closed at first.
void BuildStoryScreen(Engine::Scene&) {
    GameObject& root = CanvasRoot("Canvas", 0);
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->name = "bg_park";
    Placed("Background", &root, 0.0f, {1080.0f, 1920.0f}).AddComponent<Engine::Image>().sprite =
        sprite;
    ButtonAt("Answer 2", root, -250.0f, "Leave (5 gems)");
    ButtonAt("Answer 1", root, -100.0f, "Stay");
    GameObject& tapArea = Placed("DialogueArea", &root, 250.0f, {900.0f, 300.0f});
    tapArea.AddComponent<Engine::Button>();
    TextOn(Placed("Speaker", &tapArea, 50.0f, {900.0f, 100.0f}), "Mia");
    TextOn(Placed("Line", &tapArea, -50.0f, {900.0f, 100.0f}), "Hello there.")
        .maxVisibleCharacters = 5;
    ButtonAt("Menu", root, 800.0f, "Menu");
    GameObject& hidden = Placed("Hidden", &root, 100.0f, {900.0f, 100.0f});
    hidden.AddComponent<Engine::CanvasGroup>().alpha = 0.0f;
    TextOn(Placed("Secret", &hidden, 0.0f, {900.0f, 100.0f}), "secret");
    ButtonAt("Locked", root, -400.0f, "Locked").interactable = false;
    auto& bar = Placed("Progress", &root, -600.0f, {600.0f, 50.0f}).AddComponent<Engine::Image>();
    bar.filled = true;
    bar.fillAmount = 0.4f;

    GameObject& window = CanvasRoot("Window", 5);
    Placed("Panel", &window, 0.0f, {1080.0f, 1920.0f}).AddComponent<Engine::Image>().color =
        Engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    ButtonAt("Close", window, -100.0f, "X").onClick.Add([&window] { window.SetActive(false); });
    window.SetActive(false);
}

class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().Register(0, "Story", BuildStoryScreen);
        engine.scenes().LoadScene("Story");
        engine.Step(Engine::Engine::kDefaultFrameTime);
    }
    std::string Shown() { return Frontend::ScreenFormatter::FormatText(capture.Capture(), 50); }

    Engine::Engine engine;
    Frontend::ScreenCapture capture{engine};
};

const std::string kRule = [] {
    std::string rule;
    for (int i = 0; i < 50; ++i) {
        rule += "─";
    }
    return rule;
}();

// Nothing here is marked: texts, buttons and bars by their kind, the unmarked image left out.
TEST_F(ScreenCaptureTest, ShowsVisibleWidgetsTopToBottomWithTheirKeys) {
    EXPECT_EQ(Shown(),
              "  [m] Menu\n"
              "  Mia\n"
              "  Hello\n"
              "\n"
              "  1  Stay\n"
              "  2  Leave (5 gems)\n"
              "\n"
              "  [·] Locked\n"
              "  Progress [########------------] 40%\n" +
                  kRule +
                  "\n"
                  "                                     Enter: go on\n");
}

TEST_F(ScreenCaptureTest, AWindowIsDrawnAfterARuleAndTakesTheKeysOfWhatItCovers) {
    GameObject* window = nullptr;
    for (Engine::GameObject* root : engine.scenes().GetSceneByName("Story")->rootObjects()) {
        window = root->name == "Window" ? root : window;
    }
    ASSERT_NE(window, nullptr);
    window->SetActive(true);

    // The window is a box; what it covers keeps its keys but shows them as not pressable, and
    // the dialogue area offers no tap.
    EXPECT_EQ(Shown(),
              "  [·] Menu\n"
              "  Mia\n"
              "  Hello\n"
              "\n"
              "  ·  Stay\n"
              "  ·  Leave (5 gems)\n"
              "\n"
              "  [·] Locked\n"
              "  Progress [########------------] 40%\n"
              "                    ┌───────┐\n"
              "                    │ [x] X │\n"
              "                    └───────┘\n");

    // The covered answers and dialogue area cannot be operated; the window's button closes it.
    const Frontend::Screen screen = capture.Capture();
    EXPECT_FALSE(capture.Press(screen, '1'));
    EXPECT_FALSE(capture.Press(screen, '\r'));
    EXPECT_TRUE(capture.PressNamed(screen, "X"));  // a one-letter label, not a key
    EXPECT_FALSE(window->activeSelf());
    EXPECT_NE(Shown().find("  1  Stay"), std::string::npos);
    EXPECT_NE(Shown().find("[m] Menu"), std::string::npos);  // the same letter as before
}

TEST_F(ScreenCaptureTest, KeysPressExactlyTheButtonShowingThem) {
    std::vector<std::string> clicked;
    for (const char* name : {"Menu", "Answer 1", "Answer 2", "DialogueArea"}) {
        engine.Find(name)->GetComponent<Engine::Button>()->onClick.Add(
            [&clicked, name] { clicked.push_back(name); });
    }
    const Frontend::Screen screen = capture.Capture();
    EXPECT_TRUE(capture.Press(screen, '2'));
    EXPECT_TRUE(capture.Press(screen, 'm'));
    EXPECT_TRUE(capture.PressNamed(screen, "Stay"));
    EXPECT_FALSE(capture.Press(screen, 'b'));  // no button has it
    EXPECT_FALSE(capture.Press(screen, 'l'));  // Locked's letter, not pressable
    EXPECT_FALSE(capture.PressNamed(screen, "Locked"));
    EXPECT_TRUE(capture.Press(screen, ' '));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Answer 2", "Menu", "Answer 1", "DialogueArea"}));
}

TEST_F(ScreenCaptureTest, ALetterStaysWithItsButtonWhileOthersComeAndGo) {
    GameObject& root = *engine.Find("Canvas");
    Engine::Button& shop = ButtonAt("Shop", root, -800.0f, "Shop");
    Engine::Button& more = ButtonAt("More", root, -900.0f, "More");
    shop.gameObject().SetActive(false);
    more.gameObject().SetActive(false);
    EXPECT_NE(Shown().find("[m] Menu"), std::string::npos);

    // "More" would like Menu's letter: it gets its next one, and Shop its own.
    shop.gameObject().SetActive(true);
    more.gameObject().SetActive(true);
    EXPECT_NE(Shown().find("[m] Menu"), std::string::npos);
    EXPECT_NE(Shown().find("[s] Shop"), std::string::npos);
    EXPECT_NE(Shown().find("[o] More"), std::string::npos);

    // Gone and back, Menu has its letter again; Shop kept its own meanwhile.
    GameObject& menu = *engine.Find("Menu");
    menu.SetActive(false);
    EXPECT_NE(Shown().find("[s] Shop"), std::string::npos);
    menu.SetActive(true);
    EXPECT_NE(Shown().find("[m] Menu"), std::string::npos);
}

// A screen laid out without rectangles, as the episode player is, under the game's own window
// manager: its blocker and windows still cover everything below them.
class GameWindowsOverAScreenTest : public CoreFixture {
protected:
    GameWindowsOverAScreenTest() {
        GameObject& screen = engine->CreateObject("EpisodePlayer");
        exit = &engine->CreateObject("ExitButton", &screen).AddComponent<Engine::Button>();
        engine->CreateObject("Text", &exit->gameObject())
            .AddComponent<Engine::Text>()
            .SetText("Exit");
        windows().SetTemplates({ErrorWindow::MakePrefab()});
        engine->RunFrames(1);
    }
    static WindowManager& windows() { return GameCore::windowManager(); }
    std::string Shown() { return Frontend::ScreenFormatter::FormatText(capture.Capture(), 50); }

    Engine::Button* exit = nullptr;
    Frontend::ScreenCapture capture{*engine};
};

TEST_F(GameWindowsOverAScreenTest, TheBlockerAndAWindowTakeTheKeysOfTheScreenBelow) {
    EXPECT_EQ(Shown(), "  [e] Exit\n");

    windows().OpenBlocker(BlockerText::Processing);
    EXPECT_EQ(Shown(),
              "  [·] Exit\n"
              "                ┌───────────────┐\n"
              "                │ Processing... │\n"
              "                └───────────────┘\n");
    EXPECT_FALSE(capture.Press(capture.Capture(), 'e'));
    windows().CloseBlocker();

    // A connection error's window: its OK takes a letter of its own, and Exit keeps its letter
    // once the window is gone.
    auto* error = windows().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    ASSERT_NE(error, nullptr);
    error->Init(ErrorCode::ConnectionError, nullptr);
    engine->RunFor(0.3);  // the window's fade
    const std::string shown = Shown();
    EXPECT_EQ(shown.rfind("  [·] Exit\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("│ CONNECTION ERROR "), std::string::npos) << shown;
    EXPECT_NE(shown.find("[o] OK"), std::string::npos) << shown;
    ASSERT_TRUE(capture.PressNamed(capture.Capture(), "o"));
    engine->RunFor(0.5);
    EXPECT_EQ(Shown(), "  [e] Exit\n");
}

TEST(ScreenFormatterTest, LongTextsWrapAtBlanksWithinTheWidth) {
    Frontend::Screen screen;
    Frontend::ScreenItem line;
    line.text =
        "The rain had not stopped for three whole days and nobody in the village minded\nat all";
    screen.items.push_back(line);
    EXPECT_EQ(Frontend::ScreenFormatter::FormatText(screen, 50),
              "  The rain had not stopped for three whole days\n"
              "  and nobody in the village minded\n"
              "  at all\n");
}

// Below the minimum size the terminal says what it needs instead of a cut story; at the minimum
// the answers and the toolbar stay while the top and the people go first.
TEST(ScreenFormatterTest, AShortTerminalKeepsTheAnswersOrSaysTheSizeItNeeds) {
    using Frontend::ScreenFormatter;
    Frontend::Screen screen;
    auto add = [&screen](Frontend::ItemKind kind, Engine::Role role, const char* text) {
        Frontend::ScreenItem item;
        item.kind = kind;
        item.role = role;
        item.text = text;
        item.key = kind == Frontend::ItemKind::Button ? '1' : 0;
        item.pressable = true;
        screen.items.push_back(item);
    };
    add(Frontend::ItemKind::Image, Engine::Role::Scenery, "Villa pool");
    add(Frontend::ItemKind::Text, Engine::Role::Speaker, "Rafe");
    for (int i = 0; i < 16; ++i) {
        add(Frontend::ItemKind::Text, Engine::Role::Line, "words");
    }
    add(Frontend::ItemKind::Button, Engine::Role::Answer, "Only mostly?");
    const auto lines =
        ScreenFormatter::Format(screen, ScreenFormatter::kMinWidth, ScreenFormatter::kMinHeight);
    ASSERT_EQ(lines.size(), static_cast<size_t>(ScreenFormatter::kMinHeight));
    EXPECT_EQ(lines.back(), "  1  Only mostly?");
    // Blank lines and the top went first, then the first line of the middle.
    EXPECT_EQ(lines.front(), "  words");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  words"), 15);
    const auto small = ScreenFormatter::Format(screen, ScreenFormatter::kMinWidth - 1, 30);
    std::string said;
    for (const std::string& line : small) {
        said += line.empty() ? "" : line + " ";
    }
    EXPECT_EQ(said.rfind("The terminal is 49×30; the story needs at least 50×16.", 0), 0u) << said;
    EXPECT_EQ(small.size(), 30u);
}

TEST(KeyAssignerTest, AnswerNamesGiveTheirDigit) {
    const struct {
        const char* name;
        char digit;
    } cases[] = {{"Answer 1", '1'}, {"answers 9", '9'}, {"Answer3", '3'}, {"ANSWER 4", '4'},
                 {"Answer 0", 0},   {"Answer 10", 0},   {"Answer", 0},    {"Answerx", 0},
                 {"MyAnswer 1", 0}, {"Answer  2", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Frontend::KeyAssigner::AnswerDigit(c.name), c.digit) << c.name;
    }
}

// A letter comes from the button, not from its place in the list: a connection error's Retry
// seen first in one run leaves Exit and Back the letters they have in a run without it, and
// two buttons that would like the same letter do not swap it from one frame to the next.
TEST(KeyAssignerTest, LettersComeFromTheButtonAndStayForTheRun) {
    using Button = Frontend::KeyAssigner::Button;
    const Button exit{"Player:Header/ExitButton", "Exit", "ExitButton"};
    const Button back{"Player:Header/BackButton", "Back", "BackButton"};
    const Button retry{"Error:Panel/RetryButton", "Retry", "RetryButton"};
    const Button extra{"Player:Header/Extras", "Extras", "Extras"};
    using Keys = std::vector<char>;

    Frontend::KeyAssigner calm;
    EXPECT_EQ(calm.Assign({exit, back}), (Keys{'e', 'b'}));

    Frontend::KeyAssigner stormy;
    EXPECT_EQ(stormy.Assign({retry}), (Keys{'r'}));
    EXPECT_EQ(stormy.Assign({back, exit}), (Keys{'b', 'e'}));
    // Extras would like 'e' too; while Exit is known it gets its next letter, and Exit, back
    // after a frame away, has its own again.
    EXPECT_EQ(stormy.Assign({extra, back}), (Keys{'x', 'b'}));
    EXPECT_EQ(stormy.Assign({exit, extra, retry}), (Keys{'e', 'x', 'r'}));
    // Answers take their digits whatever their labels.
    EXPECT_EQ(stormy.Assign({{"Player:Answer 2", "Exit now", "Answer 2"}, exit}), (Keys{'2', 'e'}));
}

}  // namespace
