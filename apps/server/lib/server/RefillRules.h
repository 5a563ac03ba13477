// The server's own rules, run on the stored document after every update has been applied:
//
// 1. The setup token in `tickets_respawn` or `gem_per_ad_respawn_new` becomes the current time.
// 2. Tickets: while `tickets` is below the refill level (2), an empty ticket timer starts at the
//    current time; once the timer is at least the interval (4 hours) old, `tickets` is raised to
//    the level and the timer restarts at the current time.
// 3. Free gem: while `gem_per_video_new` is 0 or less, an empty timer starts at the current time;
//    once it is at least the delay (6 hours) old, `gem_per_video_new` becomes 1.
//
// Starting an empty timer (rather than treating it as long past) keeps a player who dropped below
// the level by other means from getting an immediate refill, and answers the game's request for
// the document with a timer it can count down.
//
// The timers are the server's, not the game's: before the rules run, GuardTimers puts back what a
// change may not write. A timer may be set to a time only within the tolerance (5 minutes) of the
// server's clock and never earlier than the time it held; an earlier time keeps the stored value
// (otherwise "tickets 0, timer 2000-01-01" would refill at once) and a later one becomes the
// current time (a device clock running ahead must not hold the refill back for long). A counter
// that was full when the change came has a timer from an earlier round, which restarts now.
#pragma once

#include <optional>

#include "server/Clock.h"
#include "server/JsonText.h"
#include "server/Settings.h"

namespace EncoreServer {

class RefillRules {
public:
    explicit RefillRules(RefillSettings settings) : _settings(settings) {}

    // What GuardTimers needs of a root piece as it was stored before a change.
    struct Stored {
        std::optional<Json> ticketTimer;  // none: no such member
        std::optional<Json> gemTimer;
        bool ticketsCounting = true;  // below the level, so the timer runs
        bool gemCounting = true;
    };
    Stored Remember(const Json& root) const;
    // For a document that was not stored before (a created one): no timers, nothing full.
    static Stored Nothing() { return {}; }

    // Puts back the timer values of `root` that a change from `before` may not write (see above),
    // at time `now`; true when anything changed. Runs before Apply.
    bool GuardTimers(const Stored& before, Json& root, TimePoint now) const;

    // Applies the rules to the root piece `root` at time `now`; true when anything changed.
    bool Apply(Json& root, TimePoint now) const;

private:
    bool GuardTimer(const char* timer, const std::optional<Json>& before, bool wasCounting,
                    bool counting, Json& root, TimePoint now) const;
    bool TicketsCounting(const Json& root) const;
    static bool GemCounting(const Json& root);
    bool ApplyTickets(Json& root, TimePoint now) const;
    bool ApplyFreeGem(Json& root, TimePoint now) const;

    RefillSettings _settings;
};

}  // namespace EncoreServer
