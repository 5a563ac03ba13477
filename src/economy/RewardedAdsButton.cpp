/*
 * Polls for a loaded rewarded ad in a coroutine and enables the button when one is there. Start
 * and Rearm share one path, which disables the button first.
 */
#include "economy/RewardedAdsButton.h"

#include "core/base/GameCore.h"
#include "economy/AdsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

void RewardedAdsButton::Start() {
    if (button == nullptr) {
        button = gameObject().GetComponent<Engine::Button>();
    }
    Rearm();
}

void RewardedAdsButton::Rearm() {
    if (button != nullptr) {
        button->interactable = false;
    }
    // Stops a wait still in progress, so two polling loops never run for one button.
    if (_waiting.has_value()) {
        StopCoroutine(*_waiting);
    }
    _waiting = StartCoroutine(WaitForAd());
}

Engine::Routine RewardedAdsButton::WaitForAd() {
    while (!GameCore::ads().isRewardedLoaded()) {
        co_await Engine::WaitForSeconds(kCheckSeconds);
    }
    if (button != nullptr) {
        button->interactable = true;
    }
    _waiting.reset();
}
