// The small tasks of the start-up, in the order the preloader queues them (see PreloaderScene):
// each starts one service call and finishes when that service reports, or at once. The account
// choice is SocialAccInitTask, in a file of its own.
//
// A task keeps itself alive (shared_from_this) in the callbacks it hands to services, so a late
// answer to a run the preloader has dropped finds its task, whose finish then drives nothing.
#pragma once

#include <string>

#include "core/tasks/ATask.h"

namespace Flow {

// Delivers the requests an earlier run left in "/requests.dat". The queue puts a request the
// backend keeps refusing aside, so this ends even when one can never succeed.
class LocalSavesTask : public ATask {
public:
    LocalSavesTask() { _loadingText = "Sending what was saved last time"; }
    void Process() override;
};

// Loads the poster bundle of season `seasonNumber` (the preloader passes the number of seasons
// of the configuration, so the newest season's posters).
class PostersBySeasonTask : public ATask {
public:
    explicit PostersBySeasonTask(int seasonNumber) : _seasonNumber(seasonNumber) {
        _loadingText = "Loading the posters";
    }
    void Process() override;

private:
    int _seasonNumber;
};

// Rebuilds the record of downloaded content.
class LoadedContentTask : public ATask {
public:
    LoadedContentTask() { _loadingText = "Checking the downloaded content"; }
    void Process() override;
};

// Starts the product-analytics log for the loaded document, with the log service's key.
class ProductLogTask : public ATask {
public:
    explicit ProductLogTask(std::string apiKey) : _apiKey(std::move(apiKey)) {
        _loadingText = "Starting the session";
    }
    void Process() override;

private:
    std::string _apiKey;
};

// Creates the local notification channel of the "GameManager" object's notifications manager.
class NotificationsTask : public ATask {
public:
    NotificationsTask() { _loadingText = "Setting up the reminders"; }
    void Process() override;
};

// Loads the season preview posters.
class SeasonPosters : public ATask {
public:
    SeasonPosters() { _loadingText = "Loading the seasons"; }
    void Process() override;
};

// Loads the gallery bundles again from the cache, when every one of them was downloaded before.
class AchievementsByCacheTask : public ATask {
public:
    AchievementsByCacheTask() { _loadingText = "Loading the gallery"; }
    void Process() override;
};

// Loads the posters of season `seasonNumber` when they were downloaded before, or when it is the
// player's current season (and records them as downloaded then).
class PostersBySeasonAndCacheTask : public ATask {
public:
    explicit PostersBySeasonAndCacheTask(int seasonNumber) : _seasonNumber(seasonNumber) {
        _loadingText = "Loading the posters of season " + std::to_string(seasonNumber);
    }
    void Process() override;

    // "posters" for season 1, "posters_s<N>" after it.
    static std::string PostersBundleName(int seasonNumber);

private:
    int _seasonNumber;
};

}  // namespace Flow
