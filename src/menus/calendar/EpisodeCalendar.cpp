/*
 * Works out days, tiles and statuses with integer arithmetic on 1-based episode numbers.
 */
#include "menus/calendar/EpisodeCalendar.h"

#include <algorithm>

namespace Menus {

int EpisodeCalendar::DayCount(int episodesCount) {
    return std::max(0, (episodesCount + kEpisodesPerDay - 1) / kEpisodesPerDay);
}

int EpisodeCalendar::DayOf(int episode) {
    return (episode + kEpisodesPerDay - 1) / kEpisodesPerDay;
}

int EpisodeCalendar::TileOf(int episode) {
    // Episode 4 leaves 1 and gets tile 0; episode 6 leaves 0 and gets the last tile, 2.
    const int rest = episode % kEpisodesPerDay;
    return rest == 0 ? kEpisodesPerDay - 1 : rest - 1;
}

EpisodeStatus EpisodeCalendar::StatusOf(int episode, int previousEpisode,
                                        const std::vector<int>& passed) {
    // Only the last entry counts: with {1, 5} passed, episode 3 shows as passed too.
    if (previousEpisode > 0 && !passed.empty() && passed.back() >= episode) {
        return EpisodeStatus::Passed;
    }
    if (episode == 1 || previousEpisode >= episode) {
        return EpisodeStatus::Playable;
    }
    return EpisodeStatus::Locked;
}

}  // namespace Menus
