/*
 * Draws the seven slots of a BonusModel and turns a press on a claimable one into a reward. Init
 * supplies the model and binds the buttons; until then a press does nothing. The model's flags
 * decide both what is drawn and what can be claimed. A claim starts the visuals, marks the slot
 * claimed and then adds the currency in one sum, so the amount doesn't depend on how many icons
 * fly.
 */
#include "economy/DalyRewardController.h"

#include "analytics/AnalyticsManager.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "core/windows/ObjectsPool.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "economy/BonusModel.h"
#include "economy/FlayBonusProceduralAnim.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Tween.h"

namespace {

struct DayReward {
    CurrencySpriteType kind;
    int count;
};

// Index 0 = day 1.
constexpr DayReward kRewards[7] = {
    {CurrencySpriteType::Diamond, 1},
    {CurrencySpriteType::Diamond, 1},
    {CurrencySpriteType::Ticket, 1},
    {CurrencySpriteType::Diamond, 1},
    {CurrencySpriteType::Diamond, 1},
    {CurrencySpriteType::Ticket, 1},
    {CurrencySpriteType::Diamond, DalyRewardController::kLastDayGems}};

void SetShown(Engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

}  // namespace

void DalyRewardController::Init(BonusModel& model) {
    // Keeps a pointer without taking ownership: the caller must keep the model alive while the
    // window can use it.
    _model = &model;
    BindButtons();
    ViewStatusUpdate();
    UpdateNotifIndicatorStatus();
}

void DalyRewardController::BindButtons() {
    // Init may run again for each opening, and binding twice would give each button a second
    // handler. The handlers read _model when pressed, so a new model needs no rebinding.
    if (_bound) {
        return;
    }
    _bound = true;
    for (int day = 1; day <= 7; ++day) {
        if (Engine::Button* button = DayButtons[day - 1]) {
            button->onClick.Add([this, day] { BtnDayClick(day); });
        }
    }
    if (CloseButton != nullptr) {
        CloseButton->onClick.Add([this] { Close(); });
    }
}

bool DalyRewardController::Show() {
    const bool shown = AWindow::Show();
    ViewStatusUpdate();
    return shown;
}

void DalyRewardController::Close() {
    AWindow::Close();
    ViewStatusUpdate();
}

// Maps the flags to three looks. Available shows the highlight; not enabled means claimed and
// shows the fade; enabled but not available is a slot not opened yet, with both hidden. The fade
// jumps to its end here, so a reward claimed earlier appears finished instead of animating again.
void DalyRewardController::ViewStatusUpdate() {
    if (_model == nullptr) {
        return;
    }
    for (int index = 0; index < 7; ++index) {
        SetShown(DayBtnImages[index], _model->bonusAvable[index]);
        Engine::Tween* fade = Fades[index];
        if (fade == nullptr) {
            continue;
        }
        const bool claimed = !_model->bonusEnabled[index];
        fade->gameObject().SetActive(claimed);
        if (claimed) {
            fade->ResetToEnd();
        }
    }
}

void DalyRewardController::BtnDayClick(int day) {
    // The range test comes before the lookup because it guards the array index. Claim clears the
    // availability flag, so a repeated press on the same day ends here.
    if (_model == nullptr || day < 1 || day > 7 || !_model->bonusAvable[day - 1]) {
        return;
    }
    const int index = day - 1;
    Engine::GameObject* start = StartPositions[index];
    SetShown(start, true);
    if (tapSound != nullptr) {
        tapSound->Play();
    }
    if (Engine::Tween* fade = Fades[index]) {
        // The fade object is inactive until its day is claimed, so it is activated before the
        // tween is rewound and played.
        fade->gameObject().SetActive(true);
        fade->ResetToBeginning();
        fade->PlayForward();
    }
    const DayReward reward = kRewards[index];
    const Engine::Vector3 from =
        start != nullptr ? start->transform.localPosition : Engine::Vector3{};
    const Engine::Vector3 to =
        reward.kind == CurrencySpriteType::Ticket ? ticketTargetPosition : gemTargetPosition;
    // Day 7 sends its ten icons one after another from a coroutine; the other days send a single
    // icon at once.
    if (day == 7) {
        SetShown(DayBtnImages[index], false);
        StartCoroutine(MultipleBonusEmit(reward.kind, from, to, reward.count));
    } else {
        EmitFB(reward.kind, from, to);
    }
    // Marks and saves the slot before the currency is added. The indicator is refreshed last so
    // that it reflects the slot just claimed.
    _model->Claim(day);
    DelayedAnimation(reward.kind, reward.count, kCurrencyDelaySeconds);
    UpdateNotifIndicatorStatus();
}

void DalyRewardController::UpdateNotifIndicatorStatus() {
    SetShown(notifIndicator, _model != nullptr && _model->IsAnyBonusActive());
}

void DalyRewardController::EmitFB(CurrencySpriteType spriteType, Engine::Vector3 start,
                                  Engine::Vector3 end) {
    // Without a template no icon flies, but the claim still pays out.
    if (!flyingIconTemplate.build) {
        return;
    }
    // The icon may be a reused one from the pool, so Init sets its position, sprite and visibility
    // anew.
    auto* icon = GameCore::utils().objects().GetOrCreateObject<FlayBonusProceduralAnim>(
        &flyingIconTemplate, effectsHolder != nullptr ? effectsHolder : &gameObject());
    if (icon != nullptr) {
        icon->Init(start, end, spriteType);
    }
}

// The arguments are taken by value because the coroutine outlives the click handler that started
// it. With a count of 10, icons leave at about 0, 0.1 and so on up to 0.9 seconds.
Engine::Routine DalyRewardController::MultipleBonusEmit(CurrencySpriteType type,
                                                        Engine::Vector3 start,
                                                        Engine::Vector3 target, int count) {
    for (int emitted = 0; emitted < count; ++emitted) {
        EmitFB(type, start, target);
        co_await Engine::WaitForSeconds(kMultipleEmitSeconds);
    }
}

Currency DalyRewardController::CurrencyOf(CurrencySpriteType spriteType) {
    switch (spriteType) {
        case CurrencySpriteType::Diamond:
            return Currency::Gems;
        case CurrencySpriteType::Ticket:
            return Currency::Tickets;
    }
    // Reached just for a value that is neither named sprite type.
    return Currency::WTFError;
}

void DalyRewardController::DelayedAnimation(CurrencySpriteType spriteType, int resourceCount,
                                            float timeToDelay) {
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    // Without storage nothing is added, and nothing is reported as earned either.
    if (storage == nullptr) {
        return;
    }
    const Currency currency = CurrencyOf(spriteType);
    storage->AddCurrency(resourceCount, currency, timeToDelay);
    GameCore::analytics().Send_GameCurrencyEarn(currency, resourceCount,
                                                GameCurrencyReceiveType::DailyReward);
}
