// A scripted ad service for tests: it records what the game asked for, and the test raises each
// answer (load, show, reward, close) when it wants. Answers still go out through Update.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/Ads.h"

namespace Platform {

class FakeAds final : public AdsService {
public:
    std::string appKey;
    int initializeCalls = 0;
    int loadCalls[2] = {0, 0};
    std::vector<std::string> shows;  // placements of every Show, "" when none
    bool capped = false;

    void SetListener(AdsListener* listener) override { _listener = listener; }
    void Initialize(std::string_view key) override;
    void CreateAd(AdKind kind, std::string_view) override { _exists[Index(kind)] = true; }
    bool HasAd(AdKind kind) const override { return _exists[Index(kind)]; }
    void Load(AdKind kind) override { ++loadCalls[Index(kind)]; }
    bool IsReady(AdKind kind) const override { return _ready[Index(kind)]; }
    void Show(AdKind kind, std::string_view placement) override;
    bool IsPlacementCapped(std::string_view) const override { return capped; }
    void Update(double deltaSeconds) override;

    // The answers the test raises; they are delivered by the next Update.
    void AnswerInitialize(bool ok);
    void AnswerLoad(AdKind kind, bool ok);
    // A show that is displayed, rewarded when `watched` (rewarded ads), then closed.
    void AnswerShow(AdKind kind, bool watched);
    void AnswerDisplayFailed(AdKind kind);

private:
    static int Index(AdKind kind) { return static_cast<int>(kind); }
    template <typename F>
    void Queue(F call) {
        _calls.emplace_back(std::move(call));
    }

    AdsListener* _listener = nullptr;
    bool _exists[2] = {false, false};
    bool _ready[2] = {false, false};
    std::vector<std::function<void(AdsListener&)>> _calls;
};

}  // namespace Platform
