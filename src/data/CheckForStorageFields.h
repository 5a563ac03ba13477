// Completion of a freshly loaded storage document: fills what older documents lack and repairs
// values the current game would not accept. Runs after every load, on PlayerInfo's storage, which
// comes in clean: only a value it changes is written, so only its repairs are uploaded.
#pragma once

#include "data/values/DataValueList.h"
#include "data/values/UntypedValue.h"

class NewStorage;
class SeasonData;
struct StoredSeason;

class CheckForStorageFields {
public:
    // PlayerInfo's storage, or nullptr before the first load.
    NewStorage* storage() const;

    // In this order: an empty current_season becomes "s1"; gem_per_video_new becomes 1 when
    // positive and 0 otherwise; the three daily-reward lists are made seven entries long; then,
    // for every configured season, its reading position, outfit type and episode are repaired
    // (see CompleteSeason). Does nothing without a storage.
    void AddFieldsToStorage();

    // A list that does not hold exactly seven entries is replaced by seven empty texts.
    static void SevenDaysList(DataValueList<NullableString>& list);

private:
    // An empty current_episode becomes "episode 1", an empty current_build "Start" and an empty
    // currentOutfitType "Casual"; an episode beyond the season's configured count is lowered to
    // it, and an unreadable one becomes "episode 1".
    static void CompleteSeason(NewStorage& storage, const StoredSeason& config, SeasonData& season);
};
