// Markers in the player's storage document: reading a season's stored episodes, writing the
// values of an episode, forgetting an episode, and opening a season's markers when a screen
// needs them. Flags are stored once, in the episode that first recorded them; relationships are
// stored whole at every write, so the last episode played holds the latest values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "story/graph/Markers.h"

class NewStorage;

namespace Dialogue {

class MarkersStorage {
public:
    // The stored episodes of season `seasonNumber`, or nullptr when the storage has no such
    // season.
    static StoredEpisodes* MarkersGet(NewStorage& storage, int seasonNumber);

    // Writes into the current season's episode `episode`. An existing entry takes every given
    // flag and relationship (replacing those of the same name, keeping the others; the episodes
    // holder is not marked). Otherwise a new entry holding exactly the given values is added,
    // which marks the holder.
    static void MarkersSet(NewStorage& storage, FlagValues markersData,
                           RelationshipValues relationshipData, const std::string& episode);

    // Removes episode `episode` of season `seasonName` ("s0": the current season). Logs and
    // changes nothing when the season does not hold it.
    static void MarkersRemove(NewStorage& storage, const std::string& episode,
                              std::string_view seasonName);

    // "episode " followed by the current season's current episode number.
    static std::string CurrentEpisodeKey(const NewStorage& storage);

    // A callback that stores the values for the current episode (MarkersSet with the current
    // episode key) and then calls `save`, as every screen that writes markers does.
    static MarkersCallback CurrentEpisodeWriter(NewStorage& storage, std::function<void()> save);

    // Opens the current season's markers into `markers`: when the current episode has a stored
    // entry, the stored episodes are merged in; when only the previous episode has one, they are
    // merged and the result is written back through `write` (which creates the current
    // episode's entry); otherwise nothing happens.
    static void Open(Markers& markers, NewStorage& storage, const MarkersCallback& write);
};

}  // namespace Dialogue
