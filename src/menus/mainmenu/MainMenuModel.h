// What the main menu reads and changes: the current season's record (current episode and day,
// passed episodes, markers), the ticket balance, the rules for when opening an episode takes a
// ticket, winding a season back for a replay, and the season's bundles and texts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/player/SceneModel.h"
#include "data/values/DataValueDict.h"
#include "data/values/EpisodeData.h"
#include "platform/engine/widgets/Sprite.h"

class NewStorage;
class ProductLogManager;
class SeasonData;
struct SeasonConfig;

namespace Menus {

class MainMenuModel : public Model::Scenes::SceneModel {
public:
    ProductLogManager* productLog = nullptr;
    // The episode being opened takes a ticket once it starts.
    bool aTicketIsRequiredToRedeem = false;

    // True at program start; the next starter-pack offer may show while it is; the offer clears
    // it and a 240-second wait sets it again. Shared with the screens that offer the pack too.
    static bool& isShowStarterPackByTime();

    NewStorage& Storage() const;
    SeasonData& Season() const;
    int SeasonNumber() const;
    void SetSeasonNumber(int seasonNumber);
    const SeasonConfig* SeasonConfigOf(int seasonNumber) const;
    int SeasonCount() const;
    // The remote episode count of `seasonNumber` (the current season when 0).
    int EpisodesCount(int seasonNumber = 0) const;

    // The number of the current season's current episode; setting it saves.
    int CurrentEpisode() const;
    void SetCurrentEpisode(int episode);
    // Three episodes a day.
    int CurrentDay() const;
    bool IsCompletedSeason() const;
    bool IsEpisodeStarted() const;
    std::vector<int> EpisodesPassed() const;
    int Tickets() const;
    // Through the currency operation, so that the refill timer follows the balance.
    void SetTickets(int tickets);
    DataValueDict<std::string, EpisodeData>& MarkersGet() const;

    // When the menu opens: a season left on its last passed episode moves on to the next one,
    // unless that was the season's last. True when it moved (and saved).
    bool AdvancePastPassedEpisode();
    // Opening the current episode takes a ticket: it was not started (paid) yet, the season is not
    // completed, and the episode is within the season's complete-episodes count.
    bool IsTicketRequired() const;
    // False for an episode beyond the season's episode count: it is not released yet.
    bool IsCurrentEpisodeReleased() const;
    // Forgets everything from episode `episode` on for a replay: the stored markers of it and
    // every later episode, the passed numbers from it on and the reading position. The episode
    // gets a fresh entry carrying the relationship values the episode before it left (none for
    // the first). Does not save.
    void WindBackTo(int episode);

    // The bundle of an episode: its name in season 1, name + "_s" + season from season 2 on.
    static std::string EpisodeBundleName(int seasonNumber, const std::string& episodeName);
    void GetEpisodeBundles(const std::string& episodeName, std::function<void(float)> progress,
                           std::function<void()> callback) const;
    // The posters bundle's name of season `seasonNumber`: "posters", then "posters_s" + number.
    static std::string PostersBundleName(int seasonNumber);
    bool IsPostersLoaded(int seasonNumber) const;
    // The sprite `name` of the season's posters bundle; none when it is not there.
    Engine::SpritePtr GetSeasonPoster(int seasonNumber, const std::string& name) const;
    // The season's episode texts, keyed by asset name ("episode 3").
    std::map<std::string, std::string> GetSeasonDescriptions(int seasonNumber) const;
    // The remote announcement of seasons 1 to 4; empty otherwise or when unset.
    std::string GetSeasonAnnouncing(int seasonNumber) const;
    // The sprite `name` of the "season posters" bundle (the wheel's cards).
    static Engine::SpritePtr GetWheelPoster(const std::string& name);
};

}  // namespace Menus
