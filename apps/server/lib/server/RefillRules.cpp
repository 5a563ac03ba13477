#include "server/RefillRules.h"

#include <functional>
#include <optional>
#include <string>

#include "server/DocumentSchema.h"
#include "server/TimeText.h"

namespace EncoreServer {

namespace {

constexpr const char* TicketTimer = "tickets_respawn";
constexpr const char* GemTimer = "gem_per_ad_respawn_new";

std::string TimerText(const Json& root, const char* name) {
    auto it = root.find(name);
    return it != root.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int Counter(const Json& root, const char* name, int absent) {
    auto it = root.find(name);
    return it != root.end() && it->is_number_integer() ? it->get<int>() : absent;
}

bool ReplaceToken(Json& root, const char* name, TimePoint now) {
    if (TimerText(root, name) != DocumentSchema::SetupToken) {
        return false;
    }
    root[name] = TimeText::Format(now);
    return true;
}

// Moves a counter that is below `level` back up once its timer has run for `period`; starts an
// empty timer. True when the root changed.
bool Refill(Json& root, const char* timer, TimePoint now, std::chrono::seconds period,
            const std::function<void()>& grant) {
    const std::string text = TimerText(root, timer);
    const std::optional<TimePoint> start = TimeText::Parse(text);
    if (!start) {
        root[timer] = TimeText::Format(now);  // empty (the token is gone by now): start it
        return true;
    }
    if (now - *start < period) {
        return false;
    }
    grant();
    return true;
}

}  // namespace

bool RefillRules::Apply(Json& root, TimePoint now) const {
    bool changed = ReplaceToken(root, TicketTimer, now);
    changed = ReplaceToken(root, GemTimer, now) || changed;
    changed = ApplyTickets(root, now) || changed;
    changed = ApplyFreeGem(root, now) || changed;
    return changed;
}

bool RefillRules::ApplyTickets(Json& root, TimePoint now) const {
    // A document without the member holds the game's default of 0 tickets.
    if (Counter(root, "tickets", 0) >= _settings.ticketLevel) {
        return false;
    }
    return Refill(root, TicketTimer, now, _settings.ticketInterval, [&] {
        root["tickets"] = _settings.ticketLevel;
        root[TicketTimer] = TimeText::Format(now);
    });
}

bool RefillRules::ApplyFreeGem(Json& root, TimePoint now) const {
    // The game's default is one free gem available.
    if (Counter(root, "gem_per_video_new", 1) > 0) {
        return false;
    }
    return Refill(root, GemTimer, now, _settings.freeGemDelay,
                  [&] { root["gem_per_video_new"] = 1; });
}

}  // namespace EncoreServer
