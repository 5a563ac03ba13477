// The main menu's bar and ads: the free gem's countdown against the backend's own refill rules,
// and each rewarded ad paying the reward of its own placement.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/NewStorage.h"
#include "data/TimeManager.h"
#include "economy/Timer.h"
#include "menus/mainmenu/MainMenuWorld.h"
#include "menus/mainmenu/NavigationBarController.h"
#include "platform/engine/widgets/Button.h"
#include "server/RefillRules.h"

namespace Menus::Testing {
namespace {

class NavigationBarTest : public MainMenuWorld {
protected:
    // Answers the held uploads as the reference backend would: its refill rules run on the
    // document's free-gem members first.
    void AnswerWithRefillRules() {
        EncoreServer::Json root = {
            {"gem_per_video_new", storage().gem_per_video_new.Value()},
            {"gem_per_ad_respawn_new", storage().gem_per_ad_respawn_new.Value().value_or("")}};
        EncoreServer::RefillRules(EncoreServer::RefillSettings{})
            .Apply(root, TimeManager::UtcNow());
        storage().gem_per_video_new.SetValue(root["gem_per_video_new"].get<int>());
        storage().gem_per_ad_respawn_new.SetValue(
            root["gem_per_ad_respawn_new"].get<std::string>());
        uploads.AnswerAll();
    }

    NavigationBarController& bar() { return *view->navigationBar; }

    // The ad service: each shown ad waits here until the test finishes it.
    std::vector<std::function<void()>> ads;
    void UseAds() {
        view->ShowRewardedAd = [this](std::function<void()> onRewarded) {
            ads.push_back(std::move(onRewarded));
        };
        bar().showRewardedAd = view->ShowRewardedAd;
    }
    void FinishAds() {
        std::vector<std::function<void()>> shown;
        shown.swap(ads);
        for (auto& rewarded : shown) {
            rewarded();
        }
    }
};

TEST_F(NavigationBarTest, TheFreeGemCountsDownToTheBackendsRefillAndUploadsOnceForIt) {
    const auto start = std::chrono::floor<std::chrono::seconds>(TimeManager::UtcNow());
    storage().gem_per_video_new.SetValue(0);
    // Used an hour ago: the backend gives the next one five hours from now.
    storage().SetGemPerVideoRespawnNew(DateTime::FromSysSeconds(start - std::chrono::hours(1)));
    Open();
    EXPECT_FALSE(bar().watchAdButton->interactable);
    AnswerWithRefillRules();  // the save the button makes before counting
    const int answered = uploads.answeredCount;

    // Hours 1 to 6, a frame a second: nothing is uploaded while the countdown runs.
    engine->RunFor(5 * 3600 - 90, 1.0f);
    EXPECT_TRUE(uploads.pending.empty());
    EXPECT_EQ(bar().watchAdTimer->timerText->text().substr(0, 5), "00:01");
    EXPECT_FALSE(bar().watchAdButton->interactable);

    engine->RunFor(91.0, 1.0f);
    ASSERT_EQ(uploads.pending.size(), 1u);
    AnswerWithRefillRules();
    EXPECT_EQ(uploads.answeredCount, answered + 1);
    EXPECT_EQ(storage().gem_per_video_new.Value(), 1);
    EXPECT_TRUE(bar().watchAdButton->interactable);
    EXPECT_TRUE(bar().watchAdIndicator->activeSelf());

    engine->RunFor(3600.0, 1.0f);
    EXPECT_TRUE(uploads.pending.empty());
}

TEST_F(NavigationBarTest, ACountdownThatWouldEndInThePastIsNotStarted) {
    storage().gem_per_video_new.SetValue(0);
    // The backend has not given the gem although its time is long past (a clock set back).
    storage().SetGemPerVideoRespawnNew(DateTime::FromSysSeconds(
        std::chrono::floor<std::chrono::seconds>(TimeManager::UtcNow()) - std::chrono::hours(30)));
    Open();
    uploads.AnswerAll();

    engine->RunFor(60.0, 0.5f);
    EXPECT_TRUE(uploads.pending.empty());
    EXPECT_FALSE(bar().watchAdTimer->Running());
}

TEST_F(NavigationBarTest, EachRewardedAdPaysOnlyTheRewardOfItsOwnPlacement) {
    Open(MainMenuState::Options{.offerDoubleReward = true});
    UseAds();
    storage().diamonds.SetValue(5);
    ASSERT_TRUE(view->DoubleRewardPanel->activeSelf());

    ASSERT_TRUE(Press("DoubleRewardButton"));
    FinishAds();
    uploads.AnswerAll();
    EXPECT_EQ(storage().diamonds.Value(), 6);
    EXPECT_EQ(storage().gem_per_video_new.Value(), 1);  // the free gem is still there
    EXPECT_FALSE(view->DoubleRewardPanel->activeSelf());
    EXPECT_TRUE(bar().watchAdButton->interactable);

    ASSERT_TRUE(Press("WatchAdButton"));
    FinishAds();
    uploads.AnswerAll();
    EXPECT_EQ(storage().diamonds.Value(), 7);
    EXPECT_EQ(storage().gem_per_video_new.Value(), 0);
    EXPECT_FALSE(bar().watchAdButton->interactable);
}

}  // namespace
}  // namespace Menus::Testing
