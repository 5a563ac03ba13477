// Release state of a season, as the season wheel shows it. The numbers are stored in the
// configuration asset and compared, so they never change.
#pragma once

enum class SeasonState {
    Ongoing = 0,
    Released = 1,
    ComingSoon = 2,
};
