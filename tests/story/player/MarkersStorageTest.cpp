// Markers in the storage document: merging a season's stored episodes, writing the current
// episode's values, removing an episode, and opening a season's markers.
#include "story/player/MarkersStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/GameData.h"
#include "data/NewStorage.h"
#include "platform/services/LogSink.h"

namespace Dialogue {
namespace {

// Gives each test a fresh storage with season 1 as the current one, collects log lines in `log`
// and counts finished writes in `saves`. Tests fill the stored episodes, choose the episode being
// played, and then let Markers and MarkersStorage read or write them. The name "s0" stands for the
// current season, so here it reaches the same data as "s1".
class MarkersStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage.SetCurrentSeasonNumber(1);
        Platform::LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
    }
    // The writer set in SetUp captures this fixture and the sink is static, so it must be replaced
    // before the fixture is destroyed.
    void TearDown() override { Platform::LogSink::SetWriter({}); }

    // Dereferences the result unchecked, so the name must be that of a season in the built-in
    // data.
    SeasonData& Season(const char* name = "s1") { return *storage.FindSeason(name); }
    StoredEpisodes& Stored() { return Season().episodes; }
    void PlayEpisode(int number) {
        Season().current_episode.SetValue("episode " + std::to_string(number));
    }
    // Stores for episode `number` the relationship "kai" = number and the flag "f<number>".
    void StoreEpisode(int number) {
        EpisodeData entry;
        entry.relationships.Set("kai", DataValue<float>(static_cast<float>(number)));
        entry.markers.Set("f" + std::to_string(number), DataValue<bool>(true));
        Stored().Add("episode " + std::to_string(number), std::move(entry));
    }
    // The writer stores values under the episode being played and then runs the callback given
    // here, so `saves` counts its writes.
    MarkersCallback Writer() {
        return MarkersStorage::CurrentEpisodeWriter(storage, [this] { ++saves; });
    }

    NewStorage storage{GameData::Builtin().StorageSeasons(), {}};
    std::vector<std::string> log;
    int saves = 0;
};

// The episode being played, the episodes already stored, whether their values should reach the
// markers, and whether opening should add an entry for the played episode.
struct OpenCase {
    int episode;
    std::vector<int> stored;
    bool merges;
    bool writes;
};

TEST_F(MarkersStorageTest, OpeningMergesWhenTheEpisodeIsStoredAndWritesBackAfterThePreviousOne) {
    const OpenCase cases[] = {
        {5, {1, 2, 3, 4}, true, true},  // a new episode after a stored one
        {3, {1, 2, 3}, true, false},    // resuming an episode already written
        {1, {}, false, false},          // a fresh season
        {4, {1, 2}, false, false},      // neither this episode nor the one before
        {1, {1}, true, false},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.episode);
        // The storage is shared by all cases, so entries of the previous one have to go first;
        // `saves` is reset for the same reason.
        Stored().Clear();
        for (int number : c.stored) {
            StoreEpisode(number);
        }
        PlayEpisode(c.episode);
        saves = 0;
        Markers markers;

        MarkersStorage::Open(markers, storage, Writer());

        // Every stored episode sets the same relationship but a flag of its own. Episodes 1 to 4
        // thus merge into one relationship, "kai" = 4, and four flags, f1 to f4.
        EXPECT_EQ(markers.FloatValue.Count(), c.merges ? 1u : 0u);
        EXPECT_EQ(markers.MarkersValue.Count(), c.merges ? c.stored.size() : 0u);
        if (c.merges) {
            EXPECT_EQ(*markers.FloatValue.Find("kai"), static_cast<float>(c.stored.back()));
        }
        EXPECT_EQ(saves, c.writes ? 1 : 0);
        // Only a write adds an entry: episode 5 makes four entries five, while resuming episode 3
        // leaves three.
        EXPECT_EQ(Stored().Count(), c.stored.size() + (c.writes ? 1 : 0));
    }
}

