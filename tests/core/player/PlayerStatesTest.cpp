// The player's screen states: transitions and the direct State write, what each state loads, and
// what each writes into the season record of the player's document.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "content/PostersLoader.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/player/CharacterBuilderState.h"
#include "core/player/CharacterChangerState.h"
#include "core/player/DressingUpState.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/GlobalScreenState.h"
#include "core/player/MainMenuState.h"
#include "core/player/Player.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"

namespace {

using namespace Model::PlayerStates;

// Shared by the Recording states, so the steps of different states land in one list in the order
// they ran. The fixture's constructor empties it for each test.
std::vector<std::string> g_steps;

class Recording : public PlayerState {
public:
    explicit Recording(std::string n) : name(std::move(n)) {}
    void onEnter() override {
        // The "(owned)" mark shows that _player was already set when onEnter ran, which states
        // that use their player on entering depend on.
        g_steps.push_back("enter " + name + (_player != nullptr ? " (owned)" : ""));
        if (onEnterAction) {
            onEnterAction();
        }
    }
    void onExit() override { g_steps.push_back("exit " + name); }
    std::string name;
    // Runs inside onEnter, after the step is recorded, so a test can start another transition
    // while this state is still being entered.
    std::function<void()> onEnterAction;
};

// Uploads are answered when the test says so.
class FakeUploader : public Observer::IObserver {
public:
    // Each update is counted, but only one with a callback has something to wait for, so uploads
    // can be higher than the number of waiting answers.
    void Update(Observer::ISubject&, const std::function<void()>& callback) override {
        ++uploads;
        if (callback) {
            waiting.push_back(callback);
        }
    }
    void AnswerAll() {
        // The list is taken over before the calls: a callback that starts another upload adds to
        // the emptied list, which leaves this loop's iterators valid, and that upload waits for
        // the next AnswerAll.
        auto callbacks = std::move(waiting);
        waiting.clear();
        for (auto& callback : callbacks) {
            callback();
        }
    }
    int uploads = 0;
    std::vector<std::function<void()>> waiting;
};

class FakePosters : public PostersLoader {
public:
    bool IsPostersLoaded(const SeasonConfig& season) override {
        return loaded.count(season.seasonNumber) > 0;
    }
    void ShowBlocker() override { blockerUp = true; }
    void HideBlocker() override { blockerUp = false; }
    // Loading only notes the season and keeps the callback; the test ends the load by calling
    // finish. The season does not count as loaded until RecordPostersLoaded is called for it.
    void LoadPosters(const SeasonConfig& season, std::function<void()> done) override {
        requested.push_back(season.seasonNumber);
        finish = std::move(done);
    }
    void RecordPostersLoaded(const SeasonConfig& season) override {
        loaded[season.seasonNumber] = true;
    }
    std::map<int, bool> loaded;
    std::vector<int> requested;
    std::function<void()> finish;
    bool blockerUp = false;
};

class PlayerStatesTest : public CoreFixture {
protected:
    PlayerStatesTest() {
        g_steps.clear();
        for (int scene = 2; scene <= 6; ++scene) {
            engine->scenes().Register(scene, "Scene" + std::to_string(scene),
                                      [this, scene](Engine::Scene&) {
                                          ++builds[scene];
                                          engine->CreateObject("Scene" + std::to_string(scene));
                                      });
        }
        // This scene's object is called "Changer" and not "Scene7", so tests look it up directly
        // and not through Shows.
        engine->scenes().Register(7, "CharacterChanger", [this](Engine::Scene&) {
            ++builds[7];
            engine->CreateObject("Changer");
        });
        PlayerInfo::Get().Storage =
            std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
        PlayerInfo::Get().Attach(&uploader);
    }
    // The posters loader is set on the class and not on one state, so it would otherwise stay in
    // place for the next test.
    ~PlayerStatesTest() override { MainMenuState::SetPostersLoader(nullptr); }

    NewStorage& Storage() { return *PlayerInfo::Get().Storage; }
    // The tests read the record "s0" whatever current season number they set; the record must
    // exist, as the result is dereferenced unchecked.
    SeasonData& Season() { return *Storage().FindSeason("s0"); }
    // A null value reads as empty text, so a comparison with "" holds for both.
    static std::string Text(const DataValue<NullableString>& value) {
        return value.Value().value_or("");
    }
    bool Shows(int scene) const { return engine->Find("Scene" + std::to_string(scene)) != nullptr; }
    // Scenes asked for during a transition are looked for after a step of the engine, so tests
    // call this before Shows.
    void EndFrame() { engine->Step(0.016f); }

