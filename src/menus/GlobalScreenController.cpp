// Wiring of the global screen.
#include "menus/GlobalScreenController.h"

#include <memory>

#include "analytics/AnalyticsManager.h"
#include "analytics/ProductLogManager.h"
#include "core/base/GameCore.h"
#include "core/player/MainMenuState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

namespace Model::Scenes {

GlobalScreenController::GlobalScreenController(GlobalScreenView& view, GlobalScreenModel& model)
    : View(view), Model(model) {
    InitView();
}

void GlobalScreenController::InitView() {
    // View.InitView may already finish the hub, when no playable entry is left or there was no
    // starred one; the handlers below are wired either way.
    View.InitView();
    View.TutorialOkButton->onClick.Add([this] { OnTutorialOk(); });
    View.ExitButton->onClick.Add([this] { View.OnExitButtonClick(); });
    View.WarningOkButton->onClick.Add([this] { View.WarningPanel->SetActive(false); });
    View.HomeButton->onClick.Add([this] { OnExitButtonClick(); });
}

void GlobalScreenController::OnExitButtonClick() {
    auto menu = std::make_shared<PlayerStates::MainMenuState>();
    // The new state becomes current before its onEnter runs, and the local shared_ptr keeps it
    // alive through that call.
    Model.player->SetState(menu);
    menu->onEnter();
}

void GlobalScreenController::OnTutorialOk() {
    View.TutorialPanel->SetActive(false);
    // The stored flag is what keeps InitView from showing the panel on the next visit.
    Model.SetTutorialCheck(true);
    GameCore::analytics().Send_TutorialComplete(Model.CurrentSeason());
    // The product log is optional, so the analytics event above does not depend on it.
    if (Model._productLog != nullptr) {
        Model._productLog->Log("Tutorial Completed");
    }
}

}  // namespace Model::Scenes
