// Reading the backend's response into a new storage: what the tracked reader accepts, the
// completion of older documents, the change marks a read leaves, the date-time rewrite, and
// failures that keep the old storage.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "core/base/Dbg.h"
#include "data/NewStorage.h"
#include "data/PlayerInfoFixture.h"

namespace {

// Feeds JSON text through PlayerInfo::LoadFromJSON and compares the storage it produces, or the
// error it returns, with literal expectations. Most tests go through the fixture's Load, which
// wraps the text in a data member, expects success and returns a reference into the storage that
// PlayerInfo holds. A later successful Load puts a new storage in its place, so references from an
// earlier one must not be read afterwards. The expected repairs follow from the SetUp
// configuration of 10, 20, 30 and 40 episodes for s1 to s4. Tests of change marks read
// SaveToJSON(false), the changed fields alone.
class LoadDocumentTest : public PlayerInfoFixture {};

TEST_F(LoadDocumentTest, OlderDocumentIsCompletedAsTheCurrentGameNeedsIt) {
    NewStorage& storage = Load(ReadFixture("older_document.json"));
    EXPECT_EQ(storage.current_season.Value(), "s3") << "no member: the creation default stays";
    EXPECT_EQ(storage.gem_per_video_new.Value(), 1);
    ASSERT_EQ(storage.bonusDateTimes.Count(), 7u);
    for (const NullableString& day : storage.bonusDateTimes) {
        EXPECT_EQ(day, "");
    }
    EXPECT_EQ(storage.bonusAvable.Count(), 7u);
    EXPECT_EQ(storage.bonusEnabled.Count(), 7u);
    EXPECT_TRUE(storage.TryRegisterIapTransaction("t-1")) << "a missing registry starts empty";
    EXPECT_EQ(storage.tickets_respawn.Value(), "2024-05-01T10:00:00Z");

    const SeasonData& s1 = *storage.seasons.Find("s1");
    EXPECT_EQ(s1.current_build.Value(), "Start");
    EXPECT_EQ(s1.current_episode.Value(), "episode 8") << "within season 1's ten episodes";
    EXPECT_EQ(s1.EpisodesPassed(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(s1.currentOutfitType.Value(), "Casual");
    EXPECT_TRUE(s1.episodes.At("episode 8").markers.At("met_jade").Value());
    EXPECT_EQ(s1.episodes.At("episode 8").relationships.At("jade").Value(), 4.0f);

    const SeasonData& s2 = *storage.seasons.Find("s2");
    EXPECT_EQ(s2.current_episode.Value(), "episode 20") << "lowered to season 2's count";
    EXPECT_EQ(s2.music.Value(), "line one\nline two");
    EXPECT_EQ(storage.seasons.Keys(), (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
}

struct MigrationCase {
    const char* name;
    const char* document;
    std::function<void(const NewStorage&)> check;
};

TEST_F(LoadDocumentTest, CompletionRepairsEachFieldOnItsOwnRule) {
    const auto episodeOf = [](const NewStorage& s, const char* season) {
        return s.seasons.Find(season)->current_episode.Value().value_or("<null>");
    };
    // A null or empty current_season becomes s1, while a missing one keeps the creation default
    // s3. gem_per_video_new is brought into the range 0 to 1, so 3 gives 1 and -2 gives 0. A
    // reward list survives with exactly seven entries; one with eight is replaced by seven new
    // ones, not cut to its first seven. In s3, with 30 episodes, episode 31 is lowered to episode
    // 30; a null or unreadable episode becomes episode 1.
    const MigrationCase cases[] = {
        {"current_season null", R"({"current_season": null})",
         [](auto& s) { EXPECT_EQ(s.current_season.Value(), "s1"); }},
        {"current_season empty", R"({"current_season": ""})",
         [](auto& s) { EXPECT_EQ(s.current_season.Value(), "s1"); }},
        {"current_season kept", R"({"current_season": "s4"})",
         [](auto& s) { EXPECT_EQ(s.current_season.Value(), "s4"); }},
        {"gem_per_video_new 3", R"({"gem_per_video_new": 3})",
         [](auto& s) { EXPECT_EQ(s.gem_per_video_new.Value(), 1); }},
        {"gem_per_video_new -2", R"({"gem_per_video_new": -2})",
         [](auto& s) { EXPECT_EQ(s.gem_per_video_new.Value(), 0); }},
        {"seven days kept", R"({"bonusAvable": ["1","2","3","4","5","6","7"]})",
         [](auto& s) { EXPECT_EQ(s.bonusAvable.At(6), "7"); }},
        {"eight days replaced", R"({"bonusEnabled": ["1","2","3","4","5","6","7","8"]})",
         [](auto& s) {
             // Inside a lambda a fatal assertion returns from the lambda alone, so the remaining
             // cases still run; here it keeps At(0) from being read on a list of the wrong length.
             ASSERT_EQ(s.bonusEnabled.Count(), 7u);
             EXPECT_EQ(s.bonusEnabled.At(0), "");
         }},
        {"episode beyond the count", R"({"seasons": {"s3": {"current_episode": "episode 31"}}})",
         [&](auto& s) { EXPECT_EQ(episodeOf(s, "s3"), "episode 30"); }},
        {"episode at the count", R"({"seasons": {"s3": {"current_episode": "episode 30"}}})",
         [&](auto& s) { EXPECT_EQ(episodeOf(s, "s3"), "episode 30"); }},
        {"episode unreadable", R"({"seasons": {"s1": {"current_episode": "episode x"}}})",
         [&](auto& s) { EXPECT_EQ(episodeOf(s, "s1"), "episode 1"); }},
        {"episode null", R"({"seasons": {"s1": {"current_episode": null}}})",
         [&](auto& s) { EXPECT_EQ(episodeOf(s, "s1"), "episode 1"); }},
        {"outfit type kept", R"({"seasons": {"s1": {"currentOutfitType": "Party"}}})",
         [](auto& s) { EXPECT_EQ(s.seasons.Find("s1")->currentOutfitType.Value(), "Party"); }},
        {"unknown season kept", R"({"seasons": {"s7": {"Name": "x"}}})",
         [](auto& s) {
             // The document names just s7, yet the configured seasons are there too and come
             // first.
             EXPECT_EQ(s.seasons.Keys(), (std::vector<std::string>{"s1", "s2", "s3", "s4", "s7"}));
         }},
        {"null collections read as missing",
         R"({"sorryArray": null, "seasons": {"s1": {"episodes": null, "outfits": null}}})",
         [](auto& s) {
             EXPECT_EQ(s.sorryArray.Count(), 0u);
             EXPECT_EQ(s.seasons.Find("s1")->episodes.Count(), 0u);
         }},
    };
    for (const MigrationCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.check(Load(testCase.document));
    }
}

TEST_F(LoadDocumentTest, AnUnreadableEpisodeIsResetWithARedLogLine) {
    Load(R"({"seasons": {"s2": {"current_episode": "episode x"}}})");
    const std::string expected = Dbg::Colored(
        "[CheckForStorageFields] :: CompleteSeason :: s2: current_episode \"episode x\" is "
        "unreadable; it becomes \"episode 1\"",
        Dbg::Red);
    EXPECT_TRUE(Logged(expected)) << (logLines.empty() ? "no log line" : logLines.back());
}

TEST_F(LoadDocumentTest, WithoutRemoteEpisodeCountsNoEpisodeIsLowered) {
    // The source has to be emptied before Load, because the completion asks for the count while
    // loading. With the fixture's source, s2 has 20 episodes and episode 25 would become episode
    // 20.
    info().SetEpisodesCountSource({});
    NewStorage& storage = Load(R"({"seasons": {"s2": {"current_episode": "episode 25"}}})");
    EXPECT_EQ(storage.seasons.Find("s2")->current_episode.Value(), "episode 25");
}

TEST_F(LoadDocumentTest, DateTimeTextsOfSingleValuesAreRewrittenToTheTimerForm) {
    // A fraction is dropped and a missing Z is added. An offset is dropped too, without moving the
    // hour: 10:00:00.5+03:00 gives 10:00:00Z, not 07:00:00Z. Texts that are not one valid
    // date-time with a T come through unchanged: two lines, 30 February, a space as separator, a
    // plain name.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-05-01T10:00:00.123Z", "2024-05-01T10:00:00Z"},
        {"2024-05-01T10:00:00", "2024-05-01T10:00:00Z"},
        {"2024-05-01T10:00:00.5+03:00", "2024-05-01T10:00:00Z"},
        {"2024-05-01T10:00:00Z\n2024-05-02T10:00:00.5Z",
         "2024-05-01T10:00:00Z\n2024-05-02T10:00:00.5Z"},
        {"2024-02-30T10:00:00Z", "2024-02-30T10:00:00Z"},
        {"2024-05-01 10:00:00", "2024-05-01 10:00:00"},
        {"_quorvin_setup_timer", "_quorvin_setup_timer"},
    };
    for (const auto& [stored, loaded] : cases) {
        // dump adds the quotes and escapes the line feed of the two-line case; a raw line feed
        // inside a JSON string would make the document invalid.
        const std::string quoted = nlohmann::json(stored).dump();
        NewStorage& storage = Load(R"({"gem_per_ad_respawn_new": )" + quoted + "}");
        EXPECT_EQ(storage.gem_per_ad_respawn_new.Value(), loaded) << stored;
    }
}

TEST_F(LoadDocumentTest, AKeyRepeatedInAnObjectReplacesTheEarlierValueWhereItStands) {
    // The second episode 1 replaces the first as a whole, so its markers are c and d with nothing
    // merged from a and b, but it keeps the first position, ahead of episode 2.
    NewStorage& storage = Load(R"({"diamonds": 1, "diamonds": 2, "seasons": {"s1": {"episodes": {
        "episode 1": {"markers": {"a": true, "b": true, "a": false}},
        "episode 2": {},
        "episode 1": {"markers": {"c": true, "d": false}}}}}})");
    EXPECT_EQ(storage.diamonds.Value(), 2);
    const auto& episodes = storage.seasons.Find("s1")->episodes;
    EXPECT_EQ(episodes.Keys(), (std::vector<std::string>{"episode 1", "episode 2"}));
    EXPECT_EQ(episodes.At("episode 1").markers.Keys(), (std::vector<std::string>{"c", "d"}));

