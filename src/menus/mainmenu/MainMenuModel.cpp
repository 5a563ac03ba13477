/*
 * Answers the menu's questions about the season by reading the account storage, the remote
 * configuration and the loaded bundles at each call, and writes changes straight back to the
 * storage. The season getters go through Storage() and Season(), so they need a loaded account,
 * which both assert. The key "s0" stands for the current season in the lookups that take a name.
 * The bundle getters look a bundle up by name and give an empty result while it is not loaded.
 */
#include "menus/mainmenu/MainMenuModel.h"

#include <cassert>

#include "backend/ConfigurationManager.h"
#include "backend/SeasonConfig.h"
#include "content/DownloadedContentManager.h"
#include "content/NewBundlesManager.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/bundles/Bundle.h"
#include "story/appearance/BundleSprites.h"

namespace Menus {

namespace {

std::string EpisodeKey(int episode) {
    return "episode " + std::to_string(episode);
}

}  // namespace

// The flag is a function-local static, so it belongs to the program and not to a model: it keeps
// its value when the menu scene is left and built again.
bool& MainMenuModel::isShowStarterPackByTime() {
    static bool show = true;
    return show;
}

NewStorage& MainMenuModel::Storage() const {
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    assert(storage != nullptr && "the main menu opens only with a loaded account");
    return *storage;
}

SeasonData& MainMenuModel::Season() const {
    SeasonData* season = Storage().FindSeason("s0");
    assert(season != nullptr && "the current season names a configured season");
    return *season;
}

int MainMenuModel::SeasonNumber() const {
    return Storage().GetCurrentSeasonNumber();
}

// Ignores the season that is already current and a number without a season name, so an unknown
// number never reaches the storage.
void MainMenuModel::SetSeasonNumber(int seasonNumber) {
    if (seasonNumber == SeasonNumber() || Storage().ConvertSeasonNumToName(seasonNumber).empty()) {
        return;
    }
    Storage().SetCurrentSeasonNumber(seasonNumber);
}

const SeasonConfig* MainMenuModel::SeasonConfigOf(int seasonNumber) const {
    return GameCore::config().GetSeasonConfig(seasonNumber);
}

int MainMenuModel::SeasonCount() const {
    return static_cast<int>(Storage().ConfiguredSeasons().size());
}

int MainMenuModel::EpisodesCount(int seasonNumber) const {
    return GameCore::config().EpisodesCount(seasonNumber == 0 ? SeasonNumber() : seasonNumber);
}

int MainMenuModel::CurrentEpisode() const {
    return Storage().GetCurrentEpisodeNumber("s0");
}

void MainMenuModel::SetCurrentEpisode(int episode) {
    Storage().SetCurrentEpisodeNumber("s0", episode);
}

// Divides by three rounding up: episodes 1 to 3 give day 1 (3 / 3 to 5 / 3), episode 4 gives 6 / 3
// = 2.
int MainMenuModel::CurrentDay() const {
    return (CurrentEpisode() + 2) / 3;
}

bool MainMenuModel::IsCompletedSeason() const {
    return Season().isCompleted.Value();
}

bool MainMenuModel::IsEpisodeStarted() const {
    return Season().isEpisodeStarted.Value();
}

std::vector<int> MainMenuModel::EpisodesPassed() const {
    return Season().EpisodesPassed();
}

int MainMenuModel::Tickets() const {
    return Storage().tickets.Value();
}

// Hands over the difference, not the new balance: going from 5 tickets to 3 adds -2.
void MainMenuModel::SetTickets(int tickets) {
    Storage().AddCurrency(tickets - Tickets(), Currency::Tickets, 0.0f);
}

DataValueDict<std::string, EpisodeData>& MainMenuModel::MarkersGet() const {
    return Season().episodes;
}

// Compares only the last passed number with the current episode. With 1, 2, 3 passed, episode 3
// current and 12 episodes in the season it moves to 4; at episode 12 it stays.
bool MainMenuModel::AdvancePastPassedEpisode() {
    const std::vector<int> passed = EpisodesPassed();
    const int current = CurrentEpisode();
    if (passed.empty() || passed.back() != current || current >= EpisodesCount()) {
        return false;
    }
    SetCurrentEpisode(current + 1);
    return true;
}

// Without a configuration the count is 0, which episode 1 and later exceed, so no ticket is asked
// for.
bool MainMenuModel::IsTicketRequired() const {
    const SeasonConfig* config = SeasonConfigOf(SeasonNumber());
    const int completeCount = config != nullptr ? config->completeSeasonEpisodesCount : 0;
    return !IsEpisodeStarted() && !IsCompletedSeason() && completeCount >= CurrentEpisode();
}

bool MainMenuModel::IsCurrentEpisodeReleased() const {
    return CurrentEpisode() <= EpisodesCount();
}

void MainMenuModel::WindBackTo(int episode) {
    auto& markers = MarkersGet();
    // The keys are gathered first and removed in a second pass, so the dictionary does not change
    // while its keys are walked. Winding back to 4 gathers "episode 4", "episode 5" and so on;
    // keys that hold no episode number stay.
    std::vector<std::string> later;
    for (const auto& key : markers.Keys()) {
        const std::optional<int> number = NewStorage::ConvertEpisodeStringToNum(key);
        if (number.has_value() && *number >= episode) {
            later.push_back(key);
        }
    }
    EpisodeData fresh;
    if (const EpisodeData* before = markers.Find(EpisodeKey(episode - 1));
        before != nullptr && episode > 1) {
        for (const auto& [name, value] : before->relationships) {
            // A new DataValue is built from the plain number, so the replay changes its own copy
            // and not the record of the episode before.
            fresh.relationships.Set(name, DataValue<float>(value.Value()));
        }
    }
    for (const std::string& key : later) {
        markers.Remove(key);
    }
    // Must follow the removal: the old entry has this same key, and the loop above would delete
    // the fresh one.
    markers.Set(EpisodeKey(episode), std::move(fresh));
    Storage().RemoveEpisodesPassed(episode, "s0");
}

std::string MainMenuModel::EpisodeBundleName(int seasonNumber, const std::string& episodeName) {
    return NewBundlesManager::EpisodeBundleName(seasonNumber, episodeName);
}

void MainMenuModel::GetEpisodeBundles(const std::string& episodeName,
                                      std::function<void(float)> progress,
                                      std::function<void()> callback) const {
    GameCore::bundles().LoadEpisode(EpisodeBundleName(SeasonNumber(), episodeName),
                                    std::move(progress), std::move(callback));
}

std::string MainMenuModel::PostersBundleName(int seasonNumber) {
    return seasonNumber == 1 ? "posters" : "posters_s" + std::to_string(seasonNumber);
}

bool MainMenuModel::IsPostersLoaded(int seasonNumber) const {
    return GameCore::bundles().FindBundle(PostersBundleName(seasonNumber)) != nullptr;
}

Engine::SpritePtr MainMenuModel::GetSeasonPoster(int seasonNumber, const std::string& name) const {
    const Content::Bundle* bundle = GameCore::bundles().FindBundle(PostersBundleName(seasonNumber));
    return bundle != nullptr ? Customisation::BundleSprites::Load(*bundle, name) : nullptr;
}

// Only text assets are taken; the posters in the same bundle are skipped. Two texts of one name
// leave the later one.
std::map<std::string, std::string> MainMenuModel::GetSeasonDescriptions(int seasonNumber) const {
    std::map<std::string, std::string> texts;
    const Content::Bundle* bundle = GameCore::bundles().FindBundle(PostersBundleName(seasonNumber));
    if (bundle == nullptr) {
        return texts;
    }
    for (const Content::BundleAsset& asset : bundle->Assets()) {
        if (asset.kind == Content::AssetKind::Text) {
            texts[asset.name] = asset.bytes;
        }
    }
    return texts;
}

std::string MainMenuModel::GetSeasonAnnouncing(int seasonNumber) const {
    const ConfigurationManager& config = GameCore::config();
    switch (seasonNumber) {
        case 1:
            return config.Announcing;
        case 2:
            return config.AnnouncingSeason2;
        case 3:
            return config.AnnouncingSeason3;
        case 4:
            return config.AnnouncingSeason4;
        default:
            return "";
    }
}

// One bundle serves the wheel whatever the season, unlike GetSeasonPoster, which picks the bundle
// by season number.
Engine::SpritePtr MainMenuModel::GetWheelPoster(const std::string& name) {
    const Content::Bundle* bundle =
        GameCore::bundles().FindBundle(NewBundlesManager::kSeasonPostersBundle);
    return bundle != nullptr ? Customisation::BundleSprites::Load(*bundle, name) : nullptr;
}

}  // namespace Menus
