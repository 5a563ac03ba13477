// Page scroller snapping and page events, scroll views, input field limits, colour picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/ScrollRect.h"
#include "platform/engine/widgets/Text.h"

namespace {

// Exercises widgets that hold a position, a text or a colour, and checks both the resulting value
// and which changes are reported to listeners. The fixture gives a scroller five pages and records
// its page changes, so tests can compare the sequence of pages passed. The scroll view, input
// field and colour picker tests each build their own engine and attach listeners before acting.
// Scroller moves need engine time to finish unless they jump, while the other widgets react within
// the call.
class PageScrollerTest : public ::testing::Test {
protected:
    PageScrollerTest() {
        for (int i = 0; i < 5; ++i) {
            scroller.AddPage(engine.CreateObject("Day" + std::to_string(i + 1), &content));
        }
        scroller.onPageChanged.Add([this](int page) { changes.push_back(page); });
    }

    Engine::Engine engine;
    Engine::GameObject& content = engine.CreateObject("Content");
    Engine::PageScroller& scroller = content.AddComponent<Engine::PageScroller>();
    std::vector<int> changes;
};

TEST_F(PageScrollerTest, GoToPanelSnapsOverFramesPassingEachPageOnce) {
    scroller.GoToPanel(3);
    // The target changes at once, while the current page follows only as the scroller moves over
    // later frames.
    EXPECT_EQ(scroller.TargetPanel(), 3);
    EXPECT_EQ(scroller.CurrentPanel(), 0);
    engine.RunFrames(1);
    EXPECT_TRUE(scroller.isMoving());
    engine.RunFor(2.0);
    EXPECT_FALSE(scroller.isMoving());
    EXPECT_FLOAT_EQ(scroller.position(), 3.0f);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3}));

    scroller.GoToPanel(99);
    // Out-of-range pages are clamped: 99 becomes 4, the last of five pages counted from 0, and -2
    // below becomes 0.
    EXPECT_EQ(scroller.TargetPanel(), 4);
    scroller.JumpToPanel(-2);
    // A jump needs no frames: the page and its event are there as soon as the call returns.
    EXPECT_EQ(scroller.CurrentPanel(), 0);
    EXPECT_EQ(changes.back(), 0);
}

// A drag measured in pages, starting from page 2, and the page on which the scroller should
// settle.
struct DragCase {
    float drag;
    int page;
};

class PageDragTest : public PageScrollerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PageDragTest, ReleasingSnapsBackOrOnByTheSwipeThreshold) {
    scroller.JumpToPanel(2);
    scroller.Drag(GetParam().drag);
    scroller.EndDrag();
    engine.RunFor(2.0);
    EXPECT_EQ(scroller.CurrentPanel(), GetParam().page);
    EXPECT_EQ(scroller.TargetPanel(), GetParam().page);
}

// A drag of 0.15 snaps back and one of 0.25 moves on, so the threshold lies between them. Longer
// drags go to a page near where they end: 2 + 1.6 = 3.6 settles on 4. The drags of 9 pages stop at
// the last and the first page.
INSTANTIATE_TEST_SUITE_P(Cases, PageDragTest,
                         ::testing::Values(DragCase{0.1f, 2}, DragCase{-0.15f, 2},
                                           DragCase{0.25f, 3}, DragCase{-0.3f, 1},
                                           DragCase{1.6f, 4}, DragCase{9.0f, 4},
                                           DragCase{-9.0f, 0}));

TEST(ScrollRectTest, ClampsToTheUnitRangeAndMovesOnlyItsScrollingAxes) {
    Engine::Engine engine;
    auto& scroll = engine.CreateObject("Scroll").AddComponent<Engine::ScrollRect>();
    std::vector<Engine::Vector2> seen;
    scroll.onValueChanged.Add([&](Engine::Vector2 p) { seen.push_back(p); });
    scroll.SetNormalizedPosition({0.5f, 1.7f});
    // The horizontal axis does not scroll here, so x stays 0. The 1.7 is clamped to 1, where y
    // already was, and so no change is reported.
    EXPECT_EQ(scroll.normalizedPosition(), (Engine::Vector2{0.0f, 1.0f}));
    EXPECT_TRUE(seen.empty()) << "nothing moved";
    scroll.ScrollBy({0.0f, -0.25f});
    EXPECT_EQ(seen, (std::vector<Engine::Vector2>{{0.0f, 0.75f}}));
}

