// The daily-reward window's objects.
#include "economy/DailyRewardLayout.h"

#include <string>

#include "core/windows/WindowManager.h"
#include "economy/DalyRewardController.h"
#include "economy/FlayBonusProceduralAnim.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"
#include "ui/ScreenLayout.h"

namespace {

using Engine::GameObject;
using Ui::ScreenLayout;

// Plain text, not derived from the amounts: kRewards in DalyRewardController.cpp holds what a
// claim pays, so the two tables have to be changed together.
constexpr const char* kCaptions[7] = {"Day 1: 1 gem",  "Day 2: 1 gem", "Day 3: 1 ticket",
                                      "Day 4: 1 gem",  "Day 5: 1 gem", "Day 6: 1 ticket",
                                      "Day 7: 10 gems"};

// The image sits on a child object so that the icon can hide it on arrival while the root goes on
// running its coroutine. No explosionEffect is set here, so these icons end without a burst.
Engine::Prefab FlyingIcon() {
    return Engine::Prefab{"FlyingRewardIcon", [](GameObject& root) {
                              auto& icon = root.AddComponent<FlayBonusProceduralAnim>();
                              GameObject& image = Engine::Current().CreateObject("Icon", &root);
                              icon.bonusImage = &image.AddComponent<Engine::Image>();
                              icon.diamondSprite = Engine::NamedSprite("GemIcon");
                              icon.ticketSprite = Engine::NamedSprite("TicketIcon");
                          }};
}

// Days are stacked downwards 170 units apart: day 1 (index 0) at y = 600, day 7 (index 6) at 600 -
// 1020 = -420, which leaves room for Close at -700.
void BuildDay(DalyRewardController& window, GameObject& root, int index) {
    const float y = 600.0f - static_cast<float>(index) * 170.0f;
    Engine::Button& button = ScreenLayout::LabelledButton(
        ("Day" + std::to_string(index + 1) + "Button").c_str(), root, y, kCaptions[index]);
    GameObject& day = button.gameObject();
    window.DayButtons[index] = &button;
    GameObject& highlight =
        ScreenLayout::Label("Ready", day, -45.0f, "ready to claim").gameObject();
    window.DayBtnImages[index] = &highlight;
    highlight.SetActive(false);

    Engine::Text& claimed = ScreenLayout::Label("Fade", day, -45.0f, "claimed");
    auto& group = claimed.gameObject().AddComponent<Engine::CanvasGroup>();
    auto& fade = claimed.gameObject().AddComponent<Engine::Tween>();
    fade.duration = 0.4f;
    // Fades the whole "claimed" label through its canvas group. The group is captured by reference
    // and lives on the same object as the tween.
    fade.SetFloat(0.0f, 1.0f, [&group](float alpha) { group.alpha = alpha; });
    window.Fades[index] = &fade;
    claimed.gameObject().SetActive(false);

    GameObject& start = ScreenLayout::Placed("StartPosition", day, 0.0f, {10.0f, 10.0f});
    // The window copies this local position unchanged to an icon placed under "Effects", so it
    // holds the day's y in the window's coordinates, not an offset from the day button. For day 3
    // (index 2) that is 600 - 340 = 260.
    start.transform.localPosition = Engine::Vector3{0.0f, y, 0.0f};
    window.StartPositions[index] = &start;
}

}  // namespace

DalyRewardController& DailyRewardLayout::Build(GameObject& parent, int sortingOrder) {
    GameObject& root = Engine::Current().CreateObject("DailyRewardWindow", &parent);
    // A sorting order of 0 means the caller has no preference, and the window takes the over-all
    // order.
    root.AddComponent<Engine::Canvas>().sortingOrder =
        sortingOrder != 0 ? sortingOrder : WindowManager::kOverAllSortingOrder;
    const Engine::Vector2 screen = Engine::Current().screenSize;
    root.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    Engine::Tween& backdrop = AWindow::AddBackdrop(root);
    auto& window = root.AddComponent<DalyRewardController>();
    window.effectTweens.push_back(&backdrop);
    ScreenLayout::Label("Title", root, 820.0f, "Daily reward");
    for (int index = 0; index < 7; ++index) {
        BuildDay(window, root, index);
    }
    window.effectsHolder = &ScreenLayout::Placed("Effects", root, 0.0f, {10.0f, 10.0f});
    window.flyingIconTemplate = FlyingIcon();
    // Like the start positions, both targets are local to the parent of the flying icons: gems go
    // to the upper left, tickets to the upper right.
    window.gemTargetPosition = Engine::Vector3{-400.0f, 900.0f, 0.0f};
    window.ticketTargetPosition = Engine::Vector3{400.0f, 900.0f, 0.0f};
    window.CloseButton =
        &ScreenLayout::LabelledButton("CloseDailyRewardButton", root, -700.0f, "Close");
    // Stays hidden until it is shown; Init has to supply a model first. tapSound and
    // notifIndicator are left null, which the controller accepts.
    root.SetActive(false);
    return window;
}
