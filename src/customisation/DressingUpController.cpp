// Wiring of the dressing-up screen.
#include "customisation/DressingUpController.h"

#include <memory>

#include "core/player/MainMenuState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

namespace Model::Scenes {

namespace {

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
    OnClick(View.CloseShopButton, [this] { CloseShop(); });
}

void DressingUpController::OpenShop() {
    View.UpdateParticleState(false);
    View.ShopBg->SetActive(true);
    View.ShopWindow->SetActive(true);
}

void DressingUpController::CloseShop() {
    if (View.ClothesDiamondsPanel->activeSelf()) {
        View.UpdateParticleState(true);
    }
    View.ShopBg->SetActive(false);
    View.ShopWindow->SetActive(false);
}

void DressingUpController::OnExitButtonClick() {
    auto menu = std::make_shared<PlayerStates::MainMenuState>();
    Model.player->SetState(menu);
    menu->onEnter();
}

}  // namespace Model::Scenes
