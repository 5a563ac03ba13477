// Keeps a button not interactable until a rewarded ad is loaded: from its start it checks
// AdsManager's isRewardedLoaded every 0.5 s and enables the button once it is true. Rearm()
// starts checking again (after a show used the ad).
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Engine {
class Button;
}

class RewardedAdsButton : public Engine::Component {
public:
    static constexpr float kCheckSeconds = 0.5f;
    Engine::Button* button = nullptr;  // the button on this object when left unset

    void Rearm();

protected:
    void Start() override;

private:
    Engine::Routine WaitForAd();

    std::optional<Engine::RoutineHandle> _waiting;
};