    // The repeated marker needs its own document, since above the whole episode holding it is
    // replaced. Here a takes the later value false and stays ahead of b.
    NewStorage& flags = Load(R"({"seasons": {"s1": {"episodes": {"episode 1": {"markers":
        {"a": true, "b": true, "a": false}}}}}})");
    const auto& markers = flags.seasons.Find("s1")->episodes.At("episode 1").markers;
    EXPECT_EQ(markers.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(markers.At("a").Value());
}

TEST_F(LoadDocumentTest, RepeatedKeysAreFoundInLargeObjectsToo) {
    std::string many;
    for (int i = 0; i < 70; ++i) {
        many += "\"m" + std::to_string(i) + "\": true, ";
    }
    // The generated entries m0 to m69 each end in a comma, so the two repeats can follow directly.
    // They replace existing values, which leaves the count at 70; m69 shows that an unrepeated
    // entry keeps its value.
    NewStorage& storage = Load(R"({"seasons": {"s1": {"episodes": {"episode 1": {"markers": {)" +
                               many + R"("m3": false, "m66": false}}}}}})");
    const auto& markers = storage.seasons.Find("s1")->episodes.At("episode 1").markers;
    EXPECT_EQ(markers.Count(), 70u);
    EXPECT_FALSE(markers.At("m3").Value());
    EXPECT_FALSE(markers.At("m66").Value());
    EXPECT_TRUE(markers.At("m69").Value());
}

