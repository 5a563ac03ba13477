// The gallery: records read from the gallery bundle with their pictures, the page of every
// season, unlocked and locked entries, the large view, and closing.
#include "menus/AchievementWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/AchievementElement.h"
#include "menus/AchievementManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ScrollRect.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/HeroineBundles.h"

namespace {

using Content::AssetKind;

// Builds a small gallery from JSON text and sprite names, opens the window's prefab over it and
// reads the window's fields after clicks and frames. The fixture loads the bundles, a test then
// sets the season and unlocked ids in storage, and only after that does it open the window,
// because page and locks are taken from storage on showing. Names, ids and image names go into the
// JSON unescaped, so they must hold no quotes or backslashes.
std::string Record(const char* name, const char* id, int season, const char* image) {
    return std::string(R"({"achievmentName": ")") + name + R"(", "achievmentId": ")" + id +
           R"(", "achievmentSeason": )" + std::to_string(season) + R"(, "achievmentImage": ")" +
           image + "\"}";
}

class AchievementWindowTest : public Customisation::Testing::HeroineWorld {
protected:
    // Season 2 has one record and season 3 has two, so the first page is expected to list one
    // title and the second page two. The last record has a number where the name should be text;
    // it must be reported in the log and appear on neither page.
    AchievementWindowTest() {
        Load("achievments",
             {{"achievements/a_lantern.json", AssetKind::Achievement,
               Record("Lantern Walk", "s2_lantern", 2, "Illu_Lantern")},
              {"achievements/b_dance.json", AssetKind::Achievement,
               Record("Rooftop Dance", "s3_dance", 3, "Illu_Dance")},
              {"achievements/c_dessert.json", AssetKind::Achievement,
               Record("Midnight Dessert", "s3_dessert", 3, "Illu_Dessert")},
              {"achievements/d_broken.json", AssetKind::Achievement, R"({"achievmentName": 5})"}});
        // Pictures sit in one bundle per season, and each sprite name without its extension equals
        // the image name in a record.
        Load("illustrations_s2", {{"Illu_Lantern.png"}});
        Load("illustrations_s3", {{"Illu_Dance.png"}, {"Illu_Dessert.png"}});
    }
    // Dropping the engine in this body destroys the window and its entries while the base fixture
    // is still whole.
    ~AchievementWindowTest() override { engine.reset(); }

    // Each call instantiates another window, and the reference lasts only until that object or the
    // engine is destroyed. To reopen the same window, call Show on it instead.
    AchievementWindow& Open() {
        Engine::GameObject& root = engine->Instantiate(AchievementWindow::MakePrefab());
        auto* window = root.GetComponent<AchievementWindow>();
        EXPECT_TRUE(window->Show());
        engine->RunFrames(1);
        return *window;
    }
    // Entries of both pages share one list, so the parent object tells which page an entry is on.
    // Titles come in list order and as displayed, with " (locked)" where it applies.
    static std::vector<std::string> Titles(const AchievementWindow& window, int page) {
        std::vector<std::string> titles;
        for (const AchievementElement* element : window.currentAchievments) {
            if (element->gameObject().parent() == window.AchievmentContentSeasons[page]) {
                titles.push_back(element->titleText->text());
            }
        }
        return titles;
    }
    AchievementElement* Entry(const AchievementWindow& window, const std::string& title) {
        for (AchievementElement* element : window.currentAchievments) {
            // Matches only at the start of the text, so "Midnight Dessert" also finds "Midnight
            // Dessert (locked)". The first match wins.
            if (element->titleText->text().rfind(title, 0) == 0) {
                return element;
            }
        }
        // This failure does not stop the test, so callers must check the result for null before
        // using it.
        ADD_FAILURE() << "no entry " << title;
        return nullptr;
    }
};

TEST_F(AchievementWindowTest, EveryCurrentSeasonOpensOnAPageThatExists) {
    struct Case {
        int season;
        int page;
    };
    // Seasons 1 and 2 share the first page; season 4 has no page of its own yet.
    const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.season);
        Storage().SetCurrentSeasonNumber(test.season);
        AchievementWindow& window = Open();
        ASSERT_EQ(window.currentPage, test.page);
        for (int page = 0; page < 2; ++page) {
            EXPECT_EQ(window.AchievmentContentSeasons[page]->activeSelf(), page == test.page);
            EXPECT_EQ(window.seasonChangeButtonTexts[page]->color(),
                      page == test.page ? window.activeColor : window.unactiveColor);
        }
        // The scroll area has to follow the page switch, or dragging would move the hidden page.
        EXPECT_EQ(window.scrollRect->content.Get(), window.AchievmentContentSeasons[test.page]);
        window.Close();
        // The window is removed and a frame run before the next round, so that round starts
        // without it; the reference is dead from here on.
        engine->Destroy(window.gameObject());
        engine->RunFrames(1);
    }
}

