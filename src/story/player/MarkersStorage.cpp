// Stored markers of the current season, and opening a season's markers from them.
#include "story/player/MarkersStorage.h"

#include "core/base/Dbg.h"
#include "data/NewStorage.h"

namespace Dialogue {

namespace {

std::string EpisodeKey(int number) {
    return "episode " + std::to_string(number);
}

// The values are moved out of both containers, so a caller must not read them afterwards; the
// names stay intact.
void PutAll(EpisodeData& entry, FlagValues& flags, RelationshipValues& relationships) {
    for (auto& [name, value] : flags) {
        entry.markers.Set(name, std::move(value));
    }
    for (auto& [name, value] : relationships) {
        entry.relationships.Set(name, std::move(value));
    }
}

}  // namespace

// The pointer leads to the episodes inside the found season, not to a copy, so changes made
// through it change that season.
StoredEpisodes* MarkersStorage::MarkersGet(NewStorage& storage, int seasonNumber) {
    SeasonData* season = storage.FindSeason(storage.ConvertSeasonNumToName(seasonNumber));
    return season != nullptr ? &season->episodes : nullptr;
}

void MarkersStorage::MarkersSet(NewStorage& storage, FlagValues markersData,
                                RelationshipValues relationshipData, const std::string& episode) {
    SeasonData* season = storage.FindSeason("s0");
    if (season == nullptr) {
        Dbg::Log("[NewStorage] :: MarkersSet :: There is no current season in storage", Dbg::Red);
        return;
    }
    if (EpisodeData* entry = season->episodes.Find(episode)) {
        PutAll(*entry, markersData, relationshipData);
        return;
    }
    // The new entry is filled before it is added, so the season never holds it half complete.
    EpisodeData entry;
    PutAll(entry, markersData, relationshipData);
    season->episodes.Add(episode, std::move(entry));
}

void MarkersStorage::MarkersRemove(NewStorage& storage, const std::string& episode,
                                   std::string_view seasonName) {
    SeasonData* season = storage.FindSeason(seasonName);
    if (season == nullptr || !season->episodes.ContainsKey(episode)) {
        Dbg::Log("[NewStorage] :: MarkersRemove :: There is no " + episode + " in storage");
        return;
    }
    season->episodes.Remove(episode);
}

std::string MarkersStorage::CurrentEpisodeKey(const NewStorage& storage) {
    return EpisodeKey(storage.GetCurrentEpisodeNumber("s0"));
}

// The callback keeps a reference to the storage, which must therefore outlive it. The episode key
// is worked out at every call: a callback made during episode 3 writes to "episode 4" once the
// storage has moved on. An empty `save` is skipped, and a given one runs even when MarkersSet
// found no season.
MarkersCallback MarkersStorage::CurrentEpisodeWriter(NewStorage& storage,
                                                     std::function<void()> save) {
    return [&storage, save = std::move(save)](FlagValues flags, RelationshipValues relationships) {
        MarkersSet(storage, std::move(flags), std::move(relationships), CurrentEpisodeKey(storage));
        if (save) {
            save();
        }
    };
}

void MarkersStorage::Open(Markers& markers, NewStorage& storage, const MarkersCallback& write) {
    const int seasonNumber = storage.GetCurrentSeasonNumber();
    const StoredEpisodes* stored = MarkersGet(storage, seasonNumber);
    if (stored == nullptr) {
        return;
    }
    const int episode = storage.GetCurrentEpisodeNumber("s0");
    // The current episode is tried first, so nothing is written back when both entries exist. With
    // episode 4 current, "episode 4" is looked up, then "episode 3"; a season that ends at
    // "episode 2" leaves `markers` untouched.
    if (stored->ContainsKey(EpisodeKey(episode))) {
        markers.NewFromJsonData(*stored);
        return;
    }
    if (stored->ContainsKey(EpisodeKey(episode - 1))) {
        markers.NewFromJsonData(*stored);
        // The merge has to come first, because this writes out what `markers` holds by then.
        markers.NewToJson(storage.FindSeason("s0"), write, seasonNumber);
    }
}

}  // namespace Dialogue
