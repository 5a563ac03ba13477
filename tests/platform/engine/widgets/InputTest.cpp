// Input: tapping widgets by name, and pointer presses routed to the topmost widget.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Toggle.h"

namespace {

// Builds small widget trees and sends input to them in two ways: by name through Input::Tap, and
// by position through an Input object that turns pointer presses, moves and releases into clicks
// and drags. Buttons made by the fixture add their name to a shared list when clicked, so a test
// can tell which widget was reached as well as whether one was. The tests cover what blocks a tap,
// which of several overlapping widgets takes a press, and how parents affect a child's rectangle
// and alpha. DragPad stands in for a widget that wants the moves between press and release.
class InputTest : public ::testing::Test {
protected:
    // A button covering `size` pixels centred on `centre`, counting its clicks in `clicks`.
    Engine::Button& AddButton(const std::string& name, Engine::GameObject* parent = nullptr,
                              Engine::Vector2 centre = {100, 100},
                              Engine::Vector2 size = {50, 50}) {
        Engine::GameObject& object = engine.CreateObject(name, parent);
        // The position is the rectangle's centre: the default button covers 75 to 125 on both
        // axes.
        object.transform.localPosition = {centre.x, centre.y, 0};
        object.AddComponent<Engine::RectTransform>().size = size;
        object.AddComponent<Engine::Image>();
        Engine::Button& button = object.AddComponent<Engine::Button>();
        // The name is captured by value because the listener runs long after this call, when the
        // caller's string may be gone.
        button.onClick.Add([this, name] { clicks.push_back(name); });
        return button;
    }

    Engine::Engine engine;
    std::vector<std::string> clicks;
};

// One way of preparing the button or its parent panel, and whether a tap should then click. The
// text in `what` also becomes the test's name, so it has to differ from case to case.
struct TapCase {
    const char* what;
    std::function<void(Engine::Button& button, Engine::GameObject& panel)> arrange;
    bool clicked;
};

class TapByNameTest : public InputTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapByNameTest, ClicksOnlyAnActiveInteractableButtonThatNoGroupBlocks) {
    Engine::GameObject& panel = engine.CreateObject("Panel");
    Engine::Button& button = AddButton("ExitButton", &panel);
    GetParam().arrange(button, panel);