TEST(InputFieldTest, KeepsToItsCharacterLimitAndReportsTheEndOfAnEdit) {
    Engine::Engine engine;
    auto& field = engine.CreateObject("NameInput").AddComponent<Engine::InputField>();
    std::vector<std::string> ended;
    field.onEndEdit.Add([&](const std::string& text) { ended.push_back(text); });
    field.SetCharacterLimit(5);

    field.Type("ignored");  // not focused
    EXPECT_EQ(field.text(), "");
    field.ActivateInputField();
    field.Type("Ren\xC3\xA9");
    // The limit counts characters, not bytes: the name so far has four characters in five bytes,
    // so one more "e" fits and the second is dropped.
    field.Type("ee");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // would become part of it.
    EXPECT_EQ(field.text(),
              "Ren\xC3\xA9"
              "e");
    field.Backspace();
    EXPECT_EQ(field.text(), "Ren\xC3\xA9");
    field.EndEdit();
    // The first call ended the edit, so this one reports nothing.
    field.EndEdit();
    EXPECT_EQ(ended, (std::vector<std::string>{"Ren\xC3\xA9"}));

    field.SetCharacterLimit(2);
    // Lowering the limit cuts the text that is already there.
    EXPECT_EQ(field.text(), "Re");
}

TEST(InputFieldTest, FocusSelectsASuggestedTextSoTheFirstKeyReplacesItAndItsTextShowsIt) {
    Engine::Engine engine;
    auto& field = engine.CreateObject("UserName").AddComponent<Engine::InputField>();
    auto& shown = engine.CreateObject("Text", &field.gameObject()).AddComponent<Engine::Text>();
    field.textComponent = &shown;
    std::vector<std::string> values;
    field.onValueChanged.Add([&](const std::string& text) { values.push_back(text); });
    field.SetText("Emma");
    EXPECT_EQ(shown.text(), "Emma");

    field.ActivateInputField();
    EXPECT_TRUE(field.isAllSelected());
    // The caret belongs only to the shown text. The field's own text does not contain it, as the
    // checks after typing confirm.
    EXPECT_EQ(shown.text(), "Emma_") << "the caret while editing";
    field.Type("M");
    // The selection ended with the first key, so this text is appended to "M" instead of replacing
    // it.
    field.Type("ia");
    EXPECT_EQ(field.text(), "Mia");
    EXPECT_EQ(shown.text(), "Mia_");
    // SetText reports a change as well, while gaining focus reports none.
    EXPECT_EQ(values, (std::vector<std::string>{"Emma", "M", "Mia"}));

    // Focused again: a backspace clears the whole selected text.
    field.EndEdit();
    field.ActivateInputField();
    field.Backspace();
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(shown.text(), "_");
    field.EndEdit();
    EXPECT_EQ(shown.text(), "");

    // Without select-all the typing goes on from the end.
    field.SetText("Ann");
    field.onFocusSelectAll = false;
    field.ActivateInputField();
    field.Type("a");
    EXPECT_EQ(field.text(), "Anna");
}

TEST(ColorPickerTest, TellsListenersOfPicksButNotOfTheStartingColour) {
    Engine::Engine engine;
    auto& picker = engine.CreateObject("colorPicker").AddComponent<Engine::ColorPicker>();
    std::vector<Engine::Color> picked;
    picker.onColorChanged.Add([&](const Engine::Color& c) { picked.push_back(c); });
    const Engine::Color hair = Engine::Color::FromHex(0x8B4513);
    picker.SetColor(hair);
    // Picking the colour that is already set is not a change, so black is the only pick reported.
    picker.Pick(hair);
    picker.Pick(Engine::Color::Black());
    EXPECT_EQ(picked, (std::vector<Engine::Color>{Engine::Color::Black()}));
    EXPECT_EQ(picker.color(), Engine::Color::Black());
}

}  // namespace