TEST_F(MarkersStorageTest, OpeningEpisodeFiveCreatesItsEntryWithAllRelationshipsAndNoFlags) {
    for (int number = 1; number <= 4; ++number) {
        StoreEpisode(number);
    }
    // Only episode 2 knows "leo", so finding it in the new entry shows that values are gathered
    // from all earlier episodes and not just the last.
    Stored().Find("episode 2")->relationships.Set("leo", DataValue<float>(6.0f));
    PlayEpisode(5);
    // Clears the change marks left by the setup, so that those checked below can come only from
    // Open.
    Stored().Reset();
    Markers markers;

    MarkersStorage::Open(markers, storage, Writer());

    const EpisodeData* fifth = Stored().Find("episode 5");
    ASSERT_NE(fifth, nullptr);
    // The merged flags f1 to f4 already belong to earlier episodes and are not written again.
    EXPECT_TRUE(fifth->markers.Empty());
    ASSERT_EQ(fifth->relationships.Count(), 2u);
    EXPECT_EQ(fifth->relationships.Find("kai")->Value(), 4.0f);  // the latest episode wins
    EXPECT_EQ(fifth->relationships.Find("leo")->Value(), 6.0f);
    EXPECT_TRUE(fifth->relationships.Find("kai")->IsChanged());
    EXPECT_TRUE(Stored().IsChanged());
    EXPECT_EQ(Stored().Keys().back(), "episode 5");
}

TEST_F(MarkersStorageTest, AFlagIsStoredOnceInTheEpisodeThatFirstRecordedIt) {
    Markers markers;
    PlayEpisode(2);
    // Nothing is stored yet, so this neither merges nor writes, and `saves` stays 0.
    MarkersStorage::Open(markers, storage, Writer());
    // The value comes first, as text, and the name second.
    markers.Set("true", "met_kai");
    markers.Set("2", "kai");
    markers.NewToJson(storage.FindSeason("s0"), Writer(), 1);

    PlayEpisode(3);
    MarkersStorage::Open(markers, storage, Writer());  // writes episode 3's entry
    markers.Set("false", "met_kai");
    // Set adds to a relationship instead of replacing it: the 2 merged from episode 2 becomes 3.
    markers.Set("1", "kai");
    markers.NewToJson(storage.FindSeason("s0"), Writer(), 1);

    const EpisodeData& second = *Stored().Find("episode 2");
    const EpisodeData& third = *Stored().Find("episode 3");
    ASSERT_NE(second.markers.Find("met_kai"), nullptr);
    EXPECT_TRUE(second.markers.Find("met_kai")->Value());
    // Episode 2 already holds "met_kai", so the later false is not written to episode 3, and the
    // stored value stays true.
    EXPECT_TRUE(third.markers.Empty());
    EXPECT_EQ(second.relationships.Find("kai")->Value(), 2.0f);
    EXPECT_EQ(third.relationships.Find("kai")->Value(), 3.0f);
    // One write for episode 2, one when episode 3 is opened, and one for its final values.
    EXPECT_EQ(saves, 3);
}

TEST_F(MarkersStorageTest, NewToJsonLeavesOutFlagsOfAnyStoredEpisodeOfTheCurrentSeason) {
    StoreEpisode(1);
    EpisodeData other;
    other.markers.Set("f9", DataValue<bool>(true));
    Season("s2").episodes.Add("episode 1", std::move(other));
    Markers markers;
    // Stored as true but false here: a flag is left out by name, whatever its value.
    markers.MarkersValue.Set("f1", false);
    markers.MarkersValue.Set("f9", true);
    markers.MarkersValue.Set("new", true);
    markers.FloatValue.Set("kai", 5.0f);

    std::vector<std::string> flagNames;
    float kai = 0.0f;
    markers.NewToJson(
        storage.FindSeason("s0"),
        [&](FlagValues flags, RelationshipValues relationships) {
            flagNames = flags.Keys();
            kai = relationships.Find("kai")->Value();
        },
        7);

    EXPECT_EQ(flagNames, (std::vector<std::string>{"f9", "new"}));  // s2's flags do not count
    EXPECT_EQ(kai, 5.0f);
    markers.NewToJson(storage.FindSeason("s0"), nullptr, 1);  // no callback: nothing to hand over
}