    Player player;
    FakeUploader uploader;
    std::map<int, int> builds;
};

// The capitals and the space in the names matter: the saved text keeps them, while the state
// rebuilt from it has the names in lower case.
const std::vector<Dialogue::Characters> kTwoCharacters = {
    {"Flirt", "Mike Portrait", "mike_talk"},
    {"Friend", "Anna", "anna_talk"},
};

}  // namespace

TEST_F(PlayerStatesTest, TransitionExitsTheOldStateThenEntersTheNewOne) {
    auto first = std::make_shared<Recording>("first");
    player.TransitionTo(first);
    player.TransitionTo(std::make_shared<Recording>("second"));
    EXPECT_EQ(g_steps, (std::vector<std::string>{"enter first (owned)", "exit first",
                                                 "enter second (owned)"}));
    // Leaving a state does not clear its owner pointer.
    EXPECT_EQ(first->_player, &player);

    g_steps.clear();
    // A transition to null still runs the old state's exit step, then leaves the player without a
    // state.
    player.TransitionTo(nullptr);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"exit second"}));
    EXPECT_EQ(player.State(), nullptr);
}

TEST_F(PlayerStatesTest, WritingStateDirectlyRunsNeitherStep) {
    player.TransitionTo(std::make_shared<Recording>("episode"));
    g_steps.clear();
    auto menu = std::make_shared<Recording>("menu");
    player.SetState(menu);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(player.State(), menu);
    EXPECT_EQ(player.StateAs<Recording>(), menu.get());
    // Asking for a type the current state does not have gives null and does not fail.
    EXPECT_EQ(player.StateAs<MainMenuState>(), nullptr);
}

TEST_F(PlayerStatesTest, ATransitionFromInsideOnEnterKeepsTheEnteredStateAliveUntilItReturns) {
    auto first = std::make_shared<Recording>("first");
    first->onEnterAction = [this] { player.TransitionTo(std::make_shared<Recording>("next")); };
    // The test gives up its own pointer here. The inner transition then replaces the state the
    // player holds, so without a reference kept by the outer transition the first state would be
    // destroyed while its onEnter is still running.
    player.TransitionTo(std::move(first));
    EXPECT_EQ(g_steps, (std::vector<std::string>{"enter first (owned)", "exit first",
                                                 "enter next (owned)"}));
    EXPECT_EQ(player.StateAs<Recording>()->name, "next");
}

TEST_F(PlayerStatesTest, MainMenuWithPostersAlreadyLoadedOpensAtOnceWithoutBlocker) {
    auto posters = std::make_shared<FakePosters>();
    // Season 3 is the current one in a new document, so marking it is enough for the menu to ask
    // for nothing.
    posters->loaded[3] = true;
    MainMenuState::SetPostersLoader(posters);
    player.TransitionTo(std::make_shared<MainMenuState>());
    EndFrame();
    EXPECT_TRUE(Shows(2));
    EXPECT_FALSE(posters->blockerUp);
    EXPECT_TRUE(posters->requested.empty());
}

TEST_F(PlayerStatesTest, MainMenuLoadsTheSeasonPostersBehindTheBlockerFirst) {
    auto posters = std::make_shared<FakePosters>();
    MainMenuState::SetPostersLoader(posters);
    // A season other than the default shows that the request follows the document: season 2 is
    // asked for.
    Storage().SetCurrentSeasonNumber(2);
    player.TransitionTo(
        std::make_shared<MainMenuState>(MainMenuState::Options{.offerDoubleReward = true}));
    EndFrame();
    EXPECT_FALSE(Shows(2)) << "the menu waits for its posters";
    EXPECT_TRUE(posters->blockerUp);
    EXPECT_EQ(posters->requested, std::vector<int>{2});

    // Ending the load opens the menu, takes the blocker down and records season 2 as loaded.
    posters->finish();
    EndFrame();
    EXPECT_TRUE(Shows(2));
    EXPECT_FALSE(posters->blockerUp);
    EXPECT_TRUE(posters->loaded[2]);
    // The option given before the wait is still set once the menu is open.
    EXPECT_TRUE(player.StateAs<MainMenuState>()->_doubleReward);
}

