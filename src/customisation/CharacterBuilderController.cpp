// The character builder's wiring and step flow.
#include "customisation/CharacterBuilderController.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "analytics/AnalyticsManager.h"
#include "core/base/GameCore.h"
#include "core/base/GameObjectExtensions.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "customisation/AppearanceChoiceEffect.h"
#include "customisation/CharacterBuilderModel.h"
#include "customisation/CharacterBuilderView.h"
#include "customisation/TattooPicker.h"
#include "economy/ShopTabs.h"
#include "economy/ShopWindow.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"

namespace Customisation {

namespace {

// The listener's token, 0 without a button.
uint64_t OnClick(Engine::Button* button, std::function<void()> action) {
    return button != nullptr ? button->onClick.Add(std::move(action)) : 0;
}

// Accepts a null button, as OnClick does, so an unassigned button with its token 0 needs no check
// by the caller.
void RemoveClick(Engine::Button* button, uint64_t token) {
    if (button != nullptr) {
        button->onClick.Remove(token);
    }
}

bool IsActive(const Engine::GameObject* object) {
    return object != nullptr && object->activeSelf();
}

}  // namespace

CharacterBuilderController::CharacterBuilderController(
    CharacterBuilderView& view, ::Model::Scenes::CharacterBuilderModel& model)
    : View(view), Model(model) {
    Init();
}

// One flag for the whole program run, not one per controller: reopening the builder does not bring
// the offer back early.
bool& CharacterBuilderController::StarterPackOfferReady() {
    static bool ready = true;
    return ready;
}

void CharacterBuilderController::Init() {
    View.Init();
    View.TransitionTo();
    WireButtons();
    ShowSeasonColourButtons();
    ::Model::PlayerStates::Player* player = Model.player;
    // Captures the player pointer rather than the controller. The pointer is read once, here, so a
    // player set on the model later is not seen; without a player, saving changes no state.
    View.onSaved = [player] {
        if (player != nullptr) {
            player->TransitionTo(std::make_shared<::Model::PlayerStates::EpisodePlayerState>());
        }
    };
}

// The listeners capture `this`, so the controller must stay alive and at the same address for as
// long as these buttons can be clicked.
void CharacterBuilderController::WireButtons() {
    OnClick(View.LeftSliderButton, [this] { View.NextItem(false); });
    OnClick(View.RightSliderButton, [this] { View.NextItem(true); });
    OnClick(View.ChooseButton, [this] { OnChooseButtonClick(); });
    // The tokens of Confirm and Back are kept because OnConfirmButtonClick removes both listeners.
    _confirmToken = OnClick(View.ConfirmButton, [this] { OnConfirmButtonClick(); });
    _backToken = OnClick(View.BackButton, [this] { OnBackButtonClick(); });
    OnClick(View.FinishButton, [this] { View.SaveExit(); });
    OnClick(View.ColorPickerButton, [this] {
        if (View.colorPicker == nullptr) {
            return;
        }
        // Starts the picker from the colour the hair has now, before it is shown.
        if (View.PlayerHairImage != nullptr) {
            View.colorPicker->SetColor(View.PlayerHairImage->color);
        }
        Engine::GameObject& picker = View.colorPicker->gameObject();
        // The same button opens and closes the picker.
        picker.SetActive(!picker.activeSelf());
    });
    OnClick(View.ExitButton, [this] { OnExitButtonClick(); });
    OnClick(View.GetDiamondsButton, [this] { OpenShop(); });
    OnClick(View.DiamondButton, [this] { OpenShop(); });
    OnClick(View.NoTicketsBackButton, [this] { View.ShowClothesDiamonds(); });
    OnClick(View.CloseShopButton, [this] { CloseShop(); });
    if (View.shopWindow != nullptr) {
        // The shop also closes itself (its own Close button).
        View.shopWindow->onClosed.Add([this] { OnShopClosed(); });
    }
    if (View.colorPicker != nullptr) {
        View.colorPicker->onColorChanged.Add(
            [this](const Engine::Color& color) { View.SetColorHair(color); });
    }
    // Both seasons' buttons are wired here; ShowSeasonColourButtons then decides which set can be
    // seen.
    for (const auto* list : {&View.HairColorPickers_s1, &View.HairColorPickers_s2}) {
        for (Engine::Button* button : *list) {
            // A colour button is named by its colour's hex digits.
            OnClick(button, [this, hex = button->gameObject().name] { View.SetColorHair(hex); });
        }
    }
}

// Season 2 shows the second set; every other season number shows the first.
void CharacterBuilderController::ShowSeasonColourButtons() {
    const bool secondSeason = Model.CurrentSeason() == 2;
    for (Engine::Button* button : View.HairColorPickers_s1) {
        button->gameObject().SetActive(!secondSeason);
    }
    for (Engine::Button* button : View.HairColorPickers_s2) {
        button->gameObject().SetActive(secondSeason);
    }
}

// Steps through View.states in order and wraps at the end. With three states, the second (position
// 1) gives index 2, the third gives 3 and 3 % 3 = 0, the first again; a state not in the list also
// gives the first. The list must not be empty, as its size is the divisor.
void CharacterBuilderController::MoveNextState() {
    const auto& states = View.states;
    auto at = std::find(states.begin(), states.end(), View.CurrentState());
    const size_t index = at == states.end() ? 0 : static_cast<size_t>(at - states.begin()) + 1;
    View.SetState(states[index % states.size()]);
    View.TransitionTo();
}

void CharacterBuilderController::OnChooseButtonClick() {
    if (Model.IsPremiumAnimStarted && View.PremiumButtonClickEffect != nullptr) {
        View.PremiumButtonClickEffect->Restart();
    }
    // A copy, because MoveNextState changes the current state and the steps below still need the
    // one the click came from.
    const std::string from = View.CurrentState();
    if (from == "dressing" && View.CurrentClothes) {
        // An owned dress is made free before the gem check, so its old price cannot hold the
        // player back.
        if (Model.IsDressPurchased(View.CurrentClothes->image)) {
            View.CurrentClothes->cost = 0;
        }
        // Spending the last gem is allowed: 50 gems and a cost of 50 leave 0 and pass, while 49
        // gems leave -1 and bring up the warning.
        if (Model.Gems() - View.CurrentClothes->cost < 0) {
            GameObjectExtensions::SetActiveIfAny(View.DiamondsWarningPanel, true);
        } else {
            MoveNextState();
        }
    } else if (from == "tattoo") {
        const int sum = View.tattooPicker != nullptr ? View.tattooPicker->GetSumCost() : 0;
        if (Model.Gems() - sum < 0) {
            GameObjectExtensions::SetActiveIfAny(View.DiamondsWarningPanel, true);
        } else {
            MoveNextState();
        }
    } else {
        MoveNextState();
    }
    // Runs after a refusal too. The state is then unchanged, so a refused dress enters the
    // dressing step again, with the warning panel already up.
    EnterCurrentStep();
    if (from == "tattoo") {
        View.BuyTattoo();
    } else if (from == "dressing" && View.CurrentState() != from) {
        // Reached when the step has moved on; after a refusal the state is still dressing and no
        // dress is saved.
        View.SaveDress();
    }
}

void CharacterBuilderController::EnterCurrentStep() {
    const std::string& step = View.CurrentState();
    if (step == "dressing") {
        // With no clothes in the model the choice stays empty, and OnChooseButtonClick then moves
        // on without a gem check.
        View.CurrentClothes.reset();
        if (!Model.Clothes.empty()) {
            View.CurrentClothes = Model.Clothes.front();
            if (View.PlayerDressImage != nullptr) {
                View.PlayerDressImage->sprite =
                    Model.GetCustomisationSprite(View.CurrentClothes->image);
            }
        }
        View.ShowClothesDiamonds();
        View.UpdateParticleState(IsActive(View.DiamondsWarningPanel), false);
        return;
    }
    if (step == "tattoo") {
        if (View.PlayerDressImage != nullptr) {
            View.PlayerDressImage->sprite =
                Model.GetCustomisationSprite(CharacterBuilderView::kSwimsuit);
        }
        return;
    }
    if (step == "first_look") {
        View.ShowHidePremiumPrice(false, 0);
        View.UpdateParticleState(false, false);
    }
}

void CharacterBuilderController::OnConfirmButtonClick() {
    // Set before the effect starts, since the effect's callback does nothing but call
    // TransitionTo, which has to find the new state in place.
    View.SetState("name");  // shown once the effect is over
    // A dress counts as premium when its image name contains "Prem", in exactly this case; without
    // a chosen dress the look is not premium.
    const bool premium =
        View.CurrentClothes && View.CurrentClothes->image.find("Prem") != std::string::npos;
    if (View.appearanceChoiceEffect != nullptr) {
        // Captures the view, not the controller; the view must still exist when the effect ends
        // about 2 seconds later.
        View.appearanceChoiceEffect->Show(premium, [view = &View] { view->TransitionTo(); });
    } else {
        View.TransitionTo();
    }
    GameCore::analytics().Send_AppearanceChosen(Model.CurrentSeason());
    // The look is final from here on.
    RemoveClick(View.ConfirmButton, _confirmToken);
    RemoveClick(View.BackButton, _backToken);
}

// Returns to "race" from whichever step is current, and gives the Choose button its default sprite
// again.
void CharacterBuilderController::OnBackButtonClick() {
    if (View.ChooseButton != nullptr) {
        if (auto* image = View.ChooseButton->gameObject().GetComponent<Engine::Image>()) {
            image->sprite = View.DefaultChooseSprite;
        }
    }
    View.SetState("race");
    View.TransitionTo();
}

void CharacterBuilderController::OpenShop() {
    View.UpdateParticleState(false, true);
    GameObjectExtensions::SetActiveIfAny(View.ShopBg, true);
    if (View.shopWindow != nullptr) {
        View.shopWindow->Open(Constants::System::ShopTabs::gems);
    }
    // The offer comes up at most once per kStarterPackOfferSeconds; the shop itself has already
    // been opened by now.
    if (!StarterPackOfferReady()) {
        return;
    }
    if (CharacterBuilderView::IsStarterPackAvailable()) {
        GameObjectExtensions::SetActiveIfAny(View.StarterPack, true);
    }
    // Cleared even when the pack was not available, so that opening also starts the waiting time.
    StarterPackOfferReady() = false;
    // Started on the engine, not on the view: the StopAllCoroutines in OnExitButtonClick would
    // otherwise end the wait and leave the flag false.
    Engine::Current().StartRoutine(RearmStarterPackOffer());
}

Engine::Routine CharacterBuilderController::RearmStarterPackOffer() {
    co_await Engine::WaitForSeconds{kStarterPackOfferSeconds};
    StarterPackOfferReady() = true;
}

// An open shop reports its closing through onClosed, which runs OnShopClosed; returning here keeps
// that from running twice. If the shop is missing or already inactive, the call below still hides
// the background.
void CharacterBuilderController::CloseShop() {
    if (View.shopWindow != nullptr && View.shopWindow->gameObject().activeSelf()) {
        View.shopWindow->Close();  // tells OnShopClosed
        return;
    }
    OnShopClosed();
}

void CharacterBuilderController::OnShopClosed() {
    // OpenShop turned the particles off; they come back just for the dressing step while its price
    // panel is up.
    if (View.CurrentState() == "dressing" && IsActive(View.ClothesDiamondsPanel)) {
        View.UpdateParticleState(true, false);
    }
    GameObjectExtensions::SetActiveIfAny(View.ShopBg, false);
}

void CharacterBuilderController::OnExitButtonClick() {
    View.StopAllCoroutines();
    ::Model::PlayerStates::Player* player = Model.player;
    if (player == nullptr) {
        return;
    }
    // Straight in, without the builder's exit step: nothing of this screen is kept.
    auto menu = std::make_shared<::Model::PlayerStates::MainMenuState>();
    player->SetState(menu);
    // onEnter is called by hand, so the state must be given its player first.
    menu->_player = player;
    menu->onEnter();
}

}  // namespace Customisation
