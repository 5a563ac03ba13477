/*
 * Simulates an ad provider on a clock that moves only when Update is called. Requests change a
 * slot or the running show and queue a Call; Update advances the timers and then delivers the
 * queue, so no listener method runs inside Load, Show or Close. An ad must be created, then
 * loaded, then shown, and each finished load pays for one show.
 */
#include "platform/services/SandboxAds.h"

#include <algorithm>

namespace Platform {

SandboxAds* SandboxAds::Active() {
    return dynamic_cast<SandboxAds*>(&AdsService::Shared());
}

void SandboxAds::Initialize(std::string_view appKey) {
    if (appKey.empty()) {
        // The ad kind is filler here: OnInitializationFailed is passed only the error.
        Queue({Call::Kind::InitFailed, AdKind::Rewarded, {1, "no application key"}});
        return;
    }
    Queue({Call::Kind::Initialized});
}

void SandboxAds::CreateAd(AdKind kind, std::string_view) {
    // The whole slot is replaced, so creating an ad again discards a ready one and any load in
    // progress.
    SlotOf(kind) = Slot{.exists = true};
}

bool SandboxAds::HasAd(AdKind kind) const {
    return SlotOf(kind).exists;
}

void SandboxAds::Load(AdKind kind) {
    Slot& slot = SlotOf(kind);
    // A load already running keeps its timer, so repeated calls cannot postpone the answer.
    // Ignored requests queue no call.
    if (!slot.exists || slot.ready || slot.loadingFor.has_value()) {
        return;
    }
    slot.loadingFor = kLoadSeconds;
}

bool SandboxAds::IsReady(AdKind kind) const {
    return SlotOf(kind).ready;
}

bool SandboxAds::IsPlacementCapped(std::string_view) const {
    // One interval covers every placement. After a show at clock 10 with the default 120 seconds,
    // the cap holds until just before 130.
    return _lastInterstitialAt.has_value() &&
           _clock - *_lastInterstitialAt < interstitialIntervalSeconds;
}

void SandboxAds::Show(AdKind kind, std::string_view placement) {
    Slot& slot = SlotOf(kind);
    if (_showing.has_value() || !slot.ready) {
        Queue({Call::Kind::DisplayFailed, kind, {kNotReadyError, "no ad ready"}});
        return;
    }
    // A capped ad keeps its ready flag and can be shown later without a new load.
    if (kind == AdKind::Interstitial && IsPlacementCapped(placement)) {
        Queue({Call::Kind::DisplayFailed, kind, {kCappedError, "interstitial capped"}});
        return;
    }
    slot.ready = false;
    _showing = kind;
    _secondsLeft = kAdSeconds;
    _rewardPaid = false;
    if (kind == AdKind::Interstitial) {
        // The interval runs from the moment of display, not from the closing.
        _lastInterstitialAt = _clock;
    }
    Queue({Call::Kind::Displayed, kind});
}

void SandboxAds::Close() {
    if (!_showing.has_value()) {
        return;
    }
    // Queued before the reset because it reads *_showing. Once that is empty AdvanceShow stops, so
    // an ad closed early never pays.
    Queue({Call::Kind::Closed, *_showing});
    _showing.reset();
}

void SandboxAds::Update(double deltaSeconds) {
    // Timers move before the queue is taken, so a load or reward that falls due now is reported in
    // this same update.
    _clock += deltaSeconds;
    AdvanceLoads(deltaSeconds);
    AdvanceShow(deltaSeconds);
    std::vector<Call> calls;
    // Handlers may call Load or Show, which append to _calls; swapping keeps the loop's vector
    // stable and leaves those calls for the next update. Without a listener the taken calls are
    // dropped.
    calls.swap(_calls);
    if (_listener == nullptr) {
        return;
    }
    for (const Call& call : calls) {
        switch (call.kind) {
            case Call::Kind::Initialized:
                _listener->OnInitialized();
                break;
            case Call::Kind::InitFailed:
                _listener->OnInitializationFailed(call.error);
                break;
            case Call::Kind::Loaded:
                _listener->OnAdLoaded(call.ad);
                break;
            case Call::Kind::LoadFailed:
                _listener->OnAdLoadFailed(call.ad, call.error);
                break;
            case Call::Kind::Displayed:
                _listener->OnAdDisplayed(call.ad);
                break;
            case Call::Kind::DisplayFailed:
                _listener->OnAdDisplayFailed(call.ad, call.error);
                break;
            case Call::Kind::Rewarded:
                _listener->OnAdRewarded(call.ad);
                break;
            case Call::Kind::Closed:
                _listener->OnAdClosed(call.ad);
                break;
        }
    }
}

void SandboxAds::AdvanceLoads(double deltaSeconds) {
    // The index doubles as the AdKind value, matching SlotOf.
    for (int index = 0; index < 2; ++index) {
        Slot& slot = _slots[index];
        if (!slot.loadingFor.has_value()) {
            continue;
        }
        *slot.loadingFor -= deltaSeconds;
        if (*slot.loadingFor > 0.0) {
            continue;
        }
        slot.loadingFor.reset();
        const AdKind kind = static_cast<AdKind>(index);
        // The switch is read when the load ends, not when it starts. After a failure the slot is
        // neither ready nor loading, so Load can be called again.
        if (_loadFailures) {
            Queue({Call::Kind::LoadFailed, kind, {kNoFillError, "no connection"}});
            continue;
        }
        slot.ready = true;
        Queue({Call::Kind::Loaded, kind});
    }
}

void SandboxAds::AdvanceShow(double deltaSeconds) {
    if (!_showing.has_value()) {
        return;
    }
    // Clamping makes the exact comparison with zero valid: 0.3 seconds left and a step of 0.5 give
    // 0.0. The countdown then stays at zero while the ad is open, so _rewardPaid keeps later
    // updates from paying again.
    _secondsLeft = std::max(0.0, _secondsLeft - deltaSeconds);
    if (_secondsLeft == 0.0 && !_rewardPaid && *_showing == AdKind::Rewarded) {
        _rewardPaid = true;
        Queue({Call::Kind::Rewarded, AdKind::Rewarded});
    }
}

}  // namespace Platform
