// The local sandbox ad provider: an ad is a full-screen overlay (Showing(), drawn by the game)
// counting down kAdSeconds with a close button. A rewarded ad pays when the countdown ends; closing
// it earlier skips it. Loads succeed after kLoadSeconds unless load failures are switched on (as
// when the device is offline). An interstitial cannot be shown again within
// interstitialIntervalSeconds of the last one: the service caps it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/services/Ads.h"

namespace Platform {

class SandboxAds final : public AdsService {
public:
    static constexpr double kAdSeconds = 5.0;
    static constexpr double kLoadSeconds = 0.5;
    double interstitialIntervalSeconds = 120.0;

    void SetListener(AdsListener* listener) override { _listener = listener; }
    void Initialize(std::string_view appKey) override;
    void CreateAd(AdKind kind, std::string_view adUnitId) override;
    bool HasAd(AdKind kind) const override;
    void Load(AdKind kind) override;
    bool IsReady(AdKind kind) const override;
    void Show(AdKind kind, std::string_view placement) override;
    bool IsPlacementCapped(std::string_view placement) const override;
    void Update(double deltaSeconds) override;

    // The ad on screen, if any, and the seconds left on its countdown (0 once it ran out).
    std::optional<AdKind> Showing() const { return _showing; }
    double SecondsLeft() const { return _secondsLeft; }
    // The player closes the ad on screen.
    void Close();

    void SetLoadFailures(bool failing) { _loadFailures = failing; }
    bool LoadFailures() const { return _loadFailures; }
    // The sandbox provider when it is the shared service, else nullptr.
    static SandboxAds* Active();

private:
    struct Slot {
        bool exists = false;
        bool ready = false;
        std::optional<double> loadingFor;  // seconds until the running load answers
    };
    struct Call {
        enum class Kind {
            Initialized,
            InitFailed,
            Loaded,
            LoadFailed,
            Displayed,
            DisplayFailed,
            Rewarded,
            Closed
        } kind;
        AdKind ad = AdKind::Rewarded;
        AdError error;
    };

    Slot& SlotOf(AdKind kind) { return _slots[static_cast<int>(kind)]; }
    const Slot& SlotOf(AdKind kind) const { return _slots[static_cast<int>(kind)]; }
    void Queue(Call call) { _calls.push_back(std::move(call)); }
    void AdvanceLoads(double deltaSeconds);
    void AdvanceShow(double deltaSeconds);

    AdsListener* _listener = nullptr;
    Slot _slots[2];
    std::vector<Call> _calls;
    std::optional<AdKind> _showing;
    double _secondsLeft = 0.0;
    bool _rewardPaid = false;
    bool _loadFailures = false;
    double _clock = 0.0;
    std::optional<double> _lastInterstitialAt;
};

}  // namespace Platform
