// The sandbox ad provider: loads answer after half a second (or fail while switched offline), a
// rewarded ad pays when its five-second countdown ends and not when closed before, and
// interstitials are capped.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/services/SandboxAds.h"

namespace {

using namespace Platform;

// Turns each callback into one line of text, so a test can compare which events came and in what
// order with a single equality check.
class Recorder : public AdsListener {
public:
    void OnInitialized() override { calls.push_back("initialized"); }
    void OnInitializationFailed(const AdError&) override { calls.push_back("init failed"); }
    void OnAdLoaded(AdKind kind) override { calls.push_back(Name(kind) + " loaded"); }
    void OnAdLoadFailed(AdKind kind, const AdError&) override {
        calls.push_back(Name(kind) + " load failed");
    }
    void OnAdDisplayed(AdKind kind) override { calls.push_back(Name(kind) + " displayed"); }
    void OnAdDisplayFailed(AdKind kind, const AdError& error) override {
        calls.push_back(Name(kind) + " display failed " + std::to_string(error.code));
    }
    void OnAdRewarded(AdKind kind) override { calls.push_back(Name(kind) + " rewarded"); }
    void OnAdClosed(AdKind kind) override { calls.push_back(Name(kind) + " closed"); }
    static std::string Name(AdKind kind) {
        return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
    }
    // Hands over the calls and leaves the list empty, so the next comparison sees only what
    // happened since.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

class SandboxAdsTest : public ::testing::Test {
protected:
    SandboxAdsTest() {
        ads.SetListener(&recorder);
        ads.Initialize("key");
        ads.CreateAd(AdKind::Rewarded, "r");
        ads.CreateAd(AdKind::Interstitial, "i");
        // Update(0) lets queued answers out without moving time. The Take after it throws away
        // what the set-up caused, so tests start from an empty list.
        ads.Update(0);
        recorder.Take();
    }
    // Steps are 0.1 s and t gathers rounding error, so one step more than expected may run: ten
    // additions of 0.1 stay just below 1.0, and Run(1.0) therefore makes 11 updates. Keep times in
    // tests at least a step away from a limit.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            ads.Update(0.1);
        }
    }
    void Load(AdKind kind) {
        ads.Load(kind);
        // The extra 0.05 makes sure the steps go past the load time. With half a second, 0.55
        // takes six steps, or 0.6 s.
        Run(SandboxAds::kLoadSeconds + 0.05);
        recorder.Take();
    }
    SandboxAds ads;
    Recorder recorder;
};

using Calls = std::vector<std::string>;

TEST_F(SandboxAdsTest, LoadsAnswerAfterAMomentAndFailWhileOffline) {
    ads.Load(AdKind::Rewarded);
    ads.Update(0.4);
    EXPECT_TRUE(recorder.Take().empty());
    // 0.4 s was too early for the half-second answer; this brings the total to 0.6 s.
    ads.Update(0.2);
    EXPECT_EQ(recorder.Take(), Calls{"rewarded loaded"});
    EXPECT_TRUE(ads.IsReady(AdKind::Rewarded));

    ads.SetLoadFailures(true);
    ads.Load(AdKind::Interstitial);
    Run(1.0);
    EXPECT_EQ(recorder.Take(), Calls{"interstitial load failed"});
    EXPECT_FALSE(ads.IsReady(AdKind::Interstitial));
}

TEST_F(SandboxAdsTest, ARewardedAdPaysOnlyWhenItsCountdownRanOut) {
    struct Case {
        double watched;
        Calls calls;
    };
    // The two times lie on either side of the five-second countdown. Close is called in both
    // cases, so only the countdown decides about the reward, which must come before the closed
    // event.
    const Case cases[] = {
        {5.2, {"rewarded displayed", "rewarded rewarded", "rewarded closed"}},
        {4.5, {"rewarded displayed", "rewarded closed"}},  // skipped
    };
    for (const Case& c : cases) {
        Load(AdKind::Rewarded);
        ads.Show(AdKind::Rewarded, "");
        ASSERT_EQ(ads.Showing(), AdKind::Rewarded);
        Run(c.watched);
        ads.Close();
        ads.Update(0);
        EXPECT_EQ(recorder.Take(), c.calls) << c.watched;
        EXPECT_FALSE(ads.Showing().has_value());
        EXPECT_FALSE(ads.IsReady(AdKind::Rewarded)) << "a shown ad is used up";
    }
}

TEST_F(SandboxAdsTest, AnAdThatIsNotLoadedFailsToShow) {
    // The ad was created in the fixture but never loaded. Show reports this through the listener
    // with code 409.
    ads.Show(AdKind::Rewarded, "");
    ads.Update(0);
    EXPECT_EQ(recorder.Take(), Calls{"rewarded display failed 409"});
}

TEST_F(SandboxAdsTest, InterstitialsAreCappedForTheirInterval) {
    ads.interstitialIntervalSeconds = 60;
    Load(AdKind::Interstitial);
    ads.Show(AdKind::Interstitial, "");
    ads.Close();
    // This second load takes about 0.6 s of the 60, so the cap still holds. Its Take also drops
    // the events of the first showing.
    Load(AdKind::Interstitial);
    EXPECT_TRUE(ads.IsPlacementCapped(""));
    ads.Show(AdKind::Interstitial, "");
    ads.Update(0);
    EXPECT_EQ(recorder.Take(), Calls{"interstitial display failed 429"});
    EXPECT_TRUE(ads.IsReady(AdKind::Interstitial)) << "a capped show keeps its ad";

    // The capped ad is still loaded, so once the interval has passed it can be shown without
    // another Load.
    Run(60.0);
    EXPECT_FALSE(ads.IsPlacementCapped(""));
    ads.Show(AdKind::Interstitial, "");
    ads.Update(0);
    EXPECT_EQ(recorder.Take(), Calls{"interstitial displayed"});
}

}  // namespace
