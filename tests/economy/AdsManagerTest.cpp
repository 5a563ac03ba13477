// AdsManager over a scripted ad service: a rewarded ad watched to its end pays once and a skipped
// one pays nothing (also through the shop's ad button, pressed again after a skip), failed loads
// are tried again with a capped back-off, and no application key means no ads.
#include <gtest/gtest.h>

#include <memory>

#include "data/NewStorage.h"
#include "economy/AdsManager.h"
#include "economy/EconomyFixture.h"
#include "economy/ShopWindow.h"
#include "economy/ShopWindowLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/FakeAds.h"
#include "platform/services/SandboxAds.h"

namespace {

using Platform::AdKind;

// Runs AdsManager against a fake service that answers only when the test tells it to. Each answer
// is followed by a frame before its effect is checked.
class AdsManagerTest : public EconomyFixture {
protected:
    AdsManagerTest() {
        auto fake = std::make_unique<Platform::FakeAds>();
        // The plain pointer is taken before ownership moves to the shared service. It is how the
        // tests script the ads, and it is good only while that service stays installed.
        ads = fake.get();
        Platform::AdsService::SetShared(std::move(fake));
    }

    // Starts the manager; with `loaded`, both ads are loaded.
    AdsManager& Start(bool loaded = true) {
        AdsManager& manager = AdsManager::Get();
        // The manager asks for initialisation during a frame and not inside Get(), so a frame must
        // pass before there is a request to answer. Tests use the same gap to set fields on the
        // manager first.
        engine->RunFrames(1);
        ads->AnswerInitialize(true);
        engine->RunFrames(1);
        if (loaded) {
            ads->AnswerLoad(AdKind::Rewarded, true);
            ads->AnswerLoad(AdKind::Interstitial, true);
            engine->RunFrames(1);
        }
        return manager;
    }

    // The handlers hold this by reference, so it must outlive the show. The counts add up over
    // several shows.
    struct Outcomes {
        int watched = 0;
        int failed = 0;
    };
    void Watch(AdsManager& manager, Outcomes& outcomes) {
        manager.WatchRewardedVideo([&outcomes] { ++outcomes.watched; },
                                   [&outcomes] { ++outcomes.failed; });
    }