TEST_F(LoadDocumentTest, ListEntriesAreTakenAsTheyAre) {
    // The list has exactly seven entries because the completion would replace any other length.
    // The fraction that is dropped from a single value stays here, and null stays null instead of
    // becoming an empty text.
    NewStorage& storage =
        Load(R"({"bonusDateTimes": ["2024-05-01T10:00:00.5Z", "", "", "", "", "", null]})");
    EXPECT_EQ(storage.bonusDateTimes.At(0), "2024-05-01T10:00:00.5Z");
    EXPECT_FALSE(storage.bonusDateTimes.At(6).has_value());
}

struct CleanLoadCase {
    const char* name;
    std::function<void(nlohmann::json&)> edit;  // of a complete document
    const char* changes;                        // the changed-fields document after the load
};

// The server's document is what the server holds: uploading it back would only resend it. What
// the completion repairs is not on the server yet, so that alone is marked.
TEST_F(LoadDocumentTest, ADocumentReadIsCleanButForWhatTheCompletionRepaired) {
    // A completed storage saved in full supplies the members, so a mark found later comes from the
    // edit of the case and not from a member the document lacked.
    Load("{}");
    const nlohmann::json complete = nlohmann::json::parse(info().SaveToJSON(true));
    // The return type is spelled out because a deduced one would be a copy, and the edits would be
    // lost.
    const auto season = [](nlohmann::json& d, const char* key) -> nlohmann::json& {
        return d["seasons"][key];
    };
    const CleanLoadCase cases[] = {
        {"as the server keeps it", [](auto&) {}, "{}"},
        {"values of every kind",
         [&](auto& d) {
             d["diamonds"] = 5;
             d["sorryArray"] = {"a"};
             season(d, "s1")["episodes"] = {
                 {"episode 1", {{"markers", {{"f", true}}}, {"relationships", {{"jade", 2}}}}}};
         },
         "{}"},
        {"gem_per_video_new 0 kept", [](auto& d) { d["gem_per_video_new"] = 0; }, "{}"},
        {"gem_per_video_new 3", [](auto& d) { d["gem_per_video_new"] = 3; },
         R"({"gem_per_video_new": 1})"},
        {"current_season empty", [](auto& d) { d["current_season"] = ""; },
         R"({"current_season": "s1"})"},
        {"five reward days",
         [](auto& d) {
             // A repaired list is marked as a whole: the changes carry all seven entries, not just
             // the two that were lacking.
             d["bonusDateTimes"] = {"", "", "", "", ""};
         },
         R"({"bonusDateTimes": ["", "", "", "", "", "", ""]})"},
        {"episode beyond the count",
         [&](auto& d) { season(d, "s2")["current_episode"] = "episode 25"; },
         R"({"seasons.s2.current_episode": "episode 20"})"},
        {"build empty", [&](auto& d) { season(d, "s3")["current_build"] = ""; },
         R"({"seasons.s3.current_build": "Start"})"},
        {"outfit type kept", [&](auto& d) { season(d, "s1")["currentOutfitType"] = "Party"; },
         "{}"},
        {"outfit type null", [&](auto& d) { season(d, "s1")["currentOutfitType"] = nullptr; },
         R"({"seasons.s1.currentOutfitType": "Casual"})"},
    };
    for (const CleanLoadCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        nlohmann::json document = complete;
        testCase.edit(document);
        Load(document.dump());
        EXPECT_EQ(nlohmann::json::parse(info().SaveToJSON(false)),
                  nlohmann::json::parse(testCase.changes));
    }
}

