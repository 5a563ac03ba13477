// A season's calendar built into its container: the day pages and their tiles, the announcing
// page, the read-outs of the chosen episode, and the picker's panels.
#include <gtest/gtest.h>

#include <string>

#include "menus/calendar/EpisodeSelectController.h"
#include "menus/calendar/ScrollSpan.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/Text.h"

namespace {

using Menus::EpisodeSelectController;
using Menus::ScrollSpan;

// Each test has an engine of its own, and Build makes a container, fills in a season and hands
// both to ScrollSpan. The tests then find tiles by page and episode number, click their buttons,
// and compare the span's read-outs with the picker's panels. The chosen episode is static state
// outside the engine, so the fixture clears it at both ends.
class ScrollSpanTest : public ::testing::Test {
protected:
    ScrollSpanTest() { EpisodeSelectController::SelectedEpisode() = 0; }
    ~ScrollSpanTest() override { EpisodeSelectController::SelectedEpisode() = 0; }

    ScrollSpan& Build(int episodes, int current, std::vector<int> passed,
                      const std::string& announcing = "") {
        // The span is built into an existing hierarchy: a page scroller on the container, with
        // Viewport and then Content below it.
        Engine::GameObject& container = engine.CreateObject("Season 1");
        container.AddComponent<Engine::PageScroller>();
        Engine::GameObject& viewport = engine.CreateObject("Viewport", &container);
        engine.CreateObject("Content", &viewport);
        ScrollSpan::Season season;
        season.episodesCount = episodes;
        season.currentEpisode = current;
        season.episodesPassed = std::move(passed);
        season.announcing = announcing;
        season.descriptions = {{"episode 1", "The first night."}};
        // The callbacks only count, so a test can tell how often the calendar called out.
        season.onPlayButtonClick = [this] { ++plays; };
        season.updateTicketState = [this](Engine::GameObject&) { ++ticketChecks; };
        ScrollSpan& span = ScrollSpan::Build(container, std::move(season));
        engine.RunFrames(1);
        return span;
    }

    // `page` counts from zero, so day 14 is page 13, while the tile's object is named by its
    // episode number. The result is null when the page has no such tile, which the short last day
    // relies on. A page index out of range is not checked.
    static Engine::GameObject* Tile(const ScrollSpan& span, int page, int episode) {
        Engine::GameObject* day = span.dayScroll()->pages()[page].Get();
        return day->Find("Content/EpisodesToChoose/" + std::to_string(episode));
    }

