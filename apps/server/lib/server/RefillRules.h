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
#pragma once

#include "server/Clock.h"
#include "server/JsonText.h"
#include "server/Settings.h"

namespace EncoreServer {

class RefillRules {
public:
    explicit RefillRules(RefillSettings settings) : _settings(settings) {}

    // Applies the rules to the root piece `root` at time `now`; true when anything changed.
    bool Apply(Json& root, TimePoint now) const;

private:
    bool ApplyTickets(Json& root, TimePoint now) const;
    bool ApplyFreeGem(Json& root, TimePoint now) const;

    RefillSettings _settings;
};

}  // namespace EncoreServer