TEST_F(LoadDocumentTest, AFailedLoadReportsWhatWasWrongAndKeepsTheStorage) {
    NewStorage& before = Load(R"({"diamonds": 77})");
    // The full save clears the change marks, so that the empty change document at the end can show
    // that the failed loads marked nothing.
    info().SaveToJSON(true);
    // These are whole responses, since the first five cases test the wrapper itself. 1099511627776
    // is 2 to the 40th and does not fit 32 bits; 1e300 fits a double but not a float, whose
    // largest value is about 3.4e38. The long marker path shows that the error names each level
    // down to the bad value.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"data\": {\"diamonds\": 1", "not valid JSON"},
        {"[1, 2]", "response object"},
        {"{}", "no data member"},
        {"{\"data\": null}", "data is null"},
        {"{\"data\": [1]}", "storage object"},
        {"{\"data\": {\"diamonds\": \"abc\"}}", "diamonds"},
        {"{\"data\": {\"diamonds\": 1099511627776}}", "32-bit"},
        {"{\"data\": {\"tickets\": null}}", "tickets"},
        {"{\"data\": {\"tattoos_x\": 1, \"sorryArray\": 5}}", "sorryArray"},
        {"{\"data\": {\"Purchases\": [null]}}", "Purchases"},
        {"{\"data\": {\"seasons\": {\"s1\": 5}}}", "s1"},
        {"{\"data\": {\"seasons\": {\"s2\": {\"episodes\": {\"episode 1\": "
         "{\"markers\": {\"f\": null}}}}}}}",
         "data: seasons: s2: episodes: episode 1: markers: f"},
        {"{\"data\": {\"seasons\": {\"s1\": {\"episodes\": {\"e\": {\"relationships\": "
         "{\"jade\": 1e300}}}}}}}",
         "float range"},
        {"{\"data\": {\"id\": [\"x\"]}}", "id"},
    };
    for (const auto& [json, expected] : cases) {
        DataResult result = info().LoadFromJSON(json);
        EXPECT_FALSE(result.Ok()) << json;
        EXPECT_NE(result.Error().find(expected), std::string::npos)
            << json << " gave: " << result.Error();
        EXPECT_EQ(info().Storage.get(), &before) << json;
        EXPECT_EQ(info().Storage->diamonds.Value(), 77);
    }
    EXPECT_EQ(info().SaveToJSON(false), "{}") << "the kept storage was not touched";
}

TEST_F(LoadDocumentTest, ALoadReplacesTheStorageAndKeepsTheObservers) {
    RecordingObserver observer;
    info().Attach(&observer);
    Load(R"({"diamonds": 1})");
    NewStorage* first = info().Storage.get();
    Load(R"({"tickets": 4})");
    EXPECT_NE(info().Storage.get(), first);
    EXPECT_EQ(info().Storage->diamonds.Value(), 0) << "nothing carries over from the old one";
    // One update after this call shows two things: the observer survived both loads, and the loads
    // themselves did not notify it.
    info().Notify();
    EXPECT_EQ(observer.updates, 1);
    EXPECT_TRUE(Logged("[PlayerInfo] :: LoadFromJson :: Player was created\nId is "));
}

TEST_F(LoadDocumentTest, AWholeDocumentReadsBackToTheSameDocument) {
    // The fixture text cannot be the reference, because the first load completes it. The
    // comparison starts from the completed save and is made on the text, so member order counts as
    // well.
    Load(ReadFixture("older_document.json"));
    const std::string first = info().SaveToJSON(true);
    Load(first);
    EXPECT_EQ(info().SaveToJSON(true), first);
}

}  // namespace
