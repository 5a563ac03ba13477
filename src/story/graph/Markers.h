// A season's markers: story flags (did something happen) and relationship values (how a character
// feels), read and written by the conditions of branch nodes and by the screens that offer
// outfits. One object per season; the storage document keeps them split by the episode in which
// they were recorded.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/values/DataValue.h"
#include "data/values/DataValueDict.h"
#include "data/values/EpisodeData.h"
#include "data/values/OrderedMap.h"

class SeasonData;

namespace Dialogue {

// A season's stored markers: episode key ("episode 3") to what was recorded in that episode.
using StoredEpisodes = DataValueDict<std::string, EpisodeData>;
using FlagValues = OrderedMap<std::string, DataValue<bool>>;
using RelationshipValues = OrderedMap<std::string, DataValue<float>>;
// Receives the values to store for the current episode.
using MarkersCallback = std::function<void(FlagValues flags, RelationshipValues relationships)>;

class Markers {
public:
    // The five operations a branch condition can call. Comparisons against a relationship that
    // has never been set compare against 0 and record that 0.
    bool GreaterThan(float value, const std::string& param);
    bool LessThan(float value, const std::string& param);
    bool EqualTo(float value, const std::string& param);
    // True only when the flag exists and equals `value`; a missing flag is false either way and
    // is not added.
    bool EqualTo(bool value, const std::string& param);
    // A decimal number is added to the relationship `set_param` (created when absent); otherwise
    // "true"/"false" (any case, blanks around allowed) sets the flag `set_param`; any other text
    // changes nothing. Always true, so a branch of Set calls passes.
    bool Set(const std::string& value, const std::string& set_param);

    // Merges a season's stored episodes, in their order: per episode, every relationship and
    // then every flag is added or replaced, so later episodes win. Nothing is removed.
    void NewFromJsonData(const StoredEpisodes& episodes);

    // Hands `markersCallback` the values to store for the current episode: every relationship,
    // and every flag that no stored episode of `currentSeason` (the storage's current season,
    // FindSeason("s0"); may be null) holds yet (a flag is stored once, in the episode that first
    // recorded it). `seasonIndex` is not read. A null callback is allowed and gets nothing.
    void NewToJson(const SeasonData* currentSeason, const MarkersCallback& markersCallback,
                   int seasonIndex) const;

    // Does nothing: stored markers are merged in by NewFromJsonData.
    void FromJsonMarkers(int seasonIndex) {}

    // The relationship value of `param`, or 0 when it has none. Does not add an entry.
    float RelationshipOrZero(std::string_view param) const;

    // Number syntax accepted by Set: blanks, an optional sign, digits with an optional decimal
    // point, an optional exponent, blanks. Values beyond the float range are not numbers.
    static std::optional<float> ParseNumber(std::string_view text);
    // "true" or "false" in any letter case, blanks around allowed.
    static std::optional<bool> ParseBool(std::string_view text);

    OrderedMap<std::string, bool> MarkersValue;
    OrderedMap<std::string, float> FloatValue;
    // Authoring lists of the flag and relationship names; not read at run time.
    std::vector<std::string> MarkersList;
    std::vector<std::string> FloatList;

private:
    // The relationship value of `param`, added as 0 when missing.
    float& RelationshipOrNewZero(const std::string& param);
};

}  // namespace Dialogue
