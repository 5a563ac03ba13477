// Rewarded and interstitial advertisements over the platform's ads service (GameCore::ads()). It
// initialises the service, keeps one ad of each kind loaded (a failed load is tried again after a
// back-off that doubles from 1 s up to 60 s, so a device offline at start gets its ads once it is
// back), shows them on request and turns the service's callbacks into two game-level events:
// OnAdWatchedSuccess (a rewarded ad paid) and OnAdWatchFail (a show ended without paying, or found
// no ad).
//
// Prefer WatchRewardedVideo over adding handlers to the two signals by hand: it subscribes for one
// show only and unsubscribes whichever way the show ends, so a second press after a skipped ad
// cannot pay twice.
#pragma once

#include <functional>
#include <string>

#include "core/base/ASingletonMonoConcrete.h"
#include "platform/engine/Signal.h"
#include "platform/services/Ads.h"

namespace Platform {
class AdsService;
}

class AdsManager : public ASingletonMonoConcrete<AdsManager>, public Platform::AdsListener {
public:
    static constexpr const char* kTypeName = "AdsManager";
    static constexpr float kFirstRetrySeconds = 1.0f;
    static constexpr float kLongestRetrySeconds = 60.0f;

    // The build's settings (the sandbox provider's); an empty key means no ads for the run. Read
    // when the component starts.
    std::string appKeyApple;
    std::string appKeyAndroid = "encore-sandbox";
    std::string rewardedAdUnitIdApple;
    std::string rewardedAdUnitIdAndroid = "rewarded-sandbox";
    std::string interstitialAdUnitIdApple;
    std::string interstitialAdUnitIdAndroid = "interstitial-sandbox";
    std::string rewardedPlacementName;
    std::string interstitialPlacementName;

    Engine::Signal<> OnAdWatchedSuccess;
    Engine::Signal<> OnAdWatchFail;
    bool rewardGrantedThisShow = false;

    bool isRewardedLoaded() const { return _rewardedLoaded; }
    bool isInterstitialLoaded() const { return _interstitialLoaded; }
    const std::string& CurrentAppKey() const { return appKeyAndroid; }
    const std::string& CurrentRewardedAdUnitId() const { return rewardedAdUnitIdAndroid; }
    const std::string& CurrentInterstitialAdUnitId() const { return interstitialAdUnitIdAndroid; }

    // Shows the rewarded ad when one is ready; otherwise marks it not loaded and raises
    // OnAdWatchFail at once.
    void ShowRewardedVideo();
    // The same for the interstitial (which pays nothing).
    void ShowInterstitialVideo();
    // Shows a rewarded ad and runs exactly one of the two callbacks (either may be empty) when the
    // show ends: onWatched once it paid, onFailed when it did not or no ad was ready.
    void WatchRewardedVideo(std::function<void()> onWatched, std::function<void()> onFailed);

    // The service used; the shared one unless set before the component starts (tests).
    void SetService(Platform::AdsService* service) { _service = service; }

protected:
    void Start() override;
    void Update(float deltaSeconds) override;
    void OnDestroy() override;

private:
    struct Retry {
        float delay = 0.0f;       // the next back-off
        float remaining = -1.0f;  // < 0: no retry waiting
    };

    void OnInitialized() override;
    void OnInitializationFailed(const Platform::AdError& error) override;
    void OnAdLoaded(Platform::AdKind kind) override;
    void OnAdLoadFailed(Platform::AdKind kind, const Platform::AdError& error) override;
    void OnAdDisplayed(Platform::AdKind kind) override;
    void OnAdDisplayFailed(Platform::AdKind kind, const Platform::AdError& error) override;
    void OnAdRewarded(Platform::AdKind kind) override;
    void OnAdClosed(Platform::AdKind kind) override;

    Platform::AdsService& Service();
    void CreateAd(Platform::AdKind kind, const std::string& adUnitId, const char* emptyLog);
    void Load(Platform::AdKind kind);
    void ScheduleRetry(Platform::AdKind kind);
    void AdvanceRetries(float deltaSeconds);
    void Show(Platform::AdKind kind, const std::string& placement);
    Retry& RetryOf(Platform::AdKind kind) { return _retries[static_cast<int>(kind)]; }

    Platform::AdsService* _service = nullptr;
    bool _started = false;
    bool _rewardedLoaded = false;
    bool _interstitialLoaded = false;
    Retry _retries[2];
};
