/*
 * Records the game's calls at once but holds the scripted answers as closures until Update runs
 * them on the listener. Readiness moves ahead of the callbacks: AnswerLoad sets it when called and
 * Show clears it, so after a show IsReady stays false until another successful AnswerLoad.
 */
#include "platform/services/FakeAds.h"

namespace Platform {

void FakeAds::Initialize(std::string_view key) {
    appKey = std::string(key);
    ++initializeCalls;
}

void FakeAds::Show(AdKind kind, std::string_view placement) {
    shows.emplace_back(placement);
    _ready[Index(kind)] = false;
}

void FakeAds::AnswerInitialize(bool ok) {
    Queue([ok](AdsListener& listener) {
        if (ok) {
            listener.OnInitialized();
        } else {
            listener.OnInitializationFailed({1, "initialisation failed"});
        }
    });
}

void FakeAds::AnswerLoad(AdKind kind, bool ok) {
    _ready[Index(kind)] = ok;
    Queue([kind, ok](AdsListener& listener) {
        if (ok) {
            listener.OnAdLoaded(kind);
        } else {
            listener.OnAdLoadFailed(kind, {kNoFillError, "no fill"});
        }
    });
}

void FakeAds::AnswerShow(AdKind kind, bool watched) {
    Queue([kind, watched](AdsListener& listener) {
        listener.OnAdDisplayed(kind);
        // The reward goes out between display and close.
        if (watched && kind == AdKind::Rewarded) {
            listener.OnAdRewarded(kind);
        }
        listener.OnAdClosed(kind);
    });
}

void FakeAds::AnswerDisplayFailed(AdKind kind) {
    Queue([kind](AdsListener& listener) {
        listener.OnAdDisplayFailed(kind, {kNotReadyError, "display failed"});
    });
}

void FakeAds::Update(double) {
    std::vector<std::function<void(AdsListener&)>> calls;
    // Swapped out first, so an answer queued by a callback waits for the next Update; without a
    // listener the batch is dropped.
    calls.swap(_calls);
    if (_listener == nullptr) {
        return;
    }
    for (auto& call : calls) {
        call(*_listener);
    }
}

}  // namespace Platform
