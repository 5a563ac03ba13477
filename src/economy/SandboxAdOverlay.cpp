/*
 * Mirrors the state of the active sandbox ad provider on screen. Create builds a persistent root
 * with a hidden "Ad" child, and Update then polls the provider each frame, showing, refreshing or
 * hiding that child. The overlay keeps no ad state of its own: the close button only tells the
 * provider, and the next Update sees the result.
 */
#include "economy/SandboxAdOverlay.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/SandboxAds.h"
#include "ui/ScreenLayout.h"

void SandboxAdOverlay::Create() {
    Engine::Engine& engine = Engine::Current();
    if (engine.FindObjectOfType<SandboxAdOverlay>(true) != nullptr) {
        return;
    }
    using Ui::ScreenLayout;
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("AdOverlay", kSortingOrder);
    engine.DontDestroyOnLoad(root);
    auto& component = root.AddComponent<SandboxAdOverlay>();
    Engine::GameObject& overlay = ScreenLayout::Placed("Ad", root, 0.0f, engine.screenSize);
    overlay.AddComponent<Engine::Image>().color = Engine::Color{0.05f, 0.05f, 0.1f, 1.0f};
    ScreenLayout::Label("Title", overlay, 300.0f, "Advertisement (sandbox)");
    component._countdown = &ScreenLayout::Label("Countdown", overlay, 100.0f, "");
    // The provider is looked up at each click, not captured, because the button outlives scene
    // loads and there may be no active provider by then.
    ScreenLayout::LabelledButton("CloseAdButton", overlay, -300.0f, "Close ad").onClick.Add([] {
        if (Platform::SandboxAds* ads = Platform::SandboxAds::Active()) {
            ads->Close();
        }
    });
    // Only the child is switched off. The root stays active, so its component goes on receiving
    // Update and can show the overlay later.
    overlay.SetActive(false);
    // Set last: Update does nothing while _overlay is null, so once it is set _countdown is set
    // too.
    component._overlay = &overlay;
}

void SandboxAdOverlay::Update(float) {
    Platform::SandboxAds* ads = Platform::SandboxAds::Active();
    const bool showing = ads != nullptr && ads->Showing().has_value();
    if (_overlay == nullptr) {
        return;
    }
    if (!showing) {
        if (_overlay->activeSelf()) {
            _overlay->SetActive(false);
        }
        return;
    }
    // Rounded up, so 4.2 s reads "5 s left" and 0.3 s still reads "1 s left"; the closing text
    // appears only when no time is left.
    const int left = static_cast<int>(std::ceil(ads->SecondsLeft()));
    const bool rewarded = *ads->Showing() == Platform::AdKind::Rewarded;
    _countdown->SetText(left > 0
                            ? std::to_string(left) + " s left" + (rewarded ? " for the reward" : "")
                            : (rewarded ? "Reward earned: close the ad" : "Close the ad"));
    if (!_overlay->activeSelf()) {
        _overlay->SetActive(true);
    }
}
