#include "data/CheckForStorageFields.h"

#include <string>
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"

#include "data/NewStorage.h"
#include "data/PlayerInfo.h"

namespace {

bool IsEmpty(const DataValue<NullableString>& holder) {
    return !holder.Value() || holder.Value()->empty();
}

}  // namespace

NewStorage* CheckForStorageFields::storage() const {
    return GameCore::playerInfo().Storage.get();
}

void CheckForStorageFields::AddFieldsToStorage() {
    NewStorage* document = storage();
    if (document == nullptr) {
        return;
    }
    if (IsEmpty(document->current_season)) {
        document->current_season.SetValue("s1");
    }
    const int freeGem = document->gem_per_video_new.Value() > 0 ? 1 : 0;
    if (document->gem_per_video_new.Value() != freeGem) {
        document->gem_per_video_new.SetValue(freeGem);
    }
    SevenDaysList(document->bonusAvable);
    SevenDaysList(document->bonusDateTimes);
    SevenDaysList(document->bonusEnabled);
    // Collections missing from older documents (iapTransactions, a season's tattoos, ...) need
    // no step here: the reader keeps a field's creation default, an empty list, when the
    // document has no member for it.
    for (const StoredSeason& config : document->ConfiguredSeasons()) {
        if (SeasonData* season = document->seasons.Find(config.seasonDatabaseName)) {
            CompleteSeason(*document, config, *season);
        }
    }
}

void CheckForStorageFields::SevenDaysList(DataValueList<NullableString>& list) {
    constexpr size_t kDays = 7;
    if (list.Count() == kDays) {
        return;
    }
    list.Clear();
    for (size_t day = 0; day < kDays; ++day) {
        list.Add(std::string());
    }
}

void CheckForStorageFields::CompleteSeason(NewStorage& storage, const StoredSeason& config,
                                           SeasonData& season) {
    if (IsEmpty(season.current_episode)) {
        season.current_episode.SetValue("episode 1");
    }
    if (IsEmpty(season.current_build)) {
        season.current_build.SetValue("Start");
    }
    if (IsEmpty(season.currentOutfitType)) {
        season.currentOutfitType.SetValue("Casual");
    }
    const std::optional<int> episode =
        NewStorage::ConvertEpisodeStringToNum(*season.current_episode.Value());
    if (!episode) {
        // The player starts the season over: worth a line in the log.
        Dbg::Log("[CheckForStorageFields] :: CompleteSeason :: " + config.seasonDatabaseName +
                     ": current_episode \"" + *season.current_episode.Value() +
                     "\" is unreadable; it becomes \"episode 1\"",
                 Dbg::Red);
        season.current_episode.SetValue("episode 1");
        return;
    }
    // A count of 0 means the remote configuration has not been applied: nothing to compare.
    const int count = storage.GetSeasonEpisodesCount(config.seasonNumber);
    if (count > 0 && *episode > count) {
        season.current_episode.SetValue("episode " + std::to_string(count));
    }
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
CheckForStorageFields& UtilsManager::checkForStorageFields() {
    static CheckForStorageFields completion;
    return completion;
}
