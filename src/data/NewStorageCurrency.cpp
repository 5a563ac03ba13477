// The balance and refill-timer operations of the storage. Balances change here only; every
// change is uploaded, and the counters hear of it through CurrencyAdded.
#include <chrono>

#include "core/base/CoroutineManager.h"
#include "core/base/Dbg.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "core/base/GameEvents.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/SetupTimerToken.h"
#include "data/TimeManager.h"

namespace {

// The parameters are taken by value so that they live in the coroutine's frame; the caller has
// returned long before the wait ends.
Engine::Routine DelayedCurrencyAdded(float visualDelay, Currency currencyType, int deltaAmount) {
    co_await Engine::WaitForSeconds{visualDelay};
    GameCore::events().Trigger(GameEvents::Items::CurrencyAdded(currencyType, deltaAmount));
}

// Raises CurrencyAdded now, or through VisualWait when a delay is asked for.
void AnnounceCurrency(float visualDelay, Currency currencyType, int amount) {
    // A delay of zero or less raises the event at once, inside this call.
    if (visualDelay > 0.0f) {
        NewStorage::VisualWait(visualDelay, currencyType, amount);
        return;
    }
    GameCore::events().Trigger(GameEvents::Items::CurrencyAdded(currencyType, amount));
}

DateTime ReadTimer(const NullableString& text, std::string_view field) {
    // The setup token is tested before parsing, so a timer still waiting for its start time is not
    // logged as unreadable.
    if (!text || text->empty() || HoldsSetupTimerToken(text)) {
        return DateTime{};
    }
    if (auto time = DateTime::ParseIso(*text)) {
        return *time;
    }
    Dbg::Log("[NewStorage] :: " + std::string(field) + " :: unreadable timer text \"" + *text +
                 "\", read as no start time",
             Dbg::Red);
    return DateTime{};
}

NullableString WriteTimer(const DateTime& value) {
    // Mirrors ReadTimer: DateTime{} becomes empty text, which reads back as DateTime{}.
    if (value == DateTime{}) {
        return std::string();
    }
    return value.ToIsoText();
}

}  // namespace

void NewStorage::AddCurrency(int currencyValue, Currency currencyType, float visualDelay) {
    if (currencyType == Currency::Tickets) {
        // The total is worked out before the balance changes, to choose what happens to the timer.
        // From 2 tickets, -1 gives 1 and starts the countdown; from 1, +2 gives 3 and clears it.
        // From 1, -1 gives 0, and from 0, +1 gives 1: both leave the timer as it was.
        const int total = currencyValue + tickets.Value();
        if (total == 1 && currencyValue < 0) {
            // A ticket was spent and one is left: the refill countdown starts now.
            SetTicketsRespawnTimer();
        } else if (total > 1) {
            SetTicketsRespawnTime(DateTime{});
        }
        tickets.SetValue(tickets.Value() + currencyValue);
    } else if (currencyType == Currency::Gems) {
        diamonds.SetValue(diamonds.Value() + currencyValue);
    }
    // The counters change only once the backend has the new balance.
    GameCore::playerInfo().Notify([visualDelay, currencyType, currencyValue] {
        AnnounceCurrency(visualDelay, currencyType, currencyValue);
    });
}

void NewStorage::SetCurrency(int setValue, Currency currencyType, float visualDelay) {
    if (currencyType == Currency::Tickets) {
        tickets.SetValue(setValue);
    } else if (currencyType == Currency::Gems) {
        diamonds.SetValue(setValue);
    }
    GameCore::playerInfo().Notify({});
    // The amount is 0 because the balance was replaced, not changed by a known step; listeners
    // have to read the new balance themselves.
    AnnounceCurrency(visualDelay, currencyType, 0);
}

void NewStorage::VisualWait(float visualDelay, Currency currencyType, int deltaAmount) {
    GameCore::coroutines().StartMyCoroutine(
        DelayedCurrencyAdded(visualDelay, currencyType, deltaAmount));
}

DateTime NewStorage::TicketsRespawnTime() const {
    return ReadTimer(tickets_respawn.Value(), "TicketsRespawnTime");
}

void NewStorage::SetTicketsRespawnTime(const DateTime& value) {
    tickets_respawn.SetValue(WriteTimer(value));
}

DateTime NewStorage::GemPerVideoRespawnNew() const {
    return ReadTimer(gem_per_ad_respawn_new.Value(), "GemPerVideoRespawnNew");
}

void NewStorage::SetGemPerVideoRespawnNew(const DateTime& value) {
    Dbg::Log("ACHTUNG GEMPERVIDEORESPAWN IS SET");
    gem_per_ad_respawn_new.SetValue(WriteTimer(value));
}

// TicketsRespawnTime reads the token as DateTime{}, the same as an empty timer, so that getter
// cannot tell a requested start from none until a real date-time is stored.
void NewStorage::SetTicketsRespawnTimer() {
    tickets_respawn.SetValue(std::string(kSetupTimerToken));
}

void NewStorage::SetGemPerVideoTimer() {
    gem_per_ad_respawn_new.SetValue(std::string(kSetupTimerToken));
}

// Only raises the event; the stored timer text is not touched.
void NewStorage::TicketsTimerSetUp() {
    GameCore::events().Trigger(GameEvents::Items::TicketTimerSetup{});
}

DateTime NewStorage::ServerTimeNowWithOffset() {
    // Rounds down to whole seconds, so 12:00:07.9 becomes 12:00:07 and the result is never ahead
    // of the clock.
    return DateTime::FromSysSeconds(
        std::chrono::floor<std::chrono::seconds>(TimeManager::UtcNow()));
}
