// The records raised on the event bus, grouped by the part of the game that raises them. Each is a
// plain value copied to every handler.
#pragma once

#include <string>
#include <utility>

#include "core/base/Currency.h"
#include "core/base/IEventInfo.h"

namespace GameEvents {

namespace Items {

// A balance changed. CurrencyAmount is the amount added, 0 when the balance was set outright.
struct CurrencyAdded : IEventInfo {
    CurrencyAdded() = default;
    CurrencyAdded(Currency type, int amount) : CurrencyType(type), CurrencyAmount(amount) {}

    Currency CurrencyType = Currency::Gems;
    int CurrencyAmount = 0;
};

// The ticket refill timer was set up again; ticket counters restart their countdown.
struct TicketTimerSetup : IEventInfo {};

}  // namespace Items

namespace Login {

// A user was loaded after a sign-in.
struct Success : IEventInfo {
    Success() = default;
    explicit Success(int type) : logType(type) {}

    int logType = 0;
};

// A sign-in failed; `error` says why.
struct Failed : IEventInfo {
    Failed() = default;
    explicit Failed(std::string message) : error(std::move(message)) {}

    std::string error;
};

}  // namespace Login

}  // namespace GameEvents
