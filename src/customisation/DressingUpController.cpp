// Wiring of the dressing-up screen.
#include "customisation/DressingUpController.h"

#include <memory>

#include "core/player/MainMenuState.h"
#include "economy/ShopWindow.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

namespace Model::Scenes {

namespace {

// Connects the dressing-up buttons to the view and the shop. The constructor runs Init, which
// opens the view and then adds the handlers; buttons the scene lacks are skipped. The handlers
// hold a plain pointer to the controller, so it must live as long as they can fire. OpenShop and
// CloseShop form a pair around the shop window, the second being run by the window's onClosed
// event.
template <typename Action>
void OnClick(Engine::Button* button, Action action) {
    if (button != nullptr) {
        button->onClick.Add(std::move(action));
    }
}

}  // namespace

DressingUpController::DressingUpController(DressingUpView& view, DressingUpModel& model)
    : View(view), Model(model) {
    Init();
}

void DressingUpController::Init() {
    View.Init();
    OnClick(View.LeftSliderButton, [this] { View.NextItem(false); });
    OnClick(View.RightSliderButton, [this] { View.NextItem(true); });
    OnClick(View.ConfirmButton, [this] { View.Confirm(); });
    OnClick(View.ExitButton, [this] { OnExitButtonClick(); });
    OnClick(View.NoTicketsBackButton, [this] {
        View.DiamondsWarningPanel->SetActive(false);
        View.UpdateParticleState(true);
    });
    OnClick(View.GetDiamondsButton, [this] { OpenShop(); });
    OnClick(View.DiamondButton, [this] { OpenShop(); });
    // The shop's own Close button closes it; what lies behind it comes back here.
    if (View.ShopWindow != nullptr) {
        View.ShopWindow->onClosed.Add([this] { CloseShop(); });
    }
}

void DressingUpController::OpenShop() {
    View.UpdateParticleState(false);
    // The shop answers the not-enough-gems panel when opened from it.
    View.DiamondsWarningPanel->SetActive(false);
    View.ShopBg->SetActive(true);
    View.ShopWindow->Open(Constants::System::ShopTabs::gems);
}

// Does not close the window itself, only tidies up after it. The price panel's visibility tells
// whether the dress shown is a priced one, and only then do the particles resume.
void DressingUpController::CloseShop() {
    if (View.ClothesDiamondsPanel->activeSelf()) {
        View.UpdateParticleState(true);
    }
    View.ShopBg->SetActive(false);
}

void DressingUpController::OnExitButtonClick() {
    auto menu = std::make_shared<PlayerStates::MainMenuState>();
    // The player is given the new state before onEnter runs, so the menu's entry step finds itself
    // current.
    Model.player->SetState(menu);
    menu->onEnter();
}

}  // namespace Model::Scenes