    // The return value and the listener are checked separately, so a tap that reports success
    // without clicking, or clicks without reporting it, fails.
    EXPECT_EQ(Engine::Input::Tap(engine, "ExitButton"), GetParam().clicked);
    EXPECT_EQ(clicks.size(), GetParam().clicked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TapByNameTest,
    ::testing::Values(
        TapCase{"plain", [](Engine::Button&, Engine::GameObject&) {}, true},
        TapCase{"inactive parent",
                [](Engine::Button&, Engine::GameObject& panel) { panel.SetActive(false); }, false},
        TapCase{"inactive object",
                [](Engine::Button& b, Engine::GameObject&) { b.gameObject().SetActive(false); },
                false},
        TapCase{"not interactable",
                [](Engine::Button& b, Engine::GameObject&) { b.interactable = false; }, false},
        TapCase{"disabled component",
                [](Engine::Button& b, Engine::GameObject&) { b.SetEnabled(false); }, false},
        TapCase{"group not interactable",
                [](Engine::Button&, Engine::GameObject& panel) {
                    // The group sits on the parent while the button keeps its own settings, so the
                    // block has to come from looking up the tree.
                    panel.AddComponent<Engine::CanvasGroup>().interactable = false;
                },
                false},
        TapCase{"group lets raycasts through",
                [](Engine::Button&, Engine::GameObject& panel) {
                    panel.AddComponent<Engine::CanvasGroup>().blocksRaycasts = false;
                },
                false},
        TapCase{"disabled group has no effect",
                [](Engine::Button&, Engine::GameObject& panel) {
                    auto& group = panel.AddComponent<Engine::CanvasGroup>();
                    group.interactable = false;
                    // The group still says it is not interactable, but a disabled component is
                    // left out when the blocking groups are looked up.
                    group.SetEnabled(false);
                },
                true},
        TapCase{"inner group ignores a blocking outer group",
                [](Engine::Button& b, Engine::GameObject& panel) {
                    panel.AddComponent<Engine::CanvasGroup>().interactable = false;
                    // The button's own group is reached first and ends the walk up the tree, so
                    // the panel's blocking group does not count.
                    b.gameObject().AddComponent<Engine::CanvasGroup>().ignoreParentGroups = true;
                },
                true}),
    [](const ::testing::TestParamInfo<TapCase>& info) {
        // Test names may hold only letters, digits and underscores, so "inactive parent" becomes
        // "inactive_parent". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = info.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(InputTest, TapFindsNoUnknownNameAndSkipsAnInactiveNamesakeForAnActiveOne) {
    EXPECT_FALSE(Engine::Input::Tap(engine, "Missing"));
    AddButton("Answer").gameObject().SetActive(false);
    // Both buttons record "Answer", so the extra listener is what shows that the active one was
    // clicked. It runs after the one added by AddButton, which gives the order expected below.
    AddButton("Answer").onClick.Add([this] { clicks.push_back("second"); });
    EXPECT_TRUE(Engine::Input::Tap(engine, "Answer"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Answer", "second"}));
}

TEST_F(InputTest, TapFlipsAToggleAndFocusesAnInputField) {
    Engine::GameObject& sound = engine.CreateObject("Sound");
    Engine::Toggle& toggle = sound.AddComponent<Engine::Toggle>();
    std::vector<bool> values;
    // Records the value after each flip. The toggle starts off, so two taps give true and then
    // false.
    toggle.onValueChanged.Add([&](bool on) { values.push_back(on); });
    Engine::InputField& field = engine.CreateObject("Name").AddComponent<Engine::InputField>();

    EXPECT_TRUE(Engine::Input::Tap(engine, "Sound"));
    EXPECT_TRUE(Engine::Input::Tap(engine, "Sound"));
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Engine::Input::Tap(engine, "Name"));
    EXPECT_TRUE(field.isFocused());
}

TEST_F(InputTest, APressGoesToTheTopmostWidgetAndANonInteractableOneSwallowsIt) {
    AddButton("Below");
    // Above covers 85 to 135 and Below 75 to 125, so (105, 105) lies in both and (80, 80) only in
    // Below.
    Engine::Button& above = AddButton("Above", nullptr, {110, 110});
    Engine::Input input(engine);

    EXPECT_TRUE(input.Click({105, 105}));  // both cover it; the later one is on top
    EXPECT_TRUE(input.Click({80, 80}));    // only Below covers it
    EXPECT_FALSE(input.Click({300, 300}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));

    above.interactable = false;
    clicks.clear();
    EXPECT_FALSE(input.Click({105, 105}));
    EXPECT_TRUE(clicks.empty()) << "a disabled button on top does not let the press through";

    // Above is still not interactable. What changes is that its group no longer catches presses,
    // so the same point now reaches Below.
    above.gameObject().AddComponent<Engine::CanvasGroup>().blocksRaycasts = false;
    EXPECT_TRUE(input.Click({105, 105}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));
}

TEST_F(InputTest, AHigherCanvasSortingOrderIsOnTopWhateverTheSceneOrder) {
    Engine::GameObject& overlay = engine.CreateObject("Overlay");
    // The overlay is created first, so by scene order alone Play would be on top at (100, 100).
    // The sorting order has to outweigh that.
    overlay.AddComponent<Engine::Canvas>().sortingOrder = 10;
    AddButton("Fader", &overlay, {100, 100}, {1000, 1000});
    AddButton("Play");

    Engine::Input input(engine);
    EXPECT_TRUE(input.Click({100, 100}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Fader"}));
}

TEST_F(InputTest, AClickNeedsTheDownAndTheUpOnTheSameWidgetAndAChildPressReachesItsButton) {
    Engine::Button& button = AddButton("Play", nullptr, {100, 100}, {50, 50});
    Engine::GameObject& label = engine.CreateObject("Label", &button.gameObject());
    label.AddComponent<Engine::RectTransform>().size = {20, 20};
    label.AddComponent<Engine::Image>();
    AddButton("Other", nullptr, {300, 300});
    Engine::Input input(engine);

    input.PointerDown({100, 100});
    // This point is the centre of Other. Neither button may count a click: one saw only the press,
    // the other only the release.
    input.PointerUp({300, 300});
    EXPECT_TRUE(clicks.empty()) << "released over another button";

    input.PointerDown({100, 100});  // on the label, a child without a handler of its own
    // The release may be at another point than the press as long as it leads to the same button,
    // which covers 75 to 125.
    input.PointerUp({110, 110});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(InputTest, RectanglesFollowTheParentsPositionAndScale) {
    Engine::GameObject& root = engine.CreateObject("Root");
    root.transform.localPosition = {500, 500, 0};
    root.transform.localScale = {2, 2, 1};
    // The parent's scale applies to the offset and to the size: 500 + 10 * 2 = 520, and 10 * 2 =
    // 20. The child covers 510 to 530 across and 490 to 510 upwards.
    AddButton("Child", &root, {10, 0}, {10, 10});  // centre (520, 500), 20 x 20
    Engine::Input input(engine);
    EXPECT_FALSE(input.Click({505, 500}));
    // Near the corner on purpose: if the size were not scaled, the child would end at 525 and this
    // click would miss.
    EXPECT_TRUE(input.Click({529, 509}));
}

TEST_F(InputTest, GroupAlphasMultiplyDownTheTreeUntilAGroupIgnoresItsParents) {
    Engine::GameObject& window = engine.CreateObject("Window");
    Engine::GameObject& panel = engine.CreateObject("Panel", &window);
    Engine::GameObject& label = engine.CreateObject("Label", &panel);
    window.AddComponent<Engine::CanvasGroup>().alpha = 0.5f;
    Engine::CanvasGroup& inner = panel.AddComponent<Engine::CanvasGroup>();
    inner.alpha = 0.5f;
    // The label has no group of its own, so its alpha comes from its ancestors: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::EffectiveAlpha(label), 0.25f);
    // The inner group's own alpha still applies, and only the window's is dropped, which leaves
    // 0.5.
    inner.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::EffectiveAlpha(label), 0.5f);
}

// A pad that records the drags it is sent.
class DragPad final : public Engine::Component, public Engine::PointerHandler {
public:
    std::vector<Engine::Vector2> drags;
    // Only drags are overridden. The pad takes a press all the same, and that is what later
    // directs the moves to it.
    void OnPointerDrag(const Engine::PointerEvent& event) override {
        drags.push_back(event.position);
    }
};

TEST_F(InputTest, APressHoldsThePointerAndItsMovesDragTheWidgetThatTookTheDown) {
    Engine::GameObject& padObject = engine.CreateObject("Pad");
    padObject.transform.localPosition = {100, 100, 0};
    padObject.AddComponent<Engine::RectTransform>().size = {50, 50};
    DragPad& pad = padObject.AddComponent<DragPad>();
    Engine::Input input(engine);

    input.PointerMove({100, 100});  // not pressed: moves the pointer, drags nothing
    EXPECT_FALSE(engine.pointer.held);
    input.PointerDown({100, 100});
    EXPECT_TRUE(engine.pointer.held);
    // Far outside the pad: a drag stays with the widget that took the press.
    input.PointerMove({100, 400});
    EXPECT_EQ(engine.pointer.position, (Engine::Vector2{100, 400}));
    // A release moves the pointer to its position but is not a drag, so (100, 420) does not appear
    // in the pad's list.
    input.PointerUp({100, 420});
    EXPECT_FALSE(engine.pointer.held);
    EXPECT_EQ(engine.pointer.position, (Engine::Vector2{100, 420}));
    // After the release the pad no longer holds the pointer, so this move is not recorded either.
    input.PointerMove({100, 500});

    EXPECT_EQ(pad.drags, (std::vector<Engine::Vector2>{{100, 400}}));
}

}  // namespace
