// The main menu: opening an episode with and without a ticket, from the season window and the
// calendar, the current episode moving on when the menu opens, and replays winding the season
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/SystemConstants.h"
#include "data/NewStorage.h"
#include "data/PreferenceKeys.h"
#include "data/TimeManager.h"
#include "menus/calendar/ScrollSpan.h"
#include "menus/mainmenu/EpisodeWindow.h"
#include "menus/mainmenu/MainMenuWorld.h"
#include "menus/mainmenu/NavigationBarController.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Preferences.h"

namespace Menus::Testing {
namespace {

// The tests write the season and the ticket balance into storage first, then open the menu,
// because opening it already reads the position and may move it on. After that they press buttons
// by object name and let the engine run, answering uploads wherever an opening has to go through.
// The outcome is read from the player's state and the stored season, since the view is destroyed
// once the episode player takes over.
class MainMenuTest : public MainMenuWorld {};

struct OpenCase {
    const char* what;
    // Marks the current episode as already paid for.
    bool started;
    bool completed;
    int episode;
    int tickets;
    bool opens;
    int ticketsAfter;
};

// The world is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class OpeningTest : public MainMenuWorld, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpeningTest, ContinueOpensTheEpisodeTakingATicketOnlyWhenItIsNotPaidFor) {
    const OpenCase& c = GetParam();
    season().isEpisodeStarted.SetValue(c.started);
    season().isCompleted.SetValue(c.completed);
    season().current_episode.SetValue("episode " + std::to_string(c.episode));
    storage().tickets.SetValue(c.tickets);
    // Raised from the world's 10 so that episode 43 lies inside the season.
    GameCore::config().episodes_s3_count = 50;
    HaveEpisode(c.episode);
    Open();

    ASSERT_TRUE(Press("ContinueButton"));
    RunAnswering(3.0);  // the panel's fade, the download that is already done, the transition

    EXPECT_EQ(InEpisodePlayer(), c.opens);
    if (!c.opens) {  // else the menu, and its view, are gone
        EXPECT_TRUE(view->TicketsWarningPanel->activeSelf());
    }
    EXPECT_EQ(storage().tickets.Value(), c.ticketsAfter);
    // Paid for now: the episode never takes a second ticket.
    EXPECT_EQ(season().isEpisodeStarted.Value(), c.started || c.ticketsAfter < c.tickets);
}

// The two rows with episode 2 and no tickets that still open show what makes an opening free, a
// started episode or a completed season. The last row has neither, so it stops at the warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningTest,
    ::testing::Values(OpenCase{"a new episode takes a ticket", false, false, 2, 2, true, 1},
                      OpenCase{"the episode in progress takes none", true, false, 2, 0, true, 0},
                      OpenCase{"a completed season is free", false, true, 2, 0, true, 0},
                      OpenCase{"past the complete-season count is free", false, false, 43, 0, true,
                               0},
                      OpenCase{"no ticket, no episode", false, false, 2, 0, false, 0}));

// HaveEpisode is not called for episode 4, so the bundle table has no entry for it. The balance
// must stay at the 2 tickets that the world hands out.
TEST_F(MainMenuTest, AnEpisodeTheContentServerDoesNotListIsNotOutAndTakesNoTicket) {
    season().current_episode.SetValue("episode 4");
    Open();

    ASSERT_TRUE(Press("ContinueButton"));
    RunAnswering(3.0);

    EXPECT_TRUE(view->NotReleasedPanel->activeSelf());
    EXPECT_FALSE(InEpisodePlayer());
    EXPECT_EQ(storage().tickets.Value(), 2);
}

TEST_F(MainMenuTest, TheCalendarOpensOnTheCurrentEpisodeAndItsPlayButtonOpensIt) {
    season().current_episode.SetValue("episode 5");
    // The passed episodes are stored as one string with a line for each number.
    season().episodesPassed.SetValue("1\n2\n3\n4");
    HaveEpisode(5);
    Open();

    ASSERT_TRUE(Press("SeasonPlayButton"));
    engine->RunFor(1.0);
    ScrollSpan* calendar = view->SeasonScroll;
    ASSERT_NE(calendar, nullptr);
    // Panels count from zero, so episode 5, the second tile of day 2, is on panel 1.
    EXPECT_EQ(calendar->dayScroll()->TargetPanel(), 1);  // day 2
    EXPECT_EQ(EpisodeSelectController::SelectedEpisode(), 5);
    EpisodeSelectController* picker = calendar->PickerOfPage(1);
    EXPECT_TRUE(picker->ticket->activeSelf());

    ASSERT_TRUE(picker->playButtonObject->GetComponent<Engine::Button>()->Click());
    // Plain running leaves the uploads unanswered, so the preloader can be looked at before
    // RunAnswering carries the opening through.
    engine->RunFor(0.5);
    // While the episode downloads: the preloader with the season's stars and its texts.
    EXPECT_TRUE(view->Preloader->activeSelf());
    EXPECT_FALSE(view->navigationBar->gameObject().activeSelf());
    EXPECT_EQ(view->AllStars[0]->sprite->name, "Stars S3");
    EXPECT_FALSE(view->PreloaderProgressBarUpperText->text().empty());
    RunAnswering(3.0);
    EXPECT_TRUE(InEpisodePlayer());
    EXPECT_EQ(storage().tickets.Value(), 1);
}

