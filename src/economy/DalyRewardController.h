// The daily-reward window: seven day slots; a day that is open can be claimed once. A claim
// shows the day's fade, flies gem or ticket icons to the counters and adds the currency when they
// arrive (1.35 s after the upload is answered): days 1, 2, 4, 5 one gem, days 3 and 6 one ticket,
// day 7 ten gems flown 0.1 s apart.
//
// Any screen places it: DailyRewardLayout::Build(root) builds it, Init(model) binds it to the day
// slots the screen opened (BonusModel::OpenToday), Show() opens it. notifIndicator, when set, is
// the screen's "a reward is waiting" mark, shown exactly while a slot is claimable.
#pragma once

#include <array>
#include <optional>

#include "core/base/Currency.h"
#include "core/base/CurrencySpriteType.h"
#include "core/windows/AWindow.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"

class BonusModel;

namespace Engine {
class AudioSource;
class Button;
class GameObject;
class Tween;
}  // namespace Engine

class DalyRewardController : public AWindow {
public:
    static constexpr float kCurrencyDelaySeconds = 1.35f;
    static constexpr float kMultipleEmitSeconds = 0.1f;
    static constexpr int kLastDayGems = 10;

    std::array<Engine::Button*, 7> DayButtons{};
    std::array<Engine::GameObject*, 7> DayBtnImages{};    // Day1BtnImage ... Day7BtnImage
    std::array<Engine::Tween*, 7> Fades{};                // Fade1 ... Fade7
    std::array<Engine::GameObject*, 7> StartPositions{};  // where a day's icons take off
    Engine::Vector3 gemTargetPosition;
    Engine::Vector3 ticketTargetPosition;
    Engine::GameObject* effectsHolder = nullptr;
    Engine::Prefab flyingIconTemplate;
    Engine::AudioSource* tapSound = nullptr;
    Engine::Button* CloseButton = nullptr;
    Engine::GameObject* notifIndicator = nullptr;

    void Init(BonusModel& model);
    bool Show() override;
    void Close() override;
    void ViewStatusUpdate();
    // Day `day` (1 to 7): claims it when available, else nothing.
    void BtnDayClick(int day);
    void BtnDay1Click() { BtnDayClick(1); }
    void BtnDay2Click() { BtnDayClick(2); }
    void BtnDay3Click() { BtnDayClick(3); }
    void BtnDay4Click() { BtnDayClick(4); }
    void BtnDay5Click() { BtnDayClick(5); }
    void BtnDay6Click() { BtnDayClick(6); }
    void BtnDay7Click() { BtnDayClick(7); }
    void UpdateNotifIndicatorStatus();
    void EmitFB(CurrencySpriteType spriteType, Engine::Vector3 start, Engine::Vector3 end);
    Engine::Routine MultipleBonusEmit(CurrencySpriteType type, Engine::Vector3 start,
                                      Engine::Vector3 target, int count);
    // Adds `resourceCount` of the sprite's currency, announced `timeToDelay` s after the upload,
    // and reports it as earned from the daily reward.
    static void DelayedAnimation(CurrencySpriteType spriteType, int resourceCount,
                                 float timeToDelay);
    static Currency CurrencyOf(CurrencySpriteType spriteType);

private:
    void BindButtons();

    BonusModel* _model = nullptr;
    bool _bound = false;
};