    Engine::Engine engine;
    int plays = 0;
    int ticketChecks = 0;
};

TEST_F(ScrollSpanTest, FortyEpisodesMakeFourteenDaysWithTheLastEpisodeOnTheLastDay) {
    // The pages run 0 to 13 for the days and 14 for the announcing text. DayCount leaves that
    // extra page out, so it stays at 14 while the scroller counts 15.
    ScrollSpan& span = Build(40, 1, {}, "More soon.");

    ASSERT_EQ(span.dayScroll()->PageCount(), 15);  // 14 days and the announcing page
    EXPECT_EQ(span.DayCount(), 14);
    EXPECT_NE(Tile(span, 13, 40), nullptr);
    EXPECT_EQ(Tile(span, 13, 41), nullptr);
    EXPECT_EQ(span.dayScroll()->pages()[14].Get()->name, ScrollSpan::kAnnouncingPage);
    // Only the page in view is on.
    EXPECT_TRUE(span.dayScroll()->pages()[0].Get()->activeSelf());
    EXPECT_FALSE(span.dayScroll()->pages()[1].Get()->activeSelf());
}

TEST_F(ScrollSpanTest, TilesShowTheirStateAndLockedOnesSaySo) {
    // Episode 1 is passed, 2 is current and therefore playable, and 3 is locked. This puts all
    // three states on the first page.
    ScrollSpan& span = Build(6, 2, {1});

    EXPECT_EQ(Tile(span, 0, 1)->tag, EpisodeSelectController::kPassedTag);
    EXPECT_EQ(Tile(span, 0, 2)->tag, "Untagged");
    EXPECT_EQ(Tile(span, 0, 3)->tag, EpisodeSelectController::kLockedTag);
    EXPECT_EQ(Tile(span, 0, 1)->FindChild("Description")->GetComponent<Engine::Text>()->text(),
              "The first night.");
    // A locked tile shows the fixed locked text in place of a description.
    EXPECT_EQ(Tile(span, 0, 3)->FindChild("Description")->GetComponent<Engine::Text>()->text(),
              ScrollSpan::kLockedText);
    EXPECT_TRUE(Tile(span, 0, 1)->FindChild("Checkmark")->activeSelf());
    EXPECT_TRUE(Tile(span, 0, 3)->FindChild("Lock")->activeSelf());
}

TEST_F(ScrollSpanTest, ChoosingATileSetsTheReadOutsThePanelsAndAsksAboutTheTicket) {
    ScrollSpan& span = Build(6, 2, {1});
    EpisodeSelectController* picker = span.PickerOfPage(0);
    ASSERT_TRUE(picker->Ready());
    // Without a choice the read-out falls back to episode 1, even though the season's current
    // episode is 2.
    EXPECT_EQ(span.CurrentEpisode(), 1);  // nothing chosen yet

    struct Case {
        const char* tile;
        int episode;
        bool locked;
        bool passed;
        bool playButton;
    };
    for (const Case& c :
         {Case{"passed", 1, false, true, true}, Case{"playable", 2, false, false, true},
          Case{"locked", 3, true, false, false}}) {
        Engine::GameObject* tile = Tile(span, 0, c.episode);
        // Clicking the tile's own button also tests that the button is wired to the picker.
        ASSERT_TRUE(tile->FindChild("SelectButton")->GetComponent<Engine::Button>()->Click());
        EXPECT_EQ(span.CurrentEpisode(), c.episode) << c.tile;
        EXPECT_EQ(span.CurrentEpisodeLock(), c.locked) << c.tile;
        EXPECT_EQ(span.CurrentEpisodePassed(), c.passed) << c.tile;
        // Passed and playable tiles both offer the play button; the replay icon marks only the
        // passed one.
        EXPECT_EQ(picker->playButtonObject->activeSelf(), c.playButton) << c.tile;
        EXPECT_EQ(picker->replayIconObject->activeSelf(), c.passed) << c.tile;
        EXPECT_EQ(picker->choosenEpisodeText->text(), "EPISODE " + std::to_string(c.episode));
    }
    // One request for each of the three choices, the locked tile included.
    EXPECT_EQ(ticketChecks, 3);
    // The last choice was the locked tile, which left the play button off, so it is switched on
    // here before the click.
    picker->playButtonObject->SetActive(true);
    EXPECT_TRUE(picker->playButtonObject->GetComponent<Engine::Button>()->Click());
    EXPECT_EQ(plays, 1);
}

TEST_F(ScrollSpanTest, TheAnnouncingPageReadsAsDayOneAndOffersNoEpisode) {
    // Three episodes make a single day, so page 0 is day 1 and page 1 is the announcing page. The
    // current episode, 4, lies past the end of the season.
    ScrollSpan& span = Build(3, 4, {1, 2, 3}, "New episodes soon.");
    span.dayScroll()->JumpToPanel(1);
    engine.RunFrames(1);

    // The page has no day of its own: it reads as day 1, not as a day 2 that does not exist.
    EXPECT_EQ(span.CurrentDay(), 1);
    EpisodeSelectController* picker = span.PickerOfPage(1);
    // The announcing text goes into the passed panel's text, so that panel is on while the play
    // button is off.
    EXPECT_EQ(picker->completedText->text(), "New episodes soon.");
    EXPECT_FALSE(picker->playButtonObject->activeSelf());
    EXPECT_TRUE(picker->passedPanel->activeSelf());
    span.dayScroll()->JumpToPanel(0);
    EXPECT_EQ(span.CurrentDay(), 1);
}

}  // namespace