TEST_F(MarkersStorageTest, MergingAddsAndReplacesInEpisodeOrderAndRemovesNothing) {
    StoreEpisode(1);
    StoreEpisode(2);
    Stored().Find("episode 1")->markers.Set("shared", DataValue<bool>(true));
    Stored().Find("episode 2")->markers.Set("shared", DataValue<bool>(false));
    Markers markers;
    // Neither "leo" nor "kept" is in any stored episode, so both must come through the merge
    // untouched.
    markers.FloatValue.Set("leo", 9.0f);
    markers.MarkersValue.Set("kept", true);

    markers.NewFromJsonData(Stored());

    EXPECT_EQ(*markers.FloatValue.Find("kai"), 2.0f);
    EXPECT_EQ(*markers.FloatValue.Find("leo"), 9.0f);
    // Episode 1 sets it to true and episode 2 to false; the later episode wins.
    EXPECT_FALSE(*markers.MarkersValue.Find("shared"));
    EXPECT_TRUE(*markers.MarkersValue.Find("kept"));
    EXPECT_TRUE(*markers.MarkersValue.Find("f1"));
}

TEST_F(MarkersStorageTest, MarkersSetFillsAnExistingEntryOrAddsANewOne) {
    StoreEpisode(1);
    Stored().Reset();
    FlagValues flags;
    flags.Set("f1", DataValue<bool>(false));
    flags.Set("g", DataValue<bool>(true));
    RelationshipValues relationships;
    relationships.Set("leo", DataValue<float>(2.0f));

    MarkersStorage::MarkersSet(storage, flags, relationships, "episode 1");

    const EpisodeData& first = *Stored().Find("episode 1");
    // The replaced flag keeps its place and the new one is added behind it.
    EXPECT_EQ(first.markers.Keys(), (std::vector<std::string>{"f1", "g"}));
    EXPECT_FALSE(first.markers.Find("f1")->Value());
    EXPECT_EQ(first.relationships.Find("kai")->Value(), 1.0f);  // kept
    EXPECT_EQ(first.relationships.Find("leo")->Value(), 2.0f);
    EXPECT_FALSE(Stored().IsChanged());  // only the entry's own holders changed

    // Episode 2 has no entry, so a key is added to the collection itself, which marks it as
    // changed.
    MarkersStorage::MarkersSet(storage, flags, relationships, "episode 2");
    EXPECT_TRUE(Stored().IsChanged());
    EXPECT_EQ(Stored().Find("episode 2")->markers.Count(), 2u);
    EXPECT_EQ(Stored().Find("episode 2")->relationships.Count(), 1u);
}

TEST_F(MarkersStorageTest, MarkersRemoveForgetsAnEpisodeOrLogsThatItHasNone) {
    StoreEpisode(1);
    Stored().Reset();

    MarkersStorage::MarkersRemove(storage, "episode 9", "s0");
    // Compares the whole log, so a missing episode must give exactly this one line.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "[NewStorage] :: MarkersRemove :: There is no episode 9 in storage"}));
    EXPECT_FALSE(Stored().IsChanged());
    // Only the named season is searched: "s2" has no such episode, and the one in season 1 must
    // stay.
    MarkersStorage::MarkersRemove(storage, "episode 1", "s2");  // another season has none
    EXPECT_TRUE(Stored().ContainsKey("episode 1"));

    MarkersStorage::MarkersRemove(storage, "episode 1", "s0");
    EXPECT_FALSE(Stored().ContainsKey("episode 1"));
    EXPECT_TRUE(Stored().IsChanged());
}

TEST_F(MarkersStorageTest, MarkersGetNamesTheSeasonByNumber) {
    // Compares addresses, so the result must be the season's own collection and not a copy. Number
    // 9 has no season and gives null.
    EXPECT_EQ(MarkersStorage::MarkersGet(storage, 1), &Season("s1").episodes);
    EXPECT_EQ(MarkersStorage::MarkersGet(storage, 4), &Season("s4").episodes);
    EXPECT_EQ(MarkersStorage::MarkersGet(storage, 9), nullptr);
    // No episode was chosen in this test, so this is the key a fresh season starts with.
    EXPECT_EQ(MarkersStorage::CurrentEpisodeKey(storage), "episode 1");
}

}  // namespace
}  // namespace Dialogue
