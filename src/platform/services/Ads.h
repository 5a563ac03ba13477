// The advertisement mediation service: rewarded and interstitial ads. This header is everything the
// game may ask of it. The game initialises it with an application key, creates one ad object of
// each kind for its ad unit, loads them, asks whether one is ready, shows it and hears back through
// AdsListener. Interstitials are capped by the service: a capped show fails with kCappedError.
//
// Callbacks are never raised inside a call: the service queues them and Update() (run by the game
// once per frame, on the main thread) delivers them, with the frame's time for the service's own
// clocks.
//
// The game reaches it through Shared(): the local sandbox provider unless a test or the front end
// installed another one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Platform {

enum class AdKind { Rewarded = 0, Interstitial = 1 };

struct AdError {
    int code = 0;
    std::string message;
};

class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializationFailed(const AdError& error) = 0;
    virtual void OnAdLoaded(AdKind kind) = 0;
    virtual void OnAdLoadFailed(AdKind kind, const AdError& error) = 0;
    virtual void OnAdDisplayed(AdKind kind) = 0;
    virtual void OnAdDisplayFailed(AdKind kind, const AdError& error) = 0;
    // Rewarded ads only: watched long enough to pay.
    virtual void OnAdRewarded(AdKind kind) = 0;
    virtual void OnAdClosed(AdKind kind) = 0;
};

class AdsService {
public:
    static constexpr int kNoFillError = 204;
    static constexpr int kCappedError = 429;
    static constexpr int kNotReadyError = 409;

    virtual ~AdsService() = default;

    virtual void SetListener(AdsListener* listener) = 0;
    // Ends with OnInitialized or OnInitializationFailed.
    virtual void Initialize(std::string_view appKey) = 0;
    // Makes the one ad object of `kind` for `adUnitId` (replacing an earlier one).
    virtual void CreateAd(AdKind kind, std::string_view adUnitId) = 0;
    virtual bool HasAd(AdKind kind) const = 0;
    // Ends with OnAdLoaded or OnAdLoadFailed.
    virtual void Load(AdKind kind) = 0;
    virtual bool IsReady(AdKind kind) const = 0;
    // Shows a loaded ad (placement may be empty). Ends with OnAdDisplayFailed, or OnAdDisplayed
    // and, later, OnAdClosed (a rewarded ad watched to its end also gets OnAdRewarded first).
    virtual void Show(AdKind kind, std::string_view placement) = 0;
    virtual bool IsPlacementCapped(std::string_view placement) const = 0;
    // Delivers queued callbacks; `deltaSeconds` is the time since the last call.
    virtual void Update(double deltaSeconds) = 0;

    static AdsService& Shared();
    // Replaces the shared service (nullptr: a new sandbox provider on the next Shared()).
    static void SetShared(std::unique_ptr<AdsService> service);

private:
    static std::unique_ptr<AdsService>& SharedSlot();
};

}  // namespace Platform
