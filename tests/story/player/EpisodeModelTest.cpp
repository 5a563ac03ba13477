// The episode model over the season record and the loaded bundles: which property writes save,
// the build and markers LoadBuild picks for a season and episode, where it resumes, how stored
// markers are opened, art and sound by name, purchases and passed episodes.
#include <gtest/gtest.h>

#include <functional>

#include "story/appearance/HeroineBundles.h"
#include "story/graph/DialogueGraph.h"
#include "story/loading/ContentText.h"
#include "story/player/EpisodeModel.h"

namespace Model::Scenes {
namespace {

using Content::AssetKind;
using Customisation::Testing::FixtureAsset;

// A fixture that cannot be read yields an empty string instead of failing here, so a misspelt file
// name shows up later, when the asset is loaded or used.
std::string EpisodeFixture(const std::string& file) {
    return Dialogue::ContentText::ReadFile(std::filesystem::path(ENCORE_TEST_FIXTURES) / "episode" /
                                           file)
        .value_or("");
}

// A RIFF/WAVE file of `seconds` of 8-bit mono sound at 8 kHz.
std::string Wav(int seconds) {
    // Writes the lowest byte first, as RIFF requires: 8000 is 0x1F40 and becomes the bytes 40 1F
    // 00 00.
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    // One byte per sample at 8000 samples a second, so 2 seconds make 16000 bytes. The count is
    // even for any whole number of seconds, so the data chunk needs no padding byte.
    const uint32_t data = 8000u * static_cast<uint32_t>(seconds);
    // The lengths are passed explicitly because the literals contain zero bytes, at which a plain
    // conversion to std::string would stop. The fields are PCM, one channel, the sample rate, the
    // byte rate, one byte per frame and 8 bits per sample, 16 bytes in total.
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
                      std::string("\x01\x00\x08\x00", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples. Unsigned 8-bit sound rests at 0x80,
    // so the clip is silent.
    return "RIFF" + le32(36 + data) + "WAVE" + "fmt " + le32(16) + fmt + "data" + le32(data) +
           std::string(data, '\x80');
}

// The base world provides the bundles, the season record and the save counter. The usual order in
// a test is LoadEpisode, At, any changes to the record, and then the model call, because At clears
// the saved build and node.
class EpisodeModelTest : public Customisation::Testing::HeroineWorld {
protected:
    // The season's characters and markers, and episode `episode`'s bundle holding Start.json;
    // `decoy` names a bundle that holds another build under the same name.
    void LoadEpisode(int season, const std::string& episodeBundle, const std::string& decoy = {}) {
        // The season number appears both in the bundle's name and in the name of the markers asset
        // inside it, so the two must change together.
        Load("characters_s" + std::to_string(season),
             {{"characters/kai.json", AssetKind::CharacterInfo, EpisodeFixture("kai.json")},
              {"characters/player.json", AssetKind::CharacterInfo, EpisodeFixture("player.json")},
              {"markers/Markers_s" + std::to_string(season) + ".asset", AssetKind::Markers,
               EpisodeFixture("Markers.asset")}});
        Load(episodeBundle,
             {{"builds/Start.json", AssetKind::StoryBuild, EpisodeFixture("Start.json")},
              {"items/Item_Necklace.png"}});
        // The decoy has the same asset path with different content, so a lookup that picks the
        // wrong bundle succeeds but ends on a different start node.
        if (!decoy.empty()) {
            Load(decoy, {{"builds/Start.json", AssetKind::StoryBuild,
                          EpisodeFixture("OtherSeasonStart.json")}});
        }
    }
    // The season is chosen first, so that the writes after it go to that season's record. Build
    // and node are emptied to make LoadBuild begin at the start, and the counter is zeroed last so
    // that a test counts only the saves that come after.
    void At(int season, int episode) {
        Storage().SetCurrentSeasonNumber(season);
        Season().current_episode.SetValue("episode " + std::to_string(episode));
        Season().current_build.SetValue(std::nullopt);
        Season().current_node.SetValue(std::nullopt);
        saveCounter.saves = 0;
    }
    // Stores one relationship and one flag together, because the two are carried over to the next
    // episode by different rules.
    void Store(const std::string& episodeKey, float kai, bool metKai) {
        EpisodeData entry;
        entry.relationships.Set("kai", DataValue<float>(kai));
        entry.markers.Set("met_kai", DataValue<bool>(metKai));
        Season().episodes.Set(episodeKey, std::move(entry));
    }

    // A member of the derived fixture, so it is built after the world it reads from and destroyed
    // before it.
    EpisodeModel model;
};

TEST_F(EpisodeModelTest, OnlyTheEpisodeNumberSaves) {
    // Each row writes through the model and reads the season record directly, so a setter that
    // kept the value only in the model would fail.
    struct Case {
        const char* property;
        std::function<void(EpisodeModel&)> write;
        std::function<std::string(SeasonData&)> stored;
        const char* expected;
        bool saves;
    };
    auto text = [](DataValue<NullableString> SeasonData::*field) {
        return [field](SeasonData& season) { return (season.*field).Value().value_or("<none>"); };
    };
    // Flags are read as "1" or "0" so that they share the text comparison with the other rows.
    auto flag = [](DataValue<bool> SeasonData::*field) {
        return [field](SeasonData& season) {
            return std::string((season.*field).Value() ? "1" : "0");
        };
    };
    const Case cases[] = {
        {"CurrentEpisodeInt", [](EpisodeModel& m) { m.SetCurrentEpisodeInt(7); },
         text(&SeasonData::current_episode), "episode 7", true},
        {"CurrentBuild", [](EpisodeModel& m) { m.SetCurrentBuild("Date"); },
         text(&SeasonData::current_build), "Date", false},
        {"CurrentNode", [](EpisodeModel& m) { m.SetCurrentNode("n-5"); },
         text(&SeasonData::current_node), "n-5", false},
        {"BackgroundImage", [](EpisodeModel& m) { m.SetBackgroundImage("Beach_Day"); },
         text(&SeasonData::bg), "Beach_Day", false},
        {"BackgroundDirection", [](EpisodeModel& m) { m.SetBackgroundDirection("SlideLeft"); },
         text(&SeasonData::bg_direction), "SlideLeft", false},
        {"Music", [](EpisodeModel& m) { m.SetMusic("Theme_Calm"); }, text(&SeasonData::music),
         "Theme_Calm", false},
        {"CurrentOutfitType", [](EpisodeModel& m) { m.SetCurrentOutfitType("Party"); },
         text(&SeasonData::currentOutfitType), "Party", false},
        {"IsEpisodeStarted", [](EpisodeModel& m) { m.SetIsEpisodeStarted(true); },
         flag(&SeasonData::isEpisodeStarted), "1", false},
        {"IsCompletedSeason", [](EpisodeModel& m) { m.SetIsCompletedSeason(true); },
         flag(&SeasonData::isCompleted), "1", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.property);
        // The rows share one model and one record, so the count has to start again for each.
        saveCounter.saves = 0;
        test.write(model);
        EXPECT_EQ(test.stored(Season()), test.expected);
        EXPECT_EQ(saveCounter.saves, test.saves ? 1 : 0);
    }
}

TEST_F(EpisodeModelTest, EmptyPositionReadsAsTheStartOfEpisodeOneAndWritesTheStartBuild) {
    Season().current_episode.SetValue(std::nullopt);
    Season().current_build.SetValue(std::string());
    Season().current_node.SetValue(std::string());
    // Comes after the writes above and before the reads below, so the change seen at the end stems
    // from reading CurrentBuild, which stores "Start" when it finds the field empty.
    Season().current_build.Reset();

    EXPECT_EQ(model.CurrentEpisodeInt(), 1);
    EXPECT_EQ(model.CurrentEpisode(), "episode 1");
    // An empty node id reads as no node at all, which differs from the build: that one gets a
    // default name.
    EXPECT_EQ(model.CurrentNode(), std::nullopt);
    EXPECT_EQ(model.CurrentBuild(), "Start");
    EXPECT_EQ(Text(Season().current_build), "Start");
    EXPECT_TRUE(Season().current_build.IsChanged());
    EXPECT_EQ(model.Dress(), "Casual");
}

TEST_F(EpisodeModelTest, LoadBuildTakesTheEpisodeBundleOfTheSeasonAndStartsItsStartBuild) {
    struct Case {
        int season;
        const char* bundle;
        const char* decoy;
    };
    // The first season's episode bundles have no suffix, while season 3 uses "_s3". Each row's
    // decoy is named by the other scheme, so using one scheme for both seasons would fail in one
    // of the rows.
    const Case cases[] = {
        {1, "episode 4", "episode 4_s1"},
        {3, "episode 4_s3", "episode 4"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.bundle);
        // Leaves only this row's bundles loaded, so that nothing from the row before can satisfy a
        // lookup.
        GameCore::bundles().Bundles.clear();
        LoadEpisode(test.season, test.bundle, test.decoy);
        At(test.season, 4);

        const DataResult result = model.LoadBuild();
        ASSERT_TRUE(result.Ok()) << result.Error();
        ASSERT_NE(model.Build, nullptr);
        EXPECT_EQ(model.Build->Name(), "Start");
        ASSERT_NE(model.Build->State(), nullptr);
        EXPECT_EQ(model.Build->State()->id, "ep4-start-001");
        // At left the build empty, so this value was written by LoadBuild.
        EXPECT_EQ(Text(Season().current_build), "Start");
        ASSERT_NE(model.MarkersObj, nullptr);
        EXPECT_EQ(model.MarkersObj->FloatList, std::vector<std::string>{"kai"});
    }
}

TEST_F(EpisodeModelTest, LoadBuildResumesAtTheSavedNodeOrAtTheStartWhenTheBuildLostIt) {
    LoadEpisode(3, "episode 4_s3");
    struct Case {
        const char* saved;
        const char* resumed;
    };
    // A saved id that the build no longer holds is not an error: LoadBuild still succeeds and goes
    // back to the first node.
    const Case cases[] = {
        {"ep4-start-002", "ep4-start-002"},  // an item is a resume point like any node
        {"ep4-start-003", "ep4-start-003"},
        {"removed-node", "ep4-start-001"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.saved);
        At(3, 4);
        Season().current_node.SetValue(std::string(test.saved));
        ASSERT_TRUE(model.LoadBuild().Ok());
        EXPECT_EQ(model.Build->State()->id, test.resumed);
    }
    // Confirms that the first row really covers an item. The model still holds the build from the
    // last row.
    EXPECT_EQ(model.Build->FindNode("ep4-start-002")->TypeName(), "ItemNode");
}

TEST_F(EpisodeModelTest, LoadBuildFailsNamingWhatIsMissing) {
    struct Case {
        const char* label;
        std::function<void()> damage;
        const char* named;
    };
    // Each row breaks one thing in a setup that otherwise loads. For "build", the bundle stays
    // whole and the record asks for "Date", which it lacks; for "markers", the characters bundle
    // is loaded again under its name without the markers asset.
    const Case cases[] = {
        {"episode bundle", [] { GameCore::bundles().Bundles.erase("episode 4_s3"); },
         "episode 4_s3"},
        {"characters bundle", [] { GameCore::bundles().Bundles.erase("characters_s3"); },
         "characters_s3"},
        {"build", [this] { Season().current_build.SetValue(std::string("Date")); }, "Date"},
        {"markers",
         [this] {
             Load("characters_s3",
                  {{"characters/kai.json", AssetKind::CharacterInfo, EpisodeFixture("kai.json")},
                   {"characters/player.json", AssetKind::CharacterInfo,
                    EpisodeFixture("player.json")}});
         },
         "Markers_s3.asset"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        GameCore::bundles().Bundles.clear();
        LoadEpisode(3, "episode 4_s3");
        At(3, 4);
        // Has to come after At, which would otherwise clear the build name that one of the rows
        // sets.
        test.damage();
        const DataResult result = model.LoadBuild();
        EXPECT_FALSE(result.Ok());
        // The message must name the missing bundle, build or asset, so that the cause can be told
        // from the error alone.
        EXPECT_NE(result.Error().find(test.named), std::string::npos) << result.Error();
        // A failed load leaves neither half behind, even where the other half could have been
        // found.
        EXPECT_EQ(model.Build, nullptr);
        EXPECT_EQ(model.MarkersObj, nullptr);
    }
}

TEST_F(EpisodeModelTest, OpeningTheMarkersMergesStoredOnesAndCarriesThePreviousEpisodeOver) {
    LoadEpisode(3, "episode 4_s3");
    struct Case {
        const char* label;
        const char* storedUnder;  // nullptr: nothing stored
        // The value expected in the opened markers: the stored 2 in the first two rows, and 0 when
        // no entry has one.
        float kai;
        bool carriedOver;
        int saves;
    };
    // Only the second row saves. Episode 4 has no entry there, so the relationship from "episode
    // 3" is copied into a new one, and that copy has to be written. Reading an entry that exists,
    // or finding none, changes nothing.
    const Case cases[] = {
        {"current episode stored", "episode 4", 2.0f, false, 0},
        {"only the previous one", "episode 3", 2.0f, true, 1},
        {"nothing stored", nullptr, 0.0f, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        At(3, 4);
        // Needed between rows: the entry that the second row creates for "episode 4" would
        // otherwise still be there in the third.
        Season().episodes.Clear();
        if (test.storedUnder != nullptr) {
            Store(test.storedUnder, 2.0f, true);
        }
        ASSERT_TRUE(model.LoadBuild().Ok());
        EXPECT_EQ(model.MarkersObj->RelationshipOrZero("kai"), test.kai);
        EXPECT_EQ(saveCounter.saves, test.saves);
        const EpisodeData* current = Season().episodes.Find("episode 4");
        if (!test.carriedOver) {
            // Without a carry-over, the current episode has an entry only if the test stored one;
            // opening must not create an empty one.
            EXPECT_EQ(current != nullptr,
                      test.storedUnder != nullptr && std::string(test.storedUnder) == "episode 4");
            continue;
        }
        ASSERT_NE(current, nullptr);
        ASSERT_NE(current->relationships.Find("kai"), nullptr);
        EXPECT_EQ(current->relationships.Find("kai")->Value(), 2.0f);
        // A flag is stored once, in the episode that first recorded it.
        EXPECT_EQ(current->markers.Find("met_kai"), nullptr);
    }
}

TEST_F(EpisodeModelTest, ArtAndSoundComeFromTheBundleNamedInLowerCaseByExactName) {
    Load("beach_day", {{"backgrounds/Beach_Day.png"}});
    // "smile_old" is there as a near miss: a search by prefix or without regard to case could
    // return something for "smile", where nothing is expected.
    Load("kai", {{"kai/Smile.png"}, {"kai/smile_old.png"}});
    Load("theme_calm", {{"music/Theme_Calm.wav", AssetKind::AudioClip, Wav(2)}});

    // Without a second name the first one serves twice: in lower case it finds the bundle
    // "beach_day", and as written it names the sprite inside.
    ASSERT_NE(model.GetSprite("Beach_Day", std::nullopt), nullptr);
    EXPECT_EQ(model.GetSprite("Beach_Day", std::nullopt)->name, "Beach_Day");
    EXPECT_EQ(model.GetSprite("Beach_Day", std::nullopt)->rgba.size(), 2u * 1u * 4u);
    ASSERT_NE(model.GetSprite("Kai", "Smile"), nullptr);
    EXPECT_EQ(model.GetSprite("Kai", "Smile")->name, "Smile");
    EXPECT_EQ(model.GetSprite("Kai", "smile"), nullptr);
    // No bundle is loaded for Leo, and the answer is null, just as for a sprite missing from a
    // bundle that is loaded.
    EXPECT_EQ(model.GetSprite("Leo", "Smile"), nullptr);
    EXPECT_EQ(model.GetSprite("Kai", "Sad"), nullptr);

    const Engine::AudioClipPtr music = model.GetAudio("Theme_Calm", std::nullopt);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name, "Theme_Calm");
    // 16000 samples at 8000 a second give 2 seconds.
    EXPECT_FLOAT_EQ(music->length, 2.0f);
    // The bundle exists and holds an asset of that name, but it is a picture, so a request for
    // sound finds nothing.
    EXPECT_EQ(model.GetAudio("Beach_Day", std::nullopt), nullptr);
}

TEST_F(EpisodeModelTest, PurchasesAndMarkersSaveWhilePassedEpisodesWaitForTheNextSave) {
    At(3, 5);
    // A purchase is identified by node and number together: the same node with 0 and another node
    // with 1 both count as not bought.
    model.PurchasesAdd("ep4-start-001", 1);
    EXPECT_EQ(saveCounter.saves, 1);
    EXPECT_TRUE(model.PurchasesExists("ep4-start-001", 1));
    EXPECT_FALSE(model.PurchasesExists("ep4-start-001", 0));
    EXPECT_FALSE(model.PurchasesExists("ep4-start-003", 1));

    Dialogue::FlagValues flags;
    flags.Set("met_kai", DataValue<bool>(true));
    Dialogue::RelationshipValues relationships;
    relationships.Set("kai", DataValue<float>(3.0f));
    model.MarkersSet(std::move(flags), std::move(relationships));
    // The counter runs on from the purchase, so 2 means that setting the markers saved exactly
    // once.
    EXPECT_EQ(saveCounter.saves, 2);
    // The values go under the current episode, the 5 chosen by At, and replace nothing in other
    // entries that this test looks at.
    const EpisodeData* entry = Season().episodes.Find("episode 5");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->relationships.Find("kai")->Value(), 3.0f);
    EXPECT_TRUE(entry->markers.Find("met_kai")->Value());

    model.AddEpisodePassed(4);
    EXPECT_EQ(Season().EpisodesPassed(), std::vector<int>{4});
    // Still 2: the passed episode is in the record at once but reaches storage only with a later
    // save.
    EXPECT_EQ(saveCounter.saves, 2);
}

TEST_F(EpisodeModelTest, TheHeroinesAtlasesComeFromTheSeasonsCustomisationBundle) {
    Load("customization_s1", {{"body/Latin.png"}});
    // Both seasons' bundles are loaded with different bodies, so "European" shows which one was
    // used. The dress in the same bundle must stay out of the body atlas, hence its size of 1, and
    // yet be found by its own name.
    Load("customization_s3", {{"body/European.png"}, {"dresses/Casual.png"}});
    ASSERT_EQ(model.BodyAtlas().size(), 1u);
    EXPECT_EQ(model.BodyAtlas()[0]->name, "European");
    ASSERT_NE(model.GetCustomisationSprite("Casual"), nullptr);
}

}  // namespace
}  // namespace Model::Scenes
