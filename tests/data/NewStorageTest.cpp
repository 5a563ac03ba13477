// The storage document's creation defaults and its in-place operations: seasons and episodes,
// passed episodes, the replay reset, purchases and collections, outfits and the global screen.
#include <gtest/gtest.h>

#include "data/NewStorage.h"
#include "data/PlayerInfoFixture.h"

namespace {

// Runs NewStorage operations on storages that mostly come from Fresh: built from the four
// configured seasons, owned by the test and not loaded, so they show creation values that the
// completion of a loaded document has not touched. The operations still notify through the
// PlayerInfo singleton, where SetUp attaches the observer, and its count is how the tests see
// whether an operation asked for an upload. A new storage has s3 as its current season, and the
// key s0 stands for the current season, which is why calls with s0 are checked on s3 unless a test
// switches season first.
class NewStorageTest : public PlayerInfoFixture {
protected:
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        info().Attach(&observer);
    }

    NewStorage Fresh() { return NewStorage(FourSeasons(), {}); }

    // A member, not a local of a test, so that it still exists while TearDown clears the
    // PlayerInfo it is attached to.
    RecordingObserver observer;
};

TEST_F(NewStorageTest, CreationSetsDefaultsAndMarksOnlyTheFieldsTheFirstUploadMustCarry) {
    NewStorage storage = Fresh();
    EXPECT_EQ(storage.current_season.Value(), "s3");
    EXPECT_EQ(storage.gem_per_video_new.Value(), 1);
    EXPECT_FALSE(storage.tickets_respawn.Value().has_value());

    // Marked: id, current_season, globalscreen_tutorial, socialPlatform, deviceOS, appVersion,
    // gem_per_video_new. Clean: the balances, lists and timers.
    const std::pair<const IStorable*, bool> marks[] = {
        {&storage.id, true},
        {&storage.diamonds, false},
        {&storage.tickets, false},
        {&storage.current_season, true},
        {&storage.globalscreen_tutorial, true},
        {&storage.socialPlatform, true},
        {&storage.deviceOS, true},
        {&storage.appVersion, true},
        {&storage.sorryArray, false},
        {&storage.Purchases, false},
        {&storage.iapTransactions, false},
        {&storage.bonusDateTimes, false},
        {&storage.bonusAvable, false},
        {&storage.bonusEnabled, false},
        {&storage.tickets_respawn, false},
        {&storage.gem_per_ad_respawn_new, false},
        {&storage.gem_per_video_new, true},
    };
    for (size_t i = 0; i < std::size(marks); ++i) {
        // The number in a failure message is the position in the table counted from 0, so field 3
        // is current_season.
        EXPECT_EQ(marks[i].first->IsChanged(), marks[i].second) << "field " << i;
    }
}

