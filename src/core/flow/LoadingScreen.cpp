// The loading screen's layout.
#include "core/flow/LoadingScreen.h"

#include "core/flow/StartupSequence.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "ui/ScreenLayout.h"

using Ui::ScreenLayout;

namespace Flow {

void LoadingScreen::Build(Engine::Scene& scene) {
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("Canvas");
    ScreenLayout::Label("Title", root, 600.0f, "Encore");
    Engine::Text& status = ScreenLayout::Label("Status", root, 100.0f, "Starting...");
    auto& bar = ScreenLayout::Placed("Progress", root, -100.0f, {700.0f, 40.0f})
                    .AddComponent<Engine::Image>();
    bar.filled = true;
    bar.fillAmount = 0.0f;
    bar.raycastTarget = false;

    Engine::Text& notice = ScreenLayout::Label("Notice", root, -250.0f, "");

    auto& sequence = root.AddComponent<StartupSequence>();
    sequence.status = &status;
    sequence.notice = &notice;
    sequence.progress = &bar;
}

}  // namespace Flow
