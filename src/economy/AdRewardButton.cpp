/*
 * Runs one rewarded show per press: the button is locked, the ad is requested, and the two
 * callbacks pay or just unlock. The callbacks may outlive this component, so they check its life
 * token before touching it.
 */
#include "economy/AdRewardButton.h"

#include "analytics/AnalyticsManager.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "economy/AdsManager.h"
#include "economy/RewardedAdsButton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

void AdRewardButton::Awake() {
    _button = gameObject().GetComponent<Engine::Button>();
    if (_button != nullptr) {
        _button->onClick.Add([this] { OnPress(); });
    }
}

void AdRewardButton::OnPress() {
    if (_button != nullptr) {
        _button->interactable = false;
    }
    // Copied now, so the payment is the amount set at the press.
    const int reward = gems;
    GameCore::ads().WatchRewardedVideo(
        [this, reward, life = Life().Watch()] {
            // Paid before the life check: a watched ad still earns its gems if the button is gone
            // by then.
            if (NewStorage* storage = GameCore::playerInfo().Storage.get()) {
                storage->AddCurrency(reward, Currency::Gems, 0.0f);
                GameCore::analytics().Send_GameCurrencyEarn(Currency::Gems, reward,
                                                            GameCurrencyReceiveType::GemForAd);
            }
            if (auto alive = life.lock(); alive && *alive) {
                OnShowEnded();
            }
        },
        [this, life = Life().Watch()] {
            if (auto alive = life.lock(); alive && *alive) {
                OnShowEnded();
            }
        });
}

void AdRewardButton::OnShowEnded() {
    if (auto* gate = gameObject().GetComponent<RewardedAdsButton>()) {
        // With a gate beside it, the gate takes over here and the button is not re-enabled
        // directly.
        gate->Rearm();
        return;
    }
    if (_button != nullptr) {
        _button->interactable = true;
    }
}