TEST_F(MainMenuTest, TheLastEpisodeOfAShortLastDayIsChosenAndTheWaitForItsPageEnds) {
    // 40 episodes leave a single one on day 14, so the page looked for holds one tile instead of
    // three.
    GameCore::config().episodes_s3_count = 40;
    season().current_episode.SetValue("episode 40");
    std::string passed;
    for (int n = 1; n <= 39; ++n) {
        // This list ends in a line break, unlike those in the other tests, and must be read all
        // the same.
        passed += std::to_string(n) + "\n";
    }
    season().episodesPassed.SetValue(passed);
    Open();

    ASSERT_TRUE(Press("SeasonPlayButton"));
    engine->RunFor(2.0);

    EXPECT_EQ(view->SeasonScroll->dayScroll()->TargetPanel(), 13);  // day 14
    EXPECT_EQ(EpisodeSelectController::SelectedEpisode(), 40);
    // The window waits for the page by polling. If the short page were never accepted, this would
    // still be true after two seconds.
    EXPECT_FALSE(view->episodeWindow->Polling());
}

TEST_F(MainMenuTest, ALockedEpisodeShowsTheLockedPanelAndAPassedOneOffersItsReplay) {
    season().current_episode.SetValue("episode 2");
    season().episodesPassed.SetValue("1");
    Open();
    ASSERT_TRUE(Press("SeasonPlayButton"));
    engine->RunFor(1.0);
    EpisodeSelectController* picker = view->SeasonScroll->PickerOfPage(0);

    // The arguments are the episode and its tile, which counts from zero: episode 3 is tile 2,
    // episode 1 is tile 0.
    picker->OnEpisodeSelectButtonClick(3, 2);
    EXPECT_FALSE(picker->ticket->activeInHierarchy());
    // Called on the controller directly, because the picker hides the play button of a locked
    // episode.
    controller().OnEpisodePlayButtonClick();
    EXPECT_TRUE(view->LockedPanel->activeSelf());

    picker->OnEpisodeSelectButtonClick(1, 0);
    EXPECT_TRUE(picker->ticket->activeInHierarchy());  // a replay costs a ticket
    controller().OnEpisodePlayButtonClick();
    // A passed episode is not opened at once: the panel asks first, and the view remembers which
    // episode it is about.
    EXPECT_TRUE(view->ReplyPanel->activeSelf());
    EXPECT_EQ(view->episodeToReplay, 1);
    EXPECT_FALSE(InEpisodePlayer());
}

TEST_F(MainMenuTest, OpeningTheMenuMovesOnFromTheLastPassedEpisodeButNotPastTheSeason) {
    struct Case {
        const char* passed;
        int current;
        int after;
    };
    // The episode moves on only when the last passed one is the current one: 2 passed with 2
    // current gives 3, but 3 current stays. An empty list leaves 1 alone, and 10 stays because the
    // season has 10 episodes.
    for (const Case& c :
         {Case{"1\n2", 2, 3}, Case{"1\n2", 3, 3}, Case{"", 1, 1}, Case{"8\n9\n10", 10, 10}}) {
        season().episodesPassed.SetValue(c.passed);
        season().current_episode.SetValue("episode " + std::to_string(c.current));
        // Each round opens a new menu, and Open points `view` at the newest one, so `model()`
        // belongs to this case.
        Open();
        EXPECT_EQ(model().CurrentEpisode(), c.after) << c.passed << " / " << c.current;
    }
}

// Episodes 1 to 5 stored with a flag and a relationship value each, 1 to 5 passed, 6 current.
void StoreFiveEpisodes(NewStorage& storage, SeasonData& season) {
    for (int n = 1; n <= 5; ++n) {
        EpisodeData entry;
        entry.markers.Set("flag" + std::to_string(n), DataValue<bool>(true));
        // The values run 10, 20, up to 50, so a value found later tells which episode it came
        // from.
        entry.relationships.Set("rafe", DataValue<float>(static_cast<float>(n * 10)));
        season.episodes.Set("episode " + std::to_string(n), std::move(entry));
    }
    season.episodesPassed.SetValue("1\n2\n3\n4\n5");
    season.current_episode.SetValue("episode 6");
    // A position in the middle of episode 6, which a replay has to clear.
    season.current_node.SetValue("s3e6-start-004");
    storage.tickets.SetValue(2);
}

struct ReplayCase {
    int episode;
    std::vector<std::string> kept;  // the stored episodes after the replay
    float relationship;             // of the replayed episode's fresh entry; < 0: none
    std::string passed;
};

class ReplayTest : public MainMenuWorld, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayTest, AReplayWindsTheSeasonBackSavesAndOpensTheEpisodeForATicket) {
    const ReplayCase& c = GetParam();
    StoreFiveEpisodes(storage(), season());
    HaveEpisode(c.episode);
    Open();
    // The uploads caused by opening the menu are answered first, so what is pending after the
    // press comes from the replay.
    uploads.AnswerAll();
    const int answeredBefore = uploads.answeredCount;

