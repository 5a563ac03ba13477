// A button that shows a rewarded ad and pays `gems` gems once the ad was watched to its end (a
// skipped or failed ad pays nothing). It stays not interactable while no ad is loaded
// (RewardedAdsButton beside it) or a show is running.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {
class Button;
}

class AdRewardButton : public Engine::Component {
public:
    int gems = 1;

protected:
    void Awake() override;

private:
    void OnPress();
    void OnShowEnded();

    Engine::Button* _button = nullptr;
};