TEST_F(PlayerStatesTest, EpisodeLoadsItsSceneAndUploadsWhenLeft) {
    player.TransitionTo(std::make_shared<EpisodePlayerState>());
    EndFrame();
    EXPECT_TRUE(Shows(3));
    EXPECT_EQ(uploader.uploads, 0);
    player.TransitionTo(std::make_shared<CharacterBuilderState>("episode 4", "after_builder",
                                                                std::vector<Dialogue::Clothes>{}));
    EndFrame();
    // The one upload is the episode's exit step; entering the episode or the builder adds none.
    EXPECT_EQ(uploader.uploads, 1);
    EXPECT_TRUE(Shows(4));
    EXPECT_FALSE(Shows(3));
}

TEST_F(PlayerStatesTest, LeavingTheBuilderMovesToItsBuildWithoutUploading) {
    player.TransitionTo(std::make_shared<CharacterBuilderState>(
        "episode 4", "after_builder", std::vector<Dialogue::Clothes>{{"Dress Premium", 30, "m"}}));
    EXPECT_EQ(player.StateAs<CharacterBuilderState>()->_clothes.size(), 1u);
    player.TransitionTo(std::make_shared<EpisodePlayerState>());
    // The builder's exit step writes its build into the season record. The "episode 4" it was
    // given is not written, so the record stays at "episode 1".
    EXPECT_EQ(Text(Season().current_build), "after_builder");
    EXPECT_EQ(Text(Season().current_episode), "episode 1") << "the builder does not move episodes";
    EXPECT_EQ(uploader.uploads, 0);
}

TEST_F(PlayerStatesTest, DressingUpLeavesTheOutfitTypeAloneAndMovesOnOnlyWhenSaved) {
    Season().currentOutfitType.SetValue("Beach");
    player.TransitionTo(std::make_shared<DressingUpState>(std::vector<Dialogue::Clothes>{},
                                                          "episode 5", "party", "", "Party"));
    // The state only carries the outfit type "Party"; entering it leaves the stored "Beach" as it
    // was.
    EXPECT_EQ(Text(Season().currentOutfitType), "Beach") << "the screen sets it on Confirm";
    EXPECT_EQ(player.StateAs<DressingUpState>()->Outfit, "Party");
    EXPECT_EQ(player.StateAs<DressingUpState>()->Background, "");

    // The exit button: a new main menu is set directly and entered, the dressing-up exit is
    // skipped.
    auto menu = std::make_shared<MainMenuState>();
    // SetState runs no exit step, so neither "episode 5" nor "party" reaches the record, and the
    // menu's onEnter has to be called by hand.
    player.SetState(menu);
    menu->onEnter();
    EXPECT_EQ(Text(Season().current_episode), "episode 1");
    EXPECT_EQ(Text(Season().current_build), "Start");
    EXPECT_EQ(Text(Season().currentOutfitType), "Beach");

    player.TransitionTo(std::make_shared<DressingUpState>(
        std::vector<Dialogue::Clothes>{}, "episode 5", "party", "ballroom", "Party"));
    EXPECT_EQ(player.StateAs<DressingUpState>()->Background, "ballroom");
    // A transition does run the exit step, which stores the episode and the build and uploads.
    player.TransitionTo(std::make_shared<EpisodePlayerState>());
    EXPECT_EQ(Text(Season().current_episode), "episode 5");
    EXPECT_EQ(Text(Season().current_build), "party");
    // The count covers the whole test, so it also shows that the way out through SetState uploaded
    // nothing.
    EXPECT_EQ(uploader.uploads, 1);
}

TEST_F(PlayerStatesTest, GlobalScreenIsSavedAsTextAndOpensOnlyOnceTheUploadIsAnswered) {
    player.TransitionTo(
        std::make_shared<GlobalScreenState>(kTwoCharacters, "episode 7", "hub_out", "beach"));
    // Each character line is name, type, build, followed by the next episode and the next build.
    // The background "beach" is not part of the text.
    EXPECT_EQ(Text(Season().globalscreen),
              "Mike Portrait Flirt mike_talk\nAnna Friend anna_talk\nepisode 7\nhub_out");
    auto* state = player.StateAs<GlobalScreenState>();
    EXPECT_EQ(state->DialogCount, 2);
    EXPECT_EQ(state->Background, "beach");
    // Stepping the engine is not enough: the scene is loaded from the upload's callback, which
    // still waits in the uploader.
    EndFrame();
    EXPECT_FALSE(Shows(5));

    uploader.AnswerAll();
    EndFrame();
    EXPECT_TRUE(Shows(5));
}

