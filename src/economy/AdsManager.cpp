/*
 * Drives the ads service and listens to it. Start registers the listener and initialises the
 * service; once that succeeds, both ads are created and loaded. Later callbacks keep the loaded
 * flags, the retry timers and the sound in step, and raise the two game-level signals. Closing a
 * show requests the next ad, while Update advances the retry timers and the service itself.
 */
#include "economy/AdsManager.h"

#include <algorithm>
#include <memory>

#include "core/base/AudioManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "economy/SandboxAdOverlay.h"
#include "platform/services/SandboxAds.h"

using Platform::AdKind;

// The registry hands out this service; its accessor lives with it (see GameCore.h).
AdsManager& GameCore::ads() {
    return AdsManager::Get();
}

namespace {

bool IsBlank(const std::string& text) {
    // An empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

Platform::AdsService& AdsManager::Service() {
    return _service != nullptr ? *_service : Platform::AdsService::Shared();
}

void AdsManager::Start() {
    _rewardedLoaded = false;
    _interstitialLoaded = false;
    // The listener is set before Initialize so that the outcome of the initialisation reaches this
    // object.
    Service().SetListener(this);
    _started = true;
    if (dynamic_cast<Platform::SandboxAds*>(&Service()) != nullptr) {
        SandboxAdOverlay::Create();
    }
    // This return comes after _started is set, so Update keeps running and OnDestroy still
    // detaches the listener.
    if (IsBlank(CurrentAppKey())) {
        Dbg::Log("[AdsManager] :: Start :: Application key is empty: no ads", Dbg::Red);
        return;
    }
    Dbg::Log("[AdsManager] :: Start :: Initialising ads", Dbg::Yellow);
    Service().Initialize(CurrentAppKey());
}

void AdsManager::OnDestroy() {
    if (_started) {
        // Detached so that the service does not keep a pointer to a destroyed listener.
        Service().SetListener(nullptr);
    }
    OnAdWatchedSuccess.Clear();
    OnAdWatchFail.Clear();
}

void AdsManager::Update(float deltaSeconds) {
    if (!_started) {
        return;
    }
    AdvanceRetries(deltaSeconds);
    Service().Update(deltaSeconds);
}

void AdsManager::OnInitialized() {
    Dbg::Log("[AdsManager] :: OnInitialized :: Ads initialised", Dbg::Green);
    CreateAd(AdKind::Rewarded, CurrentRewardedAdUnitId(),
             "[AdsManager] :: Rewarded Ad Unit ID is empty");
    CreateAd(AdKind::Interstitial, CurrentInterstitialAdUnitId(),
             "[AdsManager] :: Interstitial Ad Unit ID is empty");
    Load(AdKind::Rewarded);
    Load(AdKind::Interstitial);
}

void AdsManager::OnInitializationFailed(const Platform::AdError& error) {
    Dbg::Log("[AdsManager] :: OnInitializationFailed :: " + error.message, Dbg::Red);
    _rewardedLoaded = false;
    _interstitialLoaded = false;
}

void AdsManager::CreateAd(AdKind kind, const std::string& adUnitId, const char* emptyLog) {
    if (IsBlank(adUnitId)) {
        Dbg::Log(emptyLog, Dbg::Red);
        return;
    }
    Service().CreateAd(kind, adUnitId);
}

void AdsManager::Load(AdKind kind) {
    // A kind whose ad unit id was blank is never created by CreateAd, so both first loads and
    // retries have to ask before loading.
    if (Service().HasAd(kind)) {
        Service().Load(kind);
    }
}

void AdsManager::ScheduleRetry(AdKind kind) {
    Retry& retry = RetryOf(kind);
    // Successive failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is cut to the limit.
    // The delay is kept between attempts so that the next failure can double it.
    retry.delay = retry.delay <= 0.0f ? kFirstRetrySeconds
                                      : std::min(retry.delay * 2.0f, kLongestRetrySeconds);
    retry.remaining = retry.delay;
}

void AdsManager::AdvanceRetries(float deltaSeconds) {
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial}) {
        Retry& retry = RetryOf(kind);
        if (retry.remaining < 0.0f) {
            continue;
        }
        retry.remaining -= deltaSeconds;
        if (retry.remaining <= 0.0f) {
            // Cleared before Load: should the load fail during the call, ScheduleRetry sets a new
            // wait that must not be overwritten here. Only `remaining` is reset, so the back-off
            // goes on growing.
            retry.remaining = -1.0f;
            Load(kind);
        }
    }
}

void AdsManager::OnAdLoaded(AdKind kind) {
    // A success drops any waiting retry and the grown delay, so the next failure starts again at 1
    // second.
    RetryOf(kind) = Retry{};
    if (kind == AdKind::Rewarded) {
        _rewardedLoaded = true;
        Dbg::Log("[AdsManager] :: Rewarded load SUCCESS");
        return;
    }
    _interstitialLoaded = true;
    Dbg::Log("[AdsManager] :: Interstitial load SUCCESS");
}