TEST_F(NewStorageTest, CreationAddsOneSeasonPerConfiguredSeasonAtTheStart) {
    NewStorage storage = Fresh();
    EXPECT_EQ(storage.seasons.Keys(), (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
    for (auto& [key, season] : storage.seasons) {
        SCOPED_TRACE(key);
        EXPECT_EQ(season.current_episode.Value(), "episode 1");
        EXPECT_EQ(season.current_build.Value(), "Start");
        // The node is marked although its value is the empty text: a mark does not depend on the
        // value looking filled.
        EXPECT_TRUE(season.current_node.IsChanged());
        EXPECT_EQ(season.current_node.Value(), "");
        EXPECT_TRUE(season.isEpisodeStarted.IsChanged());
        EXPECT_FALSE(season.episodes.IsChanged());
        // The type stays null and unmarked at creation; a load fills it in with Casual.
        EXPECT_FALSE(season.currentOutfitType.IsChanged());
        EXPECT_FALSE(season.currentOutfitType.Value().has_value());
    }
}

TEST_F(NewStorageTest, SeasonAndEpisodeNumbersAreReadFromTheirTexts) {
    NewStorage storage = Fresh();
    EXPECT_EQ(storage.GetCurrentSeasonNumber(), 3);
    storage.current_season.SetValue("");
    EXPECT_EQ(storage.GetCurrentSeasonNumber(), 1);
    storage.SetCurrentSeasonNumber(2);
    EXPECT_EQ(storage.current_season.Value(), "s2");
    EXPECT_EQ(storage.ConvertSeasonNumToName(4), "s4");
    EXPECT_EQ(storage.ConvertSeasonNumToName(0), "") << "season numbers start at 1";

    // SetCurrentSeasonNumber(2) above made s2 current, so the text written here is the one s0
    // reads.
    storage.seasons.Find("s2")->current_episode.SetValue("episode 12");
    EXPECT_EQ(storage.GetCurrentEpisodeNumber("s0"), 12) << "s0 is the current season";
    storage.seasons.Find("s2")->current_episode.SetValue("");
    EXPECT_EQ(storage.GetCurrentEpisodeNumber("s0"), 1);
    EXPECT_EQ(storage.GetCurrentEpisodeNumber("s9"), 1) << "an unknown season does not crash";
}

TEST_F(NewStorageTest, EpisodeCountsComeFromTheConfigurationAndOtherSeasonsReadSeasonOne) {
    NewStorage& storage = LoadCleanDefault();
    EXPECT_EQ(storage.GetSeasonEpisodesCount(2), 20);
    // The fixture's source would answer 70 for season 7; 10 shows that season 1 was asked instead.
    EXPECT_EQ(storage.GetSeasonEpisodesCount(7), 10);
    EXPECT_TRUE(Logged("Season number is not correct"));
}

TEST_F(NewStorageTest, PassedEpisodesReadThroughMixedLineEndsDropEmptiesAndRepeats) {
    NewStorage storage = Fresh();
    SeasonData& season = *storage.seasons.Find("s1");
    // The text breaks at carriage returns and line feeds in any mix; the empty pieces between them
    // drop out, as does the second 2, which leaves 1, 2, 3.
    season.episodesPassed.SetValue("1\r\n2\r\r\n2\n3");
    EXPECT_EQ(season.EpisodesPassed(), (std::vector<int>{1, 2, 3}));

    season.episodesPassed.SetValue("1\n2");
    // Reset clears the change mark and leaves the text, so a mark seen later comes from
    // AddEpisodePassed.
    season.episodesPassed.Reset();
    storage.AddEpisodePassed(3, "s1");
    EXPECT_EQ(season.episodesPassed.Value(), "1\n2\n3");
    season.episodesPassed.Reset();
    storage.AddEpisodePassed(3, "s1");
    EXPECT_EQ(season.episodesPassed.Value(), "1\n2\n3");
    EXPECT_TRUE(season.episodesPassed.IsChanged()) << "the text is written even when unchanged";
    EXPECT_EQ(observer.updates, 0) << "recording a passed episode does not upload";
}

TEST_F(NewStorageTest, ReplayingFromAnEpisodeForgetsLaterEpisodesAndResetsThePosition) {
    NewStorage storage = Fresh();
    SeasonData& season = *storage.seasons.Find("s3");
    season.episodesPassed.SetValue("1\n2\n3");
    season.current_episode.SetValue("episode 4");
    season.current_build.SetValue("Party");
    // The position is filled with values other than the reset ones, so that the checks below can
    // tell a reset from a field left alone.
    for (DataValue<NullableString>* text :
         {&season.current_node, &season.globalscreen, &season.inactive_buttons, &season.music,
          &season.bg, &season.bg_direction}) {
        text->SetValue("something");
    }
    season.isEpisodeStarted.SetValue(true);

    // Episode 2 itself is forgotten along with 3, since it is to be played again: 1, 2, 3 becomes
    // 1, and the position moves from episode 4 to episode 2.
    storage.RemoveEpisodesPassed(2, "s0");

    EXPECT_EQ(season.EpisodesPassed(), (std::vector<int>{1}));
    EXPECT_EQ(season.current_episode.Value(), "episode 2");
    EXPECT_EQ(season.current_build.Value(), "Start");
    for (const DataValue<NullableString>* text :
         {&season.current_node, &season.globalscreen, &season.inactive_buttons, &season.music,
          &season.bg, &season.bg_direction}) {
        EXPECT_EQ(text->Value(), "");
    }
    EXPECT_FALSE(season.isEpisodeStarted.Value());
    EXPECT_EQ(observer.updates, 1) << "the replay is uploaded once";
}

TEST_F(NewStorageTest, EachStoreTransactionIsCreditedOnceAndEmptyIdsAreNotRecorded) {
    NewStorage storage = Fresh();
    EXPECT_TRUE(storage.TryRegisterIapTransaction("t-1"));
    EXPECT_FALSE(storage.TryRegisterIapTransaction("t-1"));
    EXPECT_TRUE(storage.TryRegisterIapTransaction("t-2"));
    // An empty id is let through both times and leaves no entry, so the count below is 2, for t-1
    // and t-2.
    EXPECT_TRUE(storage.TryRegisterIapTransaction(""));
    EXPECT_TRUE(storage.TryRegisterIapTransaction(""));
    EXPECT_EQ(storage.iapTransactions.Count(), 2u);
}

TEST_F(NewStorageTest, DressPurchasesAreKeptOncePerSeasonAndUploaded) {
    NewStorage storage = Fresh();
    storage.AddDressPurchase("red dress", "s0");
    // s0 resolved to s3 above, so this is the same dress in the same season: no second entry and
    // no second update.
    storage.AddDressPurchase("red dress", "s3");
    EXPECT_EQ(storage.seasons.Find("s3")->dressPurchases.Count(), 1u);
    EXPECT_EQ(observer.updates, 1) << "a dress already owned is not uploaded again";
    EXPECT_TRUE(storage.CheckForDressPurchase("red dress", "s0"));
    EXPECT_FALSE(storage.CheckForDressPurchase("Red dress", "s3")) << "names are case-sensitive";
    EXPECT_FALSE(storage.CheckForDressPurchase("red dress", "s1"));
}

TEST_F(NewStorageTest, AchievementsAndApologiesAreLookedUpExactly) {
    NewStorage storage = Fresh();
    storage.AddAchievmentId("first_kiss", "s0");
    storage.AddAchievmentId("first_kiss", "s0");
    EXPECT_EQ(storage.seasons.Find("s3")->achievmentArray.Count(), 2u) << "no duplicate test";
    EXPECT_TRUE(storage.CheckAvaibleAchievment("first_kiss", 3));
    EXPECT_FALSE(storage.CheckAvaibleAchievment("first_kiss", 2));
    storage.sorryArray.Add("sorry-7");
    EXPECT_TRUE(storage.CheckForSorryArray("sorry-7"));
    EXPECT_FALSE(storage.CheckForSorryArray("sorry-8"));
}

TEST_F(NewStorageTest, OutfitsOfTheCurrentSeasonDefaultToCasual) {
    NewStorage storage = Fresh();
    // Casual is the answer both for an outfit type without an entry and for a null
    // currentOutfitType.
    EXPECT_EQ(storage.GetOutfit("Party"), "Casual");
    EXPECT_EQ(storage.GetCurrentOutfitType(), "Casual");
    storage.AddOutfit("Party", "gold dress");
    EXPECT_EQ(storage.GetOutfit("Party"), "gold dress");
    EXPECT_TRUE(storage.seasons.Find("s3")->outfits.Find("Party")->IsChanged());
    storage.seasons.Find("s3")->currentOutfitType.SetValue("Party");
    EXPECT_EQ(storage.GetCurrentOutfitType(), "Party");
}

TEST_F(NewStorageTest, InactiveButtonsEndWithALineFeedAndSplitKeepingEmptyPieces) {
    NewStorage storage = Fresh();
    EXPECT_TRUE(storage.InactiveButtonsGlobalScreen().empty());
    storage.AddInactiveButton("a");
    storage.AddInactiveButton("b");
    // AddInactiveButton writes a line feed after the name, so splitting the text gives a third,
    // empty piece after a and b.
    EXPECT_EQ(storage.seasons.Find("s3")->inactive_buttons.Value(), "a\nb\n");
    EXPECT_EQ(storage.InactiveButtonsGlobalScreen(), (std::vector<std::string>{"a", "b", ""}));

    // An empty global screen gives one empty piece, unlike the empty button list at the start,
    // which gives none.
    EXPECT_EQ(storage.GlobalScreenConfigLoad(), (std::vector<std::string>{""}));
    storage.SetGlobalscreen("x\n\ny");
    EXPECT_EQ(storage.GlobalScreenConfigLoad(), (std::vector<std::string>{"x", "", "y"}));
}

TEST_F(NewStorageTest, OperationsOnASeasonTheStorageDoesNotHoldAreLoggedAndIgnored) {
    NewStorage storage = Fresh();
    // s9 has no entry among the seasons, so calls that use the current season, by s0 or without a
    // key, find nothing to change.
    storage.current_season.SetValue("s9");
    storage.AddEpisodePassed(1, "s0");
    storage.AddOutfit("Party", "gold dress");
    storage.SetCurrentEpisodeNumber("s9", 2);
    EXPECT_EQ(storage.GetOutfit("Party"), "Casual");
    EXPECT_EQ(observer.updates, 0);
    EXPECT_TRUE(Logged("There is no season s9"));
}

}  // namespace
