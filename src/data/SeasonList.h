// The seasons a storage document holds, season 1 first: the number of each and its key in the
// document ("s" + number). The backend layer makes the list from the built-in configuration asset.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct StoredSeason {
    int seasonNumber = 0;
    std::string seasonDatabaseName;
};

using SeasonList = std::vector<StoredSeason>;

// The episode count of a season (1 to 4) from the remote configuration; 0 while unknown.
using EpisodesCountSource = std::function<int(int seasonNumber)>;
