// One season of the player document: the heroine's look, the reading position, the global screen
// texts, the story flags of every episode and what was bought in the season. Fields are in
// document order. A new record marks its single values written (so a first upload sends them)
// and leaves its collections clean.
#pragma once

#include <string>
#include <vector>

#include "data/values/DataValue.h"
#include "data/values/DataValueDict.h"
#include "data/values/DataValueList.h"
#include "data/values/EpisodeData.h"
#include "data/values/OrderedMap.h"

class SeasonData {
public:
    SeasonData();
    SeasonData(SeasonData&&) = default;
    SeasonData& operator=(SeasonData&&) = default;

    DataValue<NullableString> current_episode;  // "episode " + number
    DataValue<NullableString> current_build;    // story graph to resume in
    DataValue<NullableString> current_node;     // node to resume at; empty: the start of the build
    DataValue<NullableString> Name;
    DataValue<NullableString> race;
    DataValue<NullableString> hair;
    DataValue<NullableString> hair_color;
    DataValue<NullableString> bg;
    DataValue<NullableString> bg_direction;
    DataValue<NullableString> dress;
    DataValue<NullableString> inactive_buttons;   // used buttons, each followed by a line feed
    DataValue<NullableString> globalscreen;       // lines separated by line feeds
    DataValue<NullableString> complete_episodes;  // carried, never read
    DataValue<bool> isEpisodeStarted;             // the ticket of the current episode was paid
    DataValue<bool> isCompleted;
    DataValue<NullableString> music;
    DataValueDict<std::string, EpisodeData> episodes;  // "episode N" -> story flags
    DataValueList<NullableString> achievmentArray;
    DataValueList<NullableString> tattoos;
    DataValue<NullableString> episodesPassed;  // decimal numbers separated by line ends
    OrderedMap<std::string, DataValue<NullableString>> outfits;  // outfit type -> dress
    DataValue<NullableString> currentOutfitType;                 // empty reads as "Casual"
    DataValueList<NullableString> dressPurchases;
    DataValueList<NullableString> tattoosPurchases;

    // The numbers in episodesPassed, in order: pieces are split at "\r\n", "\r" and
    // "\n", empty and repeated pieces are dropped, and pieces that are not decimal integers are
    // skipped. A new list at every call.
    std::vector<int> EpisodesPassed() const;

    // Calls visit(name, field) for every stored field, in document order.
    template <typename Visit>
    void VisitFields(Visit&& visit) {
        visit("current_episode", current_episode);
        visit("current_build", current_build);
        visit("current_node", current_node);
        visit("Name", Name);
        visit("race", race);
        visit("hair", hair);
        visit("hair_color", hair_color);
        visit("bg", bg);
        visit("bg_direction", bg_direction);
        visit("dress", dress);
        visit("inactive_buttons", inactive_buttons);
        visit("globalscreen", globalscreen);
        visit("complete_episodes", complete_episodes);
        visit("isEpisodeStarted", isEpisodeStarted);
        visit("isCompleted", isCompleted);
        visit("music", music);
        visit("episodes", episodes);
        visit("achievmentArray", achievmentArray);
        visit("tattoos", tattoos);
        visit("episodesPassed", episodesPassed);
        visit("outfits", outfits);
        visit("currentOutfitType", currentOutfitType);
        visit("dressPurchases", dressPurchases);
        visit("tattoosPurchases", tattoosPurchases);
    }
};
