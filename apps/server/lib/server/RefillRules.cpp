/*
 * Refills tickets and the free gem from timers kept as text in the document's root. The caller
 * takes Remember before a change, then runs GuardTimers and Apply on the changed root. GuardTimers
 * settles which timer values may stand, so that Apply can trust a timer's age when it grants a
 * refill. The bool results tell whether the root was modified.
 */
#include "server/RefillRules.h"

#include <algorithm>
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

// A value that is not an integer, such as 1.5 or a text, counts as absent too.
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
    // A missing timer, or one that is not a text, reads as empty and is started like one that does
    // not parse.
    const std::string text = TimerText(root, timer);
    const std::optional<TimePoint> start = TimeText::Parse(text);
    if (!start) {
        root[timer] = TimeText::Format(now);  // empty (the token is gone by now): start it
        return true;
    }
    // A start later than `now` gives a negative age, so it waits as well.
    if (now - *start < period) {
        return false;
    }
    grant();
    return true;
}

// Keeps a missing member (nullopt) apart from one holding null, so that Put can restore either
// state exactly.
std::optional<Json> Member(const Json& root, const char* name) {
    auto it = root.find(name);
    return it == root.end() ? std::nullopt : std::optional<Json>(*it);
}

std::optional<TimePoint> TimeOf(const std::optional<Json>& timer) {
    if (!timer || !timer->is_string()) {
        return std::nullopt;
    }
    return TimeText::Parse(timer->get_ref<const std::string&>());
}

void Put(Json& root, const char* name, const std::optional<Json>& value) {
    if (value) {
        root[name] = *value;
    } else {
        root.erase(name);
    }
}

}  // namespace

bool RefillRules::TicketsCounting(const Json& root) const {
    return Counter(root, "tickets", 0) < _settings.ticketLevel;
}

bool RefillRules::GemCounting(const Json& root) {
    return Counter(root, "gem_per_video_new", 1) <= 0;
}

// Takes copies, so it must run before the change is applied to `root`.
RefillRules::Stored RefillRules::Remember(const Json& root) const {
    return {Member(root, TicketTimer), Member(root, GemTimer), TicketsCounting(root),
            GemCounting(root)};
}

// With a tolerance of 5 minutes, at 12:00 and with 10:00 stored, a new 11:50 is before the
// earliest allowed 11:55 and 10:00 comes back; a new 12:06 becomes 12:00. With 11:58 stored, the
// earliest is 11:58 itself. A value that is not a time is left for Apply.
bool RefillRules::GuardTimer(const char* timer, const std::optional<Json>& before, bool wasCounting,
                             bool counting, Json& root, TimePoint now) const {
    std::optional<Json> after = Member(root, timer);
    bool changed = false;
    if (after != before) {
        if (const auto set = TimeOf(after)) {
            TimePoint earliest = now - _settings.timerTolerance;
            if (const auto stored = TimeOf(before)) {
                earliest = std::max(earliest, *stored);
            }
            if (*set < earliest) {
                Put(root, timer, before);
                // Lets the check below treat the timer as unchanged, so a rejected time still
                // restarts when the counter has just dropped below its level.
                after = before;
                changed = true;
            } else if (*set > now + _settings.timerTolerance) {
                root[timer] = TimeText::Format(now);
                return true;
            }
        }
    }
    // Unchanged while the counter was full: the time is from an earlier round of the timer.
    if (!wasCounting && counting && after == before && TimeOf(after)) {
        // Without the restart, a ticket timer last set five hours ago would pass a four-hour
        // interval and refill the ticket just spent.
        root[timer] = TimeText::Format(now);
        changed = true;
    }
    return changed;
}

bool RefillRules::GuardTimers(const Stored& before, Json& root, TimePoint now) const {
    bool changed = GuardTimer(TicketTimer, before.ticketTimer, before.ticketsCounting,
                              TicketsCounting(root), root, now);
    // The call stands left of || so that the gem timer is guarded even when the ticket timer has
    // already changed; Apply orders its calls the same way.
    changed =
        GuardTimer(GemTimer, before.gemTimer, before.gemCounting, GemCounting(root), root, now) ||
        changed;
    return changed;
}

bool RefillRules::Apply(Json& root, TimePoint now) const {
    // Tokens go first, whether or not the counters are running, because Refill expects a time or
    // an empty text.
    bool changed = ReplaceToken(root, TicketTimer, now);
    changed = ReplaceToken(root, GemTimer, now) || changed;
    changed = ApplyTickets(root, now) || changed;
    changed = ApplyFreeGem(root, now) || changed;
    return changed;
}

bool RefillRules::ApplyTickets(Json& root, TimePoint now) const {
    // A document without the member holds the game's default of 0 tickets.
    if (!TicketsCounting(root)) {
        return false;
    }
    return Refill(root, TicketTimer, now, _settings.ticketInterval, [&] {
        root["tickets"] = _settings.ticketLevel;
        root[TicketTimer] = TimeText::Format(now);
    });
}

bool RefillRules::ApplyFreeGem(Json& root, TimePoint now) const {
    // The game's default is one free gem available.
    if (!GemCounting(root)) {
        return false;
    }
    // The old timer stays in place after the grant; GuardTimer restarts it once the gem is used
    // and the counter drops to 0 again.
    return Refill(root, GemTimer, now, _settings.freeGemDelay,
                  [&] { root["gem_per_video_new"] = 1; });
}

}  // namespace EncoreServer
