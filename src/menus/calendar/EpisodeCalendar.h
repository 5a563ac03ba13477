// The rules of a season's calendar: three episodes a day, which day and tile an episode is on,
// and whether a tile shows as passed, playable or locked. Pure functions, shared by the calendar
// that draws the days and the menu that picks the current one.
#pragma once

#include <vector>

namespace Menus {

enum class EpisodeStatus { Playable = 0, Passed = 1, Locked = 2 };

class EpisodeCalendar {
public:
    static constexpr int kEpisodesPerDay = 3;

    // Days needed for `episodesCount` episodes: a last day with one or two episodes still counts,
    // so that every episode has a tile (40 episodes make 14 days).
    static int DayCount(int episodesCount);
    // The day of episode `episode` (1-based): episodes 1-3 are day 1.
    static int DayOf(int episode);
    // The tile index (0, 1, 2) of episode `episode` within its day.
    static int TileOf(int episode);
    // The first episode of day `day`.
    static int FirstEpisodeOf(int day) { return kEpisodesPerDay * day - 2; }

    // How tile `episode` shows, given the season's current episode when the calendar was built
    // (`previousEpisode`) and its passed episodes in the order they were passed: passed when the
    // last one passed is at least `episode`; otherwise playable when it is the first episode or
    // not after the current one; otherwise locked.
    static EpisodeStatus StatusOf(int episode, int previousEpisode, const std::vector<int>& passed);
};

}  // namespace Menus