TEST_F(PlayerStatesTest, AnEmptyGlobalScreenStateIsRebuiltFromTheSavedTextNextEpisodeIncluded) {
    player.TransitionTo(
        std::make_shared<GlobalScreenState>(kTwoCharacters, "episode 7", "hub_out", ""));
    // The record's episode is made to differ from the hub's, so the "episode 7" found below can
    // only come from the saved text.
    Season().current_episode.SetValue("episode 6");
    // The characters are still set, so leaving counts as unfinished and the saved text stays for
    // the rebuild.
    player.TransitionTo(std::make_shared<EpisodePlayerState>());

    // Having no characters at all, unlike an empty list, is what marks the state as one to fill in
    // on entering.
    auto empty = std::make_shared<GlobalScreenState>(std::nullopt, "", "", "");
    EXPECT_TRUE(empty->_empty);
    player.TransitionTo(empty);
    ASSERT_TRUE(empty->_characters.has_value());
    // Only the names come back in lower case; types and builds keep their spelling.
    EXPECT_EQ(*empty->_characters,
              (std::vector<Dialogue::Characters>{{"Flirt", "mike portrait", "mike_talk"},
                                                 {"Friend", "anna", "anna_talk"}}));
    EXPECT_EQ(empty->_nextBuild, "hub_out");
    EXPECT_EQ(empty->_nextEpisode, "episode 7");
    EXPECT_EQ(empty->DialogCount, 2);

    // Finishing the rebuilt hub goes on in the episode the end node named.
    empty->_characters.reset();
    // With the characters reset, the exit step counts the hub as finished and moves the record
    // from "episode 6" to "episode 7".
    player.TransitionTo(std::make_shared<EpisodePlayerState>());
    EXPECT_EQ(Text(Season().current_episode), "episode 7");
    EXPECT_EQ(Text(Season().current_build), "hub_out");
}

