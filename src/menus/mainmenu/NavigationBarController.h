// The main menu's bottom bar: seasons, daily bonus, gallery, settings and the free gem for a
// rewarded ad. The pressed button is highlighted. The free-gem button is on while the document
// holds a free gem; otherwise it counts down to the moment the backend gives the next one, and
// only then saves, so that the answer brings the gem.
#pragma once

#include <functional>
#include <optional>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class Timer;

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace Menus {

class MainMenuView;

class NavigationBarController : public Engine::Component {
public:
    Engine::Button* backButton = nullptr;
    Engine::Button* settingsButton = nullptr;
    Engine::Button* dailyBonusButton = nullptr;
    Engine::Button* galleryButton = nullptr;
    Engine::Button* watchAdButton = nullptr;
    Engine::GameObject* dailyBonusIndicator = nullptr;
    Engine::GameObject* galleryIndicator = nullptr;
    Engine::GameObject* watchAdIndicator = nullptr;
    Timer* watchAdTimer = nullptr;
    Engine::Color activeColor{0.9f, 0.5f, 0.7f, 1.0f};
    Engine::Color unactiveColor{0.2f, 0.2f, 0.3f, 1.0f};

    // Shows a rewarded ad for the free gem and calls its argument once it was watched to the end;
    // set by the menu (the ad service's placement for the free gem).
    std::function<void(std::function<void()> onRewarded)> showRewardedAd;
    // Opens the daily reward; tells whether it is already the open window.
    std::function<void()> openDailyReward;
    std::function<void()> openSeasons;
    std::function<void()> openSettings;
    std::function<void()> openGallery;
    // Whether a daily reward waits to be taken.
    std::function<bool()> dailyRewardWaiting;

    void Init(MainMenuView& view);
    // Highlights `button` and clears the one pressed before; none only clears.
    void PressButton(Engine::Button* button);
    Engine::Button* pressedButton() const { return _pressedButton; }
    void InitAdButton();
    // The free gem of a watched ad: the counter is used up, its timer starts, one gem is paid.
    void GemForAd();
    // Counts down to the next free gem; an end already past starts nothing.
    void SetupTimer();
    void OnTimerFinished();

protected:
    void OnDestroy() override;

private:
    void OnWatchAdButtonClick();
    void StopListeningToTimer();

    Engine::Button* _pressedButton = nullptr;
    std::optional<Engine::Signal<>::Token> _timerFinished;
};

}  // namespace Menus