    view->ShowReplayWindow(c.episode);
    ASSERT_TRUE(Press("ReplyButton"));
    // A single frame with nothing answered: the save is on its way, but the episode has to wait
    // for it.
    engine->RunFrames(1);
    // Nothing opens before the backend has the wound-back season.
    EXPECT_FALSE(InEpisodePlayer());
    ASSERT_FALSE(uploads.pending.empty());
    RunAnswering(3.0);

    EXPECT_TRUE(InEpisodePlayer());
    EXPECT_GT(uploads.answeredCount, answeredBefore);
    EXPECT_EQ(season().episodes.Keys(), c.kept);
    const EpisodeData* fresh = season().episodes.Find("episode " + std::to_string(c.episode));
    // Asserted, not merely expected, because the pointer is used on the next lines.
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->markers.Empty());
    if (c.relationship < 0) {
        EXPECT_TRUE(fresh->relationships.Empty());
    } else {
        ASSERT_NE(fresh->relationships.Find("rafe"), nullptr);
        EXPECT_FLOAT_EQ(fresh->relationships.Find("rafe")->Value(), c.relationship);
    }
    EXPECT_EQ(season().episodesPassed.Value().value_or(""), c.passed);
    // The menu is gone with its model: the stored position says where the story is.
    EXPECT_EQ(season().current_episode.Value().value_or(""),
              "episode " + std::to_string(c.episode));
    EXPECT_EQ(season().current_node.Value().value_or(""), "");
    EXPECT_EQ(storage().tickets.Value(), 1);
}

// Replaying 4 drops episode 5 and starts a fresh entry for 4. It has no flags but takes over the
// relationship of 30 that episode 3 ended with, and only 1 to 3 stay passed. Episode 1 has nothing
// before it, so its entry starts empty and so does the passed list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayTest,
    ::testing::Values(
        ReplayCase{1, {"episode 1"}, -1.0f, ""},
        ReplayCase{4, {"episode 1", "episode 2", "episode 3", "episode 4"}, 30.0f, "1\n2\n3"}));

TEST_F(MainMenuTest, AReplayWithoutATicketChangesNothing) {
    StoreFiveEpisodes(storage(), season());
    // Set after the helper, which itself stores 2 tickets.
    storage().tickets.SetValue(0);
    Open();

    view->ShowReplayWindow(2);
    ASSERT_TRUE(Press("ReplyButton"));
    RunAnswering(1.0);

    EXPECT_TRUE(view->NeedTicketInfo->activeSelf());
    EXPECT_EQ(season().episodes.Count(), 5u);
    EXPECT_EQ(model().CurrentEpisode(), 6);
    EXPECT_FALSE(InEpisodePlayer());
}

TEST_F(MainMenuTest, TheStarterPackIsOfferedAtMostOnceInFourMinutes) {
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    ASSERT_TRUE(PreferenceKeys::RecordFirstLaunch(prefs, TimeManager::UtcNow()));
    Open(MainMenuState::Options{.offerStarterPack = true});
    ASSERT_TRUE(view->StarterPackPopup->activeSelf());
    EXPECT_TRUE(view->StarterPackButton->gameObject().activeSelf());
    // Closed by hand, so that finding it active later means a new offer.
    view->StarterPackPopup->SetActive(false);

    // The shop and the seasons offer it too, but not again so soon.
    controller().OpenShop(1);
    // The limit is 240 s from the first offer. At 239 s the seasons button brings nothing up, and
    // two seconds later, at 241 s, the shop does.
    engine->RunFor(239.0, 1.0f);
    ASSERT_TRUE(Press("SeasonsButton"));
    EXPECT_FALSE(view->StarterPackPopup->activeSelf());
    engine->RunFor(2.0, 1.0f);
    controller().OpenShop(0);
    EXPECT_TRUE(view->StarterPackPopup->activeSelf());
}

TEST_F(MainMenuTest, TheMenuOpensAfreshOnceTheConnectionErrorScreenGoes) {
    engine->scenes().Register(8, Constants::System::kInternetErrorScene, [](Engine::Scene&) {});
    Open();
    // A newly made view holds 0 here, so the 7 tells this view from a replacement.
    view->episodeToReplay = 7;  // a mark of this menu's view

    // Loading additively keeps the menu underneath, and the mark shows it is still the same view
    // while the error screen is up.
    engine->scenes().LoadScene(Constants::System::kInternetErrorScene,
                               Engine::LoadSceneMode::Additive);
    engine->RunFrames(2);
    EXPECT_EQ(engine->FindObjectOfType<MainMenuView>()->episodeToReplay, 7);
    engine->scenes().UnloadSceneAsync(Constants::System::kInternetErrorScene);
    engine->RunFrames(3);

    const auto views = engine->FindObjectsOfType<MainMenuView>();
    // Exactly one view: the old menu must be gone, not left beside the new one.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->episodeToReplay, 0);
}

}  // namespace
}  // namespace Menus::Testing
