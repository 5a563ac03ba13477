// The screen a player sees, read from widget state: what is shown, in which order, which keys
// operate what, and that covered or hidden widgets cannot be operated.
#include <gtest/gtest.h>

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
    std::string Shown() { return Frontend::ScreenFormatter::FormatText(capture.Capture(), 40); }

    Engine::Engine engine;
    Frontend::ScreenCapture capture{engine};
};

TEST_F(ScreenCaptureTest, ShowsVisibleWidgetsTopToBottomWithTheirKeys) {
    EXPECT_EQ(Shown(),
              "[Background: bg_park]\n"
              "[a] Menu\n"
              "[Enter] tap to go on\n"
              "Mia\n"
              "Hello\n"
              "[1] Stay\n"
              "[2] Leave (5 gems)\n"
              "[ ] Locked\n"
              "Progress [########------------] 40%\n");
}

TEST_F(ScreenCaptureTest, AWindowIsDrawnAfterARuleAndTakesTheKeysOfWhatItCovers) {
    GameObject* window = nullptr;
    for (Engine::GameObject* root : engine.scenes().GetSceneByName("Story")->rootObjects()) {
        window = root->name == "Window" ? root : window;
    }
    ASSERT_NE(window, nullptr);
    window->SetActive(true);

    EXPECT_EQ(Shown(),
              "[Background: bg_park]\n"
              "[ ] Menu\n"
              "Mia\n"
              "Hello\n"
              "[ ] Stay\n"
              "[ ] Leave (5 gems)\n"
              "[ ] Locked\n"
              "Progress [########------------] 40%\n"
              "----------------------------------------\n"
              "[Panel: #000000]\n"
              "[a] X\n");

    // The covered answers and dialogue area cannot be operated; the window's button closes it.
    const Frontend::Screen screen = capture.Capture();
    EXPECT_FALSE(capture.Press(screen, '1'));
    EXPECT_FALSE(capture.Press(screen, '\r'));
    EXPECT_TRUE(capture.PressNamed(screen, "X"));  // a one-letter label, not a key
    EXPECT_FALSE(window->activeSelf());
    EXPECT_NE(Shown().find("[1] Stay"), std::string::npos);
}

TEST_F(ScreenCaptureTest, KeysPressExactlyTheButtonShowingThem) {
    std::vector<std::string> clicked;
    for (const char* name : {"Menu", "Answer 1", "Answer 2", "DialogueArea"}) {
        engine.Find(name)->GetComponent<Engine::Button>()->onClick.Add(
            [&clicked, name] { clicked.push_back(name); });
    }
    const Frontend::Screen screen = capture.Capture();
    EXPECT_TRUE(capture.Press(screen, '2'));
    EXPECT_TRUE(capture.Press(screen, 'a'));
    EXPECT_TRUE(capture.PressNamed(screen, "Stay"));
    EXPECT_FALSE(capture.Press(screen, 'b'));  // no button has it
    EXPECT_FALSE(capture.PressNamed(screen, "Locked"));
    EXPECT_TRUE(capture.Press(screen, ' '));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Answer 2", "Menu", "Answer 1", "DialogueArea"}));
}

TEST_F(ScreenCaptureTest, ALetterStaysWithItsButtonWhileOthersComeAndGo) {
    GameObject& root = *engine.Find("Canvas");
    Engine::Button& shop = ButtonAt("Shop", root, -800.0f, "Shop");
    shop.gameObject().SetActive(false);
    EXPECT_NE(Shown().find("[a] Menu"), std::string::npos);

    shop.gameObject().SetActive(true);
    EXPECT_NE(Shown().find("[a] Menu"), std::string::npos);
    EXPECT_NE(Shown().find("[b] Shop"), std::string::npos);

    engine.Find("Menu")->SetActive(false);
    EXPECT_NE(Shown().find("[b] Shop"), std::string::npos);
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
    std::string Shown() { return Frontend::ScreenFormatter::FormatText(capture.Capture(), 30); }

    Engine::Button* exit = nullptr;
    Frontend::ScreenCapture capture{*engine};
};

TEST_F(GameWindowsOverAScreenTest, TheBlockerAndAWindowTakeTheKeysOfTheScreenBelow) {
    EXPECT_EQ(Shown(), "[a] Exit\n");

    windows().OpenBlocker(BlockerText::Processing);
    EXPECT_EQ(Shown(),
              "[ ] Exit\n"
              "------------------------------\n"
              "[UIBlocker: #000000]\n"
              "Processing...\n");
    EXPECT_FALSE(capture.Press(capture.Capture(), 'a'));
    windows().CloseBlocker();

    ASSERT_NE(windows().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true), nullptr);
    engine->RunFor(0.3);  // the window's fade
    const std::string shown = Shown();
    EXPECT_EQ(shown.rfind("[ ] Exit\n-----", 0), 0u) << shown;
    EXPECT_NE(shown.find("[a] OK"), std::string::npos) << shown;
}

TEST(ScreenFormatterTest, LongTextsWrapAtBlanksWithinTheWidth) {
    Frontend::Screen screen;
    Frontend::ScreenItem line;
    line.text = "The rain had not stopped for three whole days\nand nobody minded";
    screen.items.push_back(line);
    EXPECT_EQ(Frontend::ScreenFormatter::FormatText(screen, 20),
              "The rain had not\n"
              "stopped for three\n"
              "whole days\n"
              "and nobody minded\n");
}

TEST(ScreenFormatterTest, AShortTerminalLosesImagesFirstThenTheFirstLines) {
    Frontend::Screen screen;
    auto add = [&screen](Frontend::ItemKind kind, const char* text, int layer) {
        Frontend::ScreenItem item;
        item.kind = kind;
        item.objectName = "Background";
        item.text = text;
        item.layer = layer;
        screen.items.push_back(item);
    };
    add(Frontend::ItemKind::Image, "bg_park", 0);
    add(Frontend::ItemKind::Text, "first", 0);
    add(Frontend::ItemKind::Text, "second", 0);
    add(Frontend::ItemKind::Text, "Connection lost", 9);
    using Lines = std::vector<std::string>;
    const std::string rule(30, '-');
    EXPECT_EQ(Frontend::ScreenFormatter::Format(screen, 30, 5),
              (Lines{"[Background: bg_park]", "first", "second", rule, "Connection lost"}));
    EXPECT_EQ(Frontend::ScreenFormatter::Format(screen, 30, 4),
              (Lines{"first", "second", rule, "Connection lost"}));
    EXPECT_EQ(Frontend::ScreenFormatter::Format(screen, 30, 2), (Lines{rule, "Connection lost"}));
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

}  // namespace