void AdsManager::OnAdLoadFailed(AdKind kind, const Platform::AdError& error) {
    const bool rewarded = kind == AdKind::Rewarded;
    (rewarded ? _rewardedLoaded : _interstitialLoaded) = false;
    Dbg::Log(std::string(rewarded ? "[AdsManager] :: Rewarded load FAIL: "
                                  : "[AdsManager] :: Interstitial load FAIL: ") +
                 error.message,
             Dbg::Red);
    ScheduleRetry(kind);
}

void AdsManager::OnAdDisplayed(AdKind kind) {
    Dbg::Log(kind == AdKind::Rewarded ? "[AdsManager] :: Rewarded show started"
                                      : "[AdsManager] :: Interstitial show started");
    GameCore::utils().audio().StopEverything();
}

void AdsManager::OnAdDisplayFailed(AdKind kind, const Platform::AdError& error) {
    const bool rewarded = kind == AdKind::Rewarded;
    Dbg::Log(std::string(rewarded ? "[AdsManager] :: Rewarded show FAIL: "
                                  : "[AdsManager] :: Interstitial show FAIL: ") +
                 error.message,
             Dbg::Red);
    // Sound is restarted here as well as in OnAdClosed, so either ending undoes the stop made in
    // OnAdDisplayed.
    GameCore::utils().audio().StartEverything();
    if (rewarded) {
        rewardGrantedThisShow = false;
    }
    OnAdWatchFail();
    Load(kind);
}

void AdsManager::OnAdRewarded(AdKind kind) {
    if (kind != AdKind::Rewarded) {
        return;
    }
    Dbg::Log("[AdsManager] :: Rewarded COMPLETED");
    // Set before the signal, and read by OnAdClosed to tell a paid show from a skipped one.
    rewardGrantedThisShow = true;
    OnAdWatchedSuccess();
}

void AdsManager::OnAdClosed(AdKind kind) {
    GameCore::utils().audio().StartEverything();
    if (kind == AdKind::Interstitial) {
        Dbg::Log("[AdsManager] :: Interstitial closed");
        _interstitialLoaded = false;
        Load(kind);
        return;
    }
    Dbg::Log("[AdsManager] :: Rewarded closed");
    _rewardedLoaded = false;
    // A paid show has already raised OnAdWatchedSuccess, so the failure is raised only when no
    // reward came. This lets a skipped ad end the wait of WatchRewardedVideo.
    if (!rewardGrantedThisShow) {
        OnAdWatchFail();
    }
    Load(kind);
}

void AdsManager::Show(AdKind kind, const std::string& placement) {
    const bool rewarded = kind == AdKind::Rewarded;
    // Asks the service itself instead of trusting the cached flag, and corrects that flag when no
    // ad can be shown. The failure signal is raised inside this call, before Show returns.
    if (!_started || !Service().HasAd(kind) || !Service().IsReady(kind)) {
        (rewarded ? _rewardedLoaded : _interstitialLoaded) = false;
        OnAdWatchFail();
        return;
    }
    if (rewarded) {
        // Forgets the previous show's reward; otherwise a skipped ad after a paid one would raise
        // no failure.
        rewardGrantedThisShow = false;
    }
    // A capped placement does not block the show: the ad runs without a placement name.
    const bool plain = placement.empty() || Service().IsPlacementCapped(placement);
    Service().Show(kind, plain ? std::string() : placement);
}

void AdsManager::ShowRewardedVideo() {
    Show(AdKind::Rewarded, rewardedPlacementName);
}

void AdsManager::ShowInterstitialVideo() {
    Show(AdKind::Interstitial, interstitialPlacementName);
}

void AdsManager::WatchRewardedVideo(std::function<void()> onWatched,
                                    std::function<void()> onFailed) {
    // Both handlers go as soon as either runs: a show ends once, whichever way.
    auto tokens = std::make_shared<std::pair<Engine::Signal<>::Token, Engine::Signal<>::Token>>();
    // The handlers are created before their tokens are known, so both share one pair that is
    // filled in as Add returns.
    auto unsubscribe = [this, tokens] {
        OnAdWatchedSuccess.Remove(tokens->first);
        OnAdWatchFail.Remove(tokens->second);
    };
    // Unsubscribes before running the callback. If the callback starts another show that fails at
    // once, this call's failure handler is already gone and cannot run as well.
    tokens->first = OnAdWatchedSuccess.Add([unsubscribe, onWatched = std::move(onWatched)] {
        unsubscribe();
        if (onWatched) {
            onWatched();
        }
    });
    tokens->second = OnAdWatchFail.Add([unsubscribe, onFailed = std::move(onFailed)] {
        unsubscribe();
        if (onFailed) {
            onFailed();
        }
    });
    // Comes last because a show with no ad ready raises OnAdWatchFail immediately, when both
    // handlers and their tokens must be in place.
    ShowRewardedVideo();
}
