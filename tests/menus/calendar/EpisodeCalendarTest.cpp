// The calendar's rules: three episodes a day with the last short day kept, which tile an episode
// is on, and how each tile shows.
#include <gtest/gtest.h>

#include <vector>

#include "menus/calendar/EpisodeCalendar.h"

namespace {

using Menus::EpisodeCalendar;
using Menus::EpisodeStatus;

// These tests call the calendar's static functions directly, with no engine or player behind them.
// The first two cover the arithmetic between episodes, days and tiles, and the parameterised one
// covers the status rule, one row of six tiles per case.
TEST(EpisodeCalendarTest, EveryEpisodeHasADayEvenWhenTheLastDayIsShort) {
    struct Case {
        int episodes;
        int days;
    };
    // The division rounds up: 40 episodes fill 13 days with 39 and leave one for day 14, which 41
    // and 42 then fill. No episodes means no days.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{40, 14},
                          Case{41, 14}, Case{42, 14}}) {
        EXPECT_EQ(EpisodeCalendar::DayCount(c.episodes), c.days) << c.episodes << " episodes";
    }
}

TEST(EpisodeCalendarTest, EpisodesSitOnTheirDayAndTile) {
    struct Case {
        int episode;
        int day;
        int tile;
    };
    // Episodes and days count from one, tiles from zero.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 1, 2}, Case{4, 2, 0},
                          Case{39, 13, 2}, Case{40, 14, 0}}) {
        EXPECT_EQ(EpisodeCalendar::DayOf(c.episode), c.day) << "episode " << c.episode;
        EXPECT_EQ(EpisodeCalendar::TileOf(c.episode), c.tile) << "episode " << c.episode;
        // The three functions must undo each other: episode 39 is on day 13, which starts at 37,
        // and tile 2 leads back to 39.
        EXPECT_EQ(EpisodeCalendar::FirstEpisodeOf(c.day) + c.tile, c.episode);
    }
}

struct StatusCase {
    const char* what;
    int previousEpisode;
    // In the order of passing, not sorted; the last element matters.
    std::vector<int> passed;
    std::vector<EpisodeStatus> episodes1To6;
};

class EpisodeStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(EpisodeStatusTest, TilesArePassedPlayableOrLocked) {
    const StatusCase& c = GetParam();
    for (int episode = 1; episode <= 6; ++episode) {
        EXPECT_EQ(EpisodeCalendar::StatusOf(episode, c.previousEpisode, c.passed),
                  c.episodes1To6[episode - 1])
            << c.what << ", episode " << episode;
    }
}

constexpr auto P = EpisodeStatus::Passed;
constexpr auto O = EpisodeStatus::Playable;
constexpr auto L = EpisodeStatus::Locked;

// With 5 current and 2 passed last, tiles 1 and 2 are passed, 3 to 5 are playable up to the
// current episode, and 6 is locked. With no current episode the passed list has no effect and only
// episode 1 can be played.
INSTANTIATE_TEST_SUITE_P(
    Cases, EpisodeStatusTest,
    ::testing::Values(
        StatusCase{"a new season", 1, {}, {O, L, L, L, L, L}},
        StatusCase{"four passed", 5, {1, 2, 3, 4}, {P, P, P, P, O, L}},
        // The order of passing counts: the last one passed bounds the passed tiles.
        StatusCase{"replayed the second after the fourth", 5, {1, 3, 4, 2}, {P, P, O, O, O, L}},
        StatusCase{"no current episode", 0, {1, 2}, {O, L, L, L, L, L}}));

}  // namespace