TEST_F(AchievementWindowTest, PageButtonsSwitchBetweenTheSeasons) {
    // Season 3 opens on the second page, so the first click below is a real change of page.
    Storage().SetCurrentSeasonNumber(3);
    AchievementWindow& window = Open();
    ASSERT_TRUE(window.seasonChangeButtons[0]->Click());
    EXPECT_EQ(window.currentPage, 0);
    EXPECT_TRUE(window.AchievmentContentSeasons[0]->activeSelf());
    EXPECT_FALSE(window.AchievmentContentSeasons[1]->activeSelf());
    ASSERT_TRUE(window.seasonChangeButtons[1]->Click());
    EXPECT_EQ(window.currentPage, 1);
    // Seasons outside the known range land on the nearest page: with 2 pages, season 7 gives page
    // 1 and season 0 gives page 0.
    EXPECT_EQ(window.PageOfSeason(7, 2), 1);
    EXPECT_EQ(window.PageOfSeason(0, 2), 0);
}

TEST_F(AchievementWindowTest, EntriesAreListedBySeasonAndOnlyUnlockedOnesOpen) {
    Storage().SetCurrentSeasonNumber(3);
    Storage().AddAchievmentId("s3_dance", "s3");
    AchievementWindow& window = Open();
    EXPECT_TRUE(Logged("AchievmentWindow :: Opened"));
    EXPECT_TRUE(Logged("d_broken.json is no gallery record"));
    EXPECT_EQ(Titles(window, 0), std::vector<std::string>{"Lantern Walk (locked)"});
    EXPECT_EQ(Titles(window, 1),
              (std::vector<std::string>{"Rooftop Dance", "Midnight Dessert (locked)"}));

    AchievementElement* locked = Entry(window, "Midnight Dessert");
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->lockImage->gameObject().activeSelf());
    // The click itself is accepted on a locked entry; it is the large view that must stay closed.
    EXPECT_TRUE(locked->gameObject().GetComponent<Engine::Button>()->Click());
    EXPECT_FALSE(window.achievmentElementWindow->activeSelf()) << "a locked entry does not open";

    AchievementElement* unlocked = Entry(window, "Rooftop Dance");
    ASSERT_NE(unlocked, nullptr);
    EXPECT_FALSE(unlocked->lockImage->gameObject().activeSelf());
    ASSERT_NE(unlocked->achThumbnail->sprite, nullptr);
    EXPECT_EQ(unlocked->achThumbnail->sprite->name, "Illu_Dance");
    EXPECT_TRUE(unlocked->gameObject().GetComponent<Engine::Button>()->Click());
    EXPECT_TRUE(window.achievmentElementWindow->activeSelf());
    EXPECT_EQ(window.achievmentElementImage->sprite, unlocked->achThumbnail->sprite);
    EXPECT_EQ(window.achievmentElementTitle->text(), "Rooftop Dance");
}

TEST_F(AchievementWindowTest, ASeasonWithNothingUnlockedListsEveryEntryLocked) {
    Storage().SetCurrentSeasonNumber(2);
    // The unlock belongs to season 3 while season 2 is current, so the first page's only entry
    // keeps its locked title. For the second page just the number of entries is compared.
    Storage().AddAchievmentId("s3_dance", "s3");
    AchievementWindow& window = Open();
    EXPECT_EQ(Titles(window, 0), std::vector<std::string>{"Lantern Walk (locked)"});
    EXPECT_EQ(Titles(window, 1).size(), 2u);
}

TEST_F(AchievementWindowTest, AnEntryOfAnotherSeasonGoesOnTheFirstPageWithAnError) {
    // Loading the bundle under the same name replaces the fixture's records, which is why "Far
    // Future" is the only title expected.
    Load("achievments", {{"achievements/x.json", AssetKind::Achievement,
                          Record("Far Future", "s5_future", 5, "Illu_Future")}});
    AchievementWindow& window = Open();
    EXPECT_EQ(Titles(window, 0), std::vector<std::string>{"Far Future (locked)"});
    EXPECT_TRUE(Logged("Achievment season error"));
}

TEST_F(AchievementWindowTest, ClosingRemovesTheEntriesAndReopeningReadsTheUnlocksAgain) {
    Storage().SetCurrentSeasonNumber(3);
    AchievementWindow& window = Open();
    ASSERT_EQ(window.currentAchievments.size(), 3u);
    window.Close();
    engine->RunFor(1.0);
    EXPECT_TRUE(window.currentAchievments.empty());
    EXPECT_TRUE(Logged("AchievmentWindow :: Closed"));
    // Searches the scene as well as the window's list, so an entry dropped from the list but left
    // alive would be found.
    EXPECT_TRUE(engine->FindObjectsOfType<AchievementElement>(true).empty());

    // Unlocked between closing and reopening the same window. The dance was never unlocked in this
    // test, so the two titles differ in their suffix.
    Storage().AddAchievmentId("s3_dessert", "s3");
    ASSERT_TRUE(window.Show());
    EXPECT_EQ(Titles(window, 1),
              (std::vector<std::string>{"Rooftop Dance (locked)", "Midnight Dessert"}));
}

}  // namespace
