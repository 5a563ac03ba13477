// One on-screen balance counter (gems or tickets). It shows the stored balance, plays a short
// "+N"/"-N" effect when CurrencyAdded reports a change of its currency, and a ticket counter also
// drives the refill countdown: running while fewer than 2 tickets are left, shown only at 0.
#pragma once

#include <optional>

#include "core/base/Currency.h"
#include "core/base/GameEvents.h"
#include "economy/Timer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"

class ResourceComponent : public Engine::Component {
public:
    // A ticket refill runs for this long after its start time.
    static constexpr auto kTicketRefill = std::chrono::hours(4);

    Engine::Text* textBox = nullptr;
    Currency currencyType = Currency::Gems;
    float animTime = 0.5f;
    Engine::Text* animText = nullptr;
    Timer* timer = nullptr;  // ticket counters only
    Engine::Tween* alphaTween = nullptr;
    Engine::Tween* positionTween = nullptr;
    std::optional<Engine::RoutineHandle> animRoutine;

    // Shows the balance of `e`'s currency (other currencies are ignored) and, while the counter
    // is shown, the change effect for e.CurrencyAmount.
    void UpdateText(const GameEvents::Items::CurrencyAdded& e);
    // 0 hides the effect text; any other amount shows it signed, green when positive, red when
    // negative, and replays both tweens from their start.
    void PlayTweens(int addedCurrency);
    // Ticket counters: (re)starts the refill countdown while fewer than 2 tickets are left,
    // otherwise stops it. Its end uploads the document and shows the balance that comes back.
    void UpdateTimer();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnTicketTimerSetup(const GameEvents::Items::TicketTimerSetup&) { UpdateTimer(); }
    // Uploads when the countdown runs out, then shows the ticket balance of the answer.
    void AddTimerFinishedHandler();
    void ShowTicketBalance();

    std::optional<Engine::Signal<>::Token> _timerFinishedHandler;
    bool _subscribed = false;
};
