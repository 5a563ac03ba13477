// The apology-gift window: shows the remotely configured apology ("Sorry" setting: id, title,
// text, gems, tickets) and, on confirm, gives its reward once. The id is recorded in the
// document's sorryArray, so the same apology is never offered again; a new id offers it again.
// Reward icons fly from the window to the main menu's counters while the reward waits.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/base/CurrencySpriteType.h"
#include "core/windows/AWindow.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"

// The remote record of the "Sorry" setting.
struct SorryJson {
    std::string id;
    std::string title;
    std::string infoText;
    int gems = 0;
    int tickets = 0;

    // None when `json` is not an object with a text `id` (the other members default).
    static std::optional<SorryJson> Parse(std::string_view json);
};

class SorryWindow : public AWindow {
public:
    // The wait before the reward is given: while icons fly, or a short beat without a reward.
    static constexpr float kRewardDelaySeconds = 1.35f;
    static constexpr float kNoRewardDelaySeconds = 0.1f;
    static constexpr float kFlightSeconds = 1.0f;

    Engine::Text* title = nullptr;
    Engine::Text* infoText = nullptr;
    Engine::Text* gemsText = nullptr;
    Engine::Text* ticketsText = nullptr;
    Engine::Button* confirmButton = nullptr;
    Engine::Button* closeButton = nullptr;
    Engine::GameObject* gemsHolder = nullptr;
    Engine::GameObject* ticketsHolder = nullptr;
    Engine::GameObject* gemStartPositon = nullptr;
    Engine::GameObject* ticketStartPosition = nullptr;
    const Engine::Prefab* flyBonus = nullptr;
    Engine::GameObject* gemFinishPosition = nullptr;
    Engine::GameObject* ticketFinishPosition = nullptr;
    SorryJson sorryJson;
    // Switches the main menu's automatic view updates; set by the main menu (may be empty).
    std::function<void(bool enabled)> setUpdateViewEnabled;

    // Whether the "Sorry" setting `sorryText` offers an apology the document has not recorded.
    static bool ShouldOffer(std::string_view sorryText);

    // Reads the "Sorry" setting into the texts and rows and arms the confirm button.
    bool Show() override;

    // The window as placed in the main menu.
    static Engine::Prefab MakePrefab();
    // The flying reward icon: an image moved by a tween.
    static const Engine::Prefab& FlyBonusPrefab();

private:
    void OnConfirm();
    Engine::Routine GiveReward(float delay);
    void FlyIcon(Engine::GameObject* start, Engine::GameObject* finish, CurrencySpriteType kind);

    std::optional<Engine::Signal<>::Token> _confirmToken;
};
