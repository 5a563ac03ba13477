#include "menus/mainmenu/NavigationBarController.h"

#include "analytics/AnalyticsManager.h"
#include "backend/ServerObserver.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"
#include "economy/Timer.h"
#include "menus/mainmenu/MainMenuView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"

namespace Menus {

namespace {

NewStorage* StorageOrNull() {
    return GameCore::playerInfo().Storage.get();
}

void SetActive(Engine::GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void Wire(Engine::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->onClick.Add(std::move(action));
    }
}

void Call(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

}  // namespace

void NavigationBarController::Init(MainMenuView&) {
    Wire(settingsButton, [this] {
        Call(openSettings);
        PressButton(settingsButton);
    });
    Wire(backButton, [this] {
        Call(openSeasons);
        PressButton(backButton);
    });
    Wire(dailyBonusButton, [this] {
        Call(openDailyReward);
        PressButton(dailyBonusButton);
    });
    Wire(galleryButton, [this] {
        Call(openGallery);
        PressButton(galleryButton);
    });
    Wire(watchAdButton, [this] { OnWatchAdButtonClick(); });
    SetActive(dailyBonusIndicator, dailyRewardWaiting && dailyRewardWaiting());
    InitAdButton();
    PressButton(backButton);
}

void NavigationBarController::PressButton(Engine::Button* button) {
    if (_pressedButton != nullptr) {
        if (auto* image = _pressedButton->gameObject().GetComponent<Engine::Image>()) {
            image->color = unactiveColor;
        }
        _pressedButton->gameObject().transform.localScale = Engine::Vector3::One();
    }
    _pressedButton = button;
    if (button == nullptr) {
        return;
    }
    if (auto* image = button->gameObject().GetComponent<Engine::Image>()) {
        image->color = activeColor;
    }
    button->gameObject().transform.localScale = Engine::Vector3{0.95f, 0.95f, 0.95f};
}

void NavigationBarController::OnWatchAdButtonClick() {
    if (!showRewardedAd) {
        return;
    }
    // Only the ad shown from this button pays the free gem: the menu's other ads pay their own.
    Engine::WeakRef<NavigationBarController> self(this);
    showRewardedAd([self] {
        if (NavigationBarController* bar = self.Get()) {
            bar->GemForAd();
        }
    });
}

void NavigationBarController::InitAdButton() {
    const NewStorage* storage = StorageOrNull();
    const bool available = storage != nullptr && storage->gem_per_video_new.Value() > 0;
    if (watchAdButton != nullptr) {
        watchAdButton->interactable = available;
    }
    SetActive(watchAdIndicator, available);
    if (available) {
        StopListeningToTimer();
        if (watchAdTimer != nullptr) {
            watchAdTimer->HideTimer();
        }
        return;
    }
    // After a save: the answer holds the timer's start when the document only had the token.
    Engine::WeakRef<NavigationBarController> self(this);
    GameCore::playerInfo().Notify([self] {
        if (NavigationBarController* bar = self.Get()) {
            bar->SetupTimer();
        }
    });
}

void NavigationBarController::SetupTimer() {
    const NewStorage* storage = StorageOrNull();
    if (storage == nullptr || watchAdTimer == nullptr) {
        return;
    }
    // The backend gives the gem this long after the timer's start, and the upload asks for the
    // document back from then on: counting to any other time would save too early, again and
    // again.
    const DateTime finish = DateTime::FromSysSeconds(
        storage->GemPerVideoRespawnNew().ToSysSeconds() + Observer::ServerObserver::kGemRefillDue);
    if (finish.ToSysSeconds() <= std::chrono::floor<std::chrono::seconds>(TimeManager::UtcNow())) {
        // Due already (or the start is not known yet): the next save brings the gem; counting
        // to a time gone by would end at once and save in a loop.
        StopListeningToTimer();
        watchAdTimer->HideTimer();
        return;
    }
    if (!_timerFinished) {
        _timerFinished = watchAdTimer->onTimerFinished.Add([this] { OnTimerFinished(); });
    }
    watchAdTimer->SetTimer(finish, true);
}

void NavigationBarController::OnTimerFinished() {
    StopListeningToTimer();
    Engine::WeakRef<NavigationBarController> self(this);
    GameCore::playerInfo().Notify([self] {
        if (NavigationBarController* bar = self.Get()) {
            bar->InitAdButton();
        }
    });
}

void NavigationBarController::GemForAd() {
    NewStorage* storage = StorageOrNull();
    if (storage == nullptr) {
        return;
    }
    storage->gem_per_video_new.SetValue(0);
    storage->SetGemPerVideoTimer();
    storage->AddCurrency(1, Currency::Gems, 0.0f);
    InitAdButton();
    GameCore::analytics().Send_GameCurrencyEarn(Currency::Gems, 1,
                                                GameCurrencyReceiveType::GemForAd);
    Dbg::Log("Gem for Ads");
}

void NavigationBarController::StopListeningToTimer() {
    if (_timerFinished && watchAdTimer != nullptr) {
        watchAdTimer->onTimerFinished.Remove(*_timerFinished);
    }
    _timerFinished.reset();
}

void NavigationBarController::OnDestroy() {
    StopListeningToTimer();
}

}  // namespace Menus