// Each case starts at "episode 9" with both episode counts at 10; expectedEpisode is where the
// record stands after the finished hub is left.
struct FinishCase {
    const char* name;
    int season;
    const char* nextEpisode;
    const char* expectedEpisode;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one from CoreFixture.
class GlobalScreenFinish : public PlayerStatesTest,
                           public ::testing::WithParamInterface<FinishCase> {};

TEST_P(GlobalScreenFinish, MovesTheSeasonOnUnlessTheEpisodeIsNotReleased) {
    const FinishCase& test = GetParam();
    GameCore::config().episodes_count = 10;
    GameCore::config().episodes_s2_count = 10;
    Storage().SetCurrentSeasonNumber(test.season);
    Season().current_episode.SetValue("episode 9");
    // Filled in beforehand so that the check for an empty value below proves that finishing the
    // hub clears it.
    Season().inactive_buttons.SetValue("Mike\n");
    player.TransitionTo(
        std::make_shared<GlobalScreenState>(kTwoCharacters, test.nextEpisode, "after_hub", ""));
    // Entering the hub has already uploaded its text, so the exit step's upload is counted from
    // here.
    const int uploadsBefore = uploader.uploads;

    player.StateAs<GlobalScreenState>()->_characters.reset();  // the player finished the hub
    player.TransitionTo(std::make_shared<EpisodePlayerState>());
    EXPECT_EQ(Text(Season().current_episode), test.expectedEpisode);
    // The build moves on even when the episode is held back: for season 1 and "episode 12" the
    // record ends at "episode 9" with "after_hub".
    EXPECT_EQ(Text(Season().current_build), "after_hub");
    EXPECT_EQ(Text(Season().globalscreen), "");
    EXPECT_EQ(Text(Season().inactive_buttons), "");
    EXPECT_EQ(uploader.uploads, uploadsBefore + 1);
}

// The count itself is still allowed, so "episode 10" passes with a count of 10 while 11 and 12 do
// not. Season 3 has no such limit, and a next episode that is empty or has no number leaves the
// record where it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalScreenFinish,
    ::testing::Values(FinishCase{"Season1BeyondCount", 1, "episode 12", "episode 9"},
                      FinishCase{"Season1WithinCount", 1, "episode 10", "episode 10"},
                      FinishCase{"Season2BeyondCount", 2, "episode 11", "episode 9"},
                      FinishCase{"Season3IsNotCapped", 3, "episode 12", "episode 12"},
                      FinishCase{"NoNextEpisode", 1, "", "episode 9"},
                      FinishCase{"UnreadableEpisode", 3, "episode", "episode 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStatesTest, LeavingAnUnfinishedGlobalScreenOnlyUploads) {
    player.TransitionTo(
        std::make_shared<GlobalScreenState>(kTwoCharacters, "episode 7", "hub_out", ""));
    const std::string saved = Text(Season().globalscreen);
    player.TransitionTo(std::make_shared<EpisodePlayerState>());
    EXPECT_EQ(Text(Season().globalscreen), saved);
    EXPECT_EQ(Text(Season().current_build), "Start");
    // One upload comes from entering the hub and one from leaving it.
    EXPECT_EQ(uploader.uploads, 2);
}

TEST_F(PlayerStatesTest, CharacterChangerFromAnEpisodeUploadsAndReturnsWithoutReloadingIt) {
    player.TransitionTo(std::make_shared<EpisodePlayerState>());
    EndFrame();
    player.TransitionTo(
        std::make_shared<CharacterChangerState>(CharacterChangerState::kFromEpisode));
    EndFrame();
    EXPECT_EQ(uploader.uploads, 1) << "the episode's exit step ran";
    EXPECT_NE(engine->Find("Changer"), nullptr);
    EXPECT_TRUE(Shows(3)) << "loaded on top of the episode";

    // Close sets the episode state again and removes the changer's scene, leaving the episode's
    // scene as it is. A reload would raise builds[3] to 2 and lose what the scene held.
    player.StateAs<CharacterChangerState>()->Close(player);
    EndFrame();
    EXPECT_NE(player.StateAs<EpisodePlayerState>(), nullptr);
    EXPECT_EQ(engine->Find("Changer"), nullptr);
    EXPECT_TRUE(Shows(3));
    EXPECT_EQ(builds[3], 1) << "the episode scene was not built again";
}

TEST_F(PlayerStatesTest, CharacterChangerReturnsToAFreshMenuOrLogsAnUnknownOrigin) {
    player.TransitionTo(std::make_shared<CharacterChangerState>(CharacterChangerState::kFromMenu));
    player.StateAs<CharacterChangerState>()->Close(player);
    const MainMenuState* menu = player.StateAs<MainMenuState>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->_doubleReward || menu->ShowReview || menu->OpenSettings || menu->ShowFB ||
                 menu->ShowOffer || menu->ShowStarterPack);

    // "shop" is neither of the two known origins, so Close logs it and the changer stays the
    // current state.
    player.TransitionTo(std::make_shared<CharacterChangerState>("shop"));
    player.StateAs<CharacterChangerState>()->Close(player);
    EXPECT_NE(player.StateAs<CharacterChangerState>(), nullptr) << "unchanged";
    EXPECT_TRUE(Logged("Unknown state"));
}

// Each option turns on the one flag the menu reads for it, and nothing else.
TEST(MainMenuStateOptions, EachOptionSetsOnlyItsOwnFlag) {
    using Options = MainMenuState::Options;
    struct Case {
        Options options;
        // The order here must match the order in which the flags are read in the loop below, or a
        // case would compare the wrong flags.
        std::vector<bool> flags;  // _doubleReward, ShowReview, OpenSettings, ShowFB, ShowOffer,
                                  // ShowStarterPack
    };
    const Case cases[] = {
        {Options{}, {false, false, false, false, false, false}},
        {Options{.offerDoubleReward = true}, {true, false, false, false, false, false}},
        {Options{.askForReview = true}, {false, true, false, false, false, false}},
        {Options{.skipApologyCheck = true}, {false, false, true, false, false, false}},
        {Options{.offerSocialSignIn = true}, {false, false, false, true, false, false}},
        {Options{.checkSpecialDeal = true}, {false, false, false, false, true, false}},
        {Options{.offerStarterPack = true}, {false, false, false, false, false, true}},
    };
    // The cases have no names, so a failure is reported by its index, counted from 0 for the one
    // without options.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const MainMenuState menu(cases[i].options);
        EXPECT_EQ((std::vector<bool>{menu._doubleReward, menu.ShowReview, menu.OpenSettings,
                                     menu.ShowFB, menu.ShowOffer, menu.ShowStarterPack}),
                  cases[i].flags)
            << "case " << i;
    }
}