    Platform::FakeAds* ads = nullptr;
};

TEST_F(AdsManagerTest, ARewardedAdWatchedToTheEndPaysOnceAndASkippedOneNothing) {
    AdsManager& manager = Start();
    ASSERT_TRUE(manager.isRewardedLoaded());
    Outcomes outcomes;
    Watch(manager, outcomes);
    ads->AnswerShow(AdKind::Rewarded, true);
    engine->RunFrames(1);
    EXPECT_EQ(outcomes.watched, 1);
    EXPECT_EQ(outcomes.failed, 0) << "closing a paid ad is no failure";
    EXPECT_FALSE(manager.isRewardedLoaded()) << "shown: the next one loads";
    // One load came from Start and the second followed the show without being asked for.
    EXPECT_EQ(ads->loadCalls[0], 2);

    ads->AnswerLoad(AdKind::Rewarded, true);
    engine->RunFrames(1);
    Watch(manager, outcomes);
    ads->AnswerShow(AdKind::Rewarded, false);
    engine->RunFrames(1);
    // Still 1 from the first ad: the skipped one added only a failure.
    EXPECT_EQ(outcomes.watched, 1);
    EXPECT_EQ(outcomes.failed, 1);
    EXPECT_TRUE(manager.OnAdWatchedSuccess.empty()) << "each show unsubscribes both ways";
    EXPECT_TRUE(manager.OnAdWatchFail.empty());
}

TEST_F(AdsManagerTest, AShowWithNoAdReadyFailsAtOnce) {
    AdsManager& manager = Start(false);
    Outcomes outcomes;
    Watch(manager, outcomes);
    // No frame runs in between, so the failure is reported within the call, and the service is
    // never asked to show anything.
    EXPECT_EQ(outcomes.failed, 1);
    EXPECT_TRUE(ads->shows.empty());
    int interstitialFails = 0;
    // Interstitials report failure through the same event as rewarded ads.
    manager.OnAdWatchFail.Add([&interstitialFails] { ++interstitialFails; });
    manager.ShowInterstitialVideo();
    EXPECT_EQ(interstitialFails, 1);
}

TEST_F(AdsManagerTest, ACappedPlacementIsShownWithoutItsName) {
    AdsManager& manager = AdsManager::Get();
    // The name is set before Start runs the first frame. The first show uses it; once the service
    // reports the placement as capped, the ad is still shown, but with an empty name.
    manager.rewardedPlacementName = "shop";
    Start();
    manager.ShowRewardedVideo();
    ads->AnswerLoad(AdKind::Rewarded, true);
    engine->RunFrames(1);
    ads->capped = true;
    manager.ShowRewardedVideo();
    EXPECT_EQ(ads->shows, (std::vector<std::string>{"shop", ""}));
}

TEST_F(AdsManagerTest, FailedLoadsAreTriedAgainAfterADoublingBackOffOfAtMostAMinute) {
    Start(false);
    ads->AnswerLoad(AdKind::Rewarded, false);
    engine->RunFrames(1);
    // The wait doubles from 1 to 32 seconds. The next would be 64 and is held at 60, and the
    // second 60 shows that it stays there.
    const float expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    int loads = ads->loadCalls[0];
    for (float delay : expected) {
        // Looks a tenth of a second to either side of the retry: for a wait of 4 there is no load
        // at 3.9 and exactly one at 4.1. The failure answered at the end of the round starts the
        // next, longer wait.
        engine->RunFor(delay - 0.1);
        EXPECT_EQ(ads->loadCalls[0], loads) << "before " << delay << " s";
        engine->RunFor(0.2);
        EXPECT_EQ(ads->loadCalls[0], ++loads) << "after " << delay << " s";
        ads->AnswerLoad(AdKind::Rewarded, false);
        engine->RunFrames(1);
    }
    ads->AnswerLoad(AdKind::Rewarded, true);
    engine->RunFrames(1);
    EXPECT_TRUE(AdsManager::Get().isRewardedLoaded()) << "back online: ads again";
}

TEST_F(AdsManagerTest, NoApplicationKeyMeansNoAdsForTheRun) {
    AdsManager& manager = AdsManager::Get();
    // A key of blanks counts as no key. It must be set before the first frame, which is when
    // initialisation would be requested.
    manager.appKeyAndroid = " ";
    engine->RunFrames(1);
    EXPECT_EQ(ads->initializeCalls, 0);
    Outcomes outcomes;
    Watch(manager, outcomes);
    EXPECT_EQ(outcomes.failed, 1);
}

TEST_F(AdsManagerTest, TheShopsAdButtonPaysOneGemPerWatchedAdEvenAfterASkip) {
    AdsManager& manager = Start();
    ShopWindow& shop = ShopWindowLayout::Build(engine->CreateObject("Screen"));
    shop.Init(nullptr, false);
    shop.Show();
    engine->RunFrames(1);
    Engine::Button& button =
        *shop.gameObject().Find("GemsPanel/WatchAdButton")->GetComponent<Engine::Button>();
    ASSERT_TRUE(button.interactable);
    // Taken before the first press, so both results are measured from the same start.
    const int gems = storage().diamonds.Value();

    ASSERT_TRUE(button.Click());
    EXPECT_FALSE(button.interactable) << "one show at a time";
    ads->AnswerShow(AdKind::Rewarded, false);
    engine->RunFrames(1);
    EXPECT_EQ(storage().diamonds.Value(), gems);

    ads->AnswerLoad(AdKind::Rewarded, true);
    engine->RunFor(0.6);  // the button sees the new ad
    ASSERT_TRUE(button.interactable);
    ASSERT_TRUE(button.Click());
    ads->AnswerShow(AdKind::Rewarded, true);
    engine->RunFrames(1);
    // Two shows were started and one was watched. Had the first show's success handler stayed
    // subscribed, this ad would have paid twice, giving gems + 2.
    EXPECT_EQ(storage().diamonds.Value(), gems + 1) << "the skipped show's handler is gone";
    EXPECT_TRUE(manager.OnAdWatchedSuccess.empty());
}

}  // namespace

namespace {

// The sandbox provider under the manager: a second interstitial within its interval is capped and
// reported as a failed show; after the interval it shows again.
TEST_F(EconomyFixture, InterstitialsAreCappedBetweenShows) {
    auto sandbox = std::make_unique<Platform::SandboxAds>();
    // The reference stays good after the move below, which hands over ownership without moving the
    // object.
    Platform::SandboxAds& ads = *sandbox;
    ads.interstitialIntervalSeconds = 30;
    Platform::AdsService::SetShared(std::move(sandbox));
    AdsManager& manager = AdsManager::Get();
    int failed = 0;
    manager.OnAdWatchFail.Add([&failed] { ++failed; });
    engine->RunFor(1.0);  // initialised and loaded
    ASSERT_TRUE(manager.isInterstitialLoaded());

    manager.ShowInterstitialVideo();
    engine->RunFrames(1);
    ASSERT_EQ(ads.Showing(), Platform::AdKind::Interstitial);
    ads.Close();
    engine->RunFor(1.0);  // the next one loads
    // An ad is loaded and ready, so the refusal that follows comes from the interval and not from
    // a missing ad.
    ASSERT_TRUE(manager.isInterstitialLoaded());
    manager.ShowInterstitialVideo();
    engine->RunFrames(1);
    EXPECT_FALSE(ads.Showing().has_value());
    EXPECT_EQ(failed, 1);

    // About a second has already gone by since the first show, so another 30 seconds is sure to
    // pass the interval.
    engine->RunFor(30.0);
    manager.ShowInterstitialVideo();
    engine->RunFrames(1);
    EXPECT_EQ(ads.Showing(), Platform::AdKind::Interstitial);
    // Still the one failure from the capped show.
    EXPECT_EQ(failed, 1);
}

}  // namespace
