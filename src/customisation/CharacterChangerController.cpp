// The character changer's controller.
#include "customisation/CharacterChangerController.h"

#include <memory>

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/player/CharacterChangerState.h"
#include "core/windows/TransitionManager.h"
#include "customisation/CharacterChangerModel.h"
#include "customisation/CharacterChangerView.h"
#include "economy/ShopWindow.h"
#include "economy/StarterPack.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/Image.h"

namespace Customisation {

namespace {

// Connects the changer's buttons to its view and leads the player out of the screen. The
// constructor prepares the view before adding handlers, then starts the star transition. From
// there control is driven by presses: arrows, palettes and Choose go straight to the view, while
// Finish starts a coroutine that shows an effect, has the view save and leaves by the same route
// as Back. The handlers capture the controller's address, so it must live as long as those buttons
// can be pressed. Optional widgets are tested for null, and this helper does so for buttons.
void OnClick(Engine::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->onClick.Add(std::move(action));
    }
}

}  // namespace

CharacterChangerController::CharacterChangerController(CharacterChangerView& view,
                                                       CharacterChangerModel& model)
    : View(view), Model(model) {
    View.InitView();
    View.TransitionTo();
    Init();
    GameCore::transition().DoTransition(TransitionMode::Out, TransitionMaterial::Stars, 0.0f, 1.0f,
                                        true, {});
}

void CharacterChangerController::Init() {
    OnClick(View.BackButton, [this] { OnBackButtonClick(); });
    if (View.colorPicker != nullptr) {
        View.colorPicker->onColorChanged.Add(
            [this](const Engine::Color& color) { View.SetColorHair(color); });
    }
    OnClick(View.ColorPickerButton, [this] {
        if (View.colorPicker == nullptr || View.PlayerHairImage == nullptr) {
            return;
        }
        // The picker takes the hair's present tint before it is toggled, so it opens on the colour
        // the heroine is wearing.
        View.colorPicker->SetColor(View.PlayerHairImage->color);
        Engine::GameObject& picker = View.colorPicker->gameObject();
        picker.SetActive(!picker.activeSelf());
    });
    for (Engine::GameObject* palette : {View.HairColorPickers_s1, View.HairColorPickers_s2}) {
        if (palette == nullptr) {
            continue;
        }
        for (Engine::GameObject* colour : palette->children()) {
            // The object's name is the colour itself, such as "E3C07A" for blonde. The handler
            // keeps its own copy, so it does not depend on the loop variable or on a later
            // renaming.
            const std::string hex = colour->name;
            OnClick(colour->GetComponent<Engine::Button>(),
                    [this, hex] { View.SetColorHair(hex); });
        }
    }
    OnClick(View.FinishButton, [this] { Finish(); });
    OnClick(View.CancelButton, [this] {
        // TransitionTo takes no argument, so the step has to be stored first.
        View._state = CharacterChangerStep::race;
        View.TransitionTo();
    });
    OnClick(View.ChooseButton, [this] { View.Choose(); });
    OnClick(View.LeftSliderButton, [this] { View.NextItem(false); });
    OnClick(View.RightSliderButton, [this] { View.NextItem(true); });
    OnClick(View.GetDiamondsButton, [this] { OpenShop(); });
    OnClick(View.DiamondButton, [this] { OpenShop(); });
    if (View.ShopWindow != nullptr) {
        // The shop's own Close button closes it; the shade behind it goes too.
        View.ShopWindow->onClosed.Add([this] {
            if (View.ShopBg != nullptr) {
                View.ShopBg->SetActive(false);
            }
        });
    }
    if (View.StarterPackBuyButton != nullptr) {
        StarterPack::BindBuyButton(*View.StarterPackBuyButton, [this] {
            if (View.StarterPack != nullptr) {
                View.StarterPack->SetActive(false);
            }
        });
    }
}

// Returns at once: the view runs the coroutine, and saving waits until the effect has been shown.
void CharacterChangerController::Finish() {
    // Once confirmed the look is on its way: a second Finish or a Cancel would save twice or
    // undo what is being saved.
    for (Engine::Button* button : {View.FinishButton, View.CancelButton}) {
        button->onClick.Clear();
        button->interactable = false;
    }
    View.StartCoroutine(ShowChoiceEffect());
}

Engine::Routine CharacterChangerController::ShowChoiceEffect() {
    if (View.appearanceChoiceEffect != nullptr) {
        View.appearanceChoiceEffect->SetActive(true);
    }
    // The rest of the method runs about two seconds later, which is why the effect's pointer is
    // tested again below.
    co_await Engine::WaitForSeconds(kChoiceEffectSeconds);
    if (View.appearanceChoiceEffect != nullptr) {
        View.appearanceChoiceEffect->SetActive(false);
    }
    // The save is requested before the exit begins, while the view and its scene still exist.
    View.SaveExit();
    OnBackButtonClick();
}

void CharacterChangerController::OpenShop() {
    if (View.ShopBg != nullptr) {
        View.ShopBg->SetActive(true);
    }
    if (View.ShopWindow != nullptr) {
        View.ShopWindow->Open(Constants::System::ShopTabs::gems);
    }
}

// May be called with the shop already shut: Close is reached only if the window's object is
// active.
void CharacterChangerController::CloseShop() {
    if (View.ShopBg != nullptr) {
        View.ShopBg->SetActive(false);
    }
    if (View.ShopWindow != nullptr && View.ShopWindow->gameObject().activeSelf()) {
        View.ShopWindow->Close();
    }
}

void CharacterChangerController::OnBackButtonClick() {
    // Unloading sits in the callback so that the scene disappears behind the cover, not in plain
    // sight.
    GameCore::transition().DoTransition(TransitionMode::In, TransitionMaterial::Stars, 0.0f, 1.0f,
                                        false, [this] { UnloadAsyncThisScene(); });
}

void CharacterChangerController::UnloadAsyncThisScene() {
    using ::Model::PlayerStates::CharacterChangerState;
    // The player is tested before its state is asked for, and the cast gives null for any other
    // kind of state. Both cases end in the fallback below.
    auto* state = Model.player != nullptr
                      ? dynamic_cast<CharacterChangerState*>(Model.State().get())
                      : nullptr;
    if (state != nullptr) {
        state->Close(*Model.player);
        // Close already takes the changer's scene away, so going on would unload it a second time.
        return;
    }
    Dbg::Log("Unknown state", Dbg::Red);
    // Without the changer's state there is nothing to hand back to the player, so just the scene
    // is removed.
    Engine::Current().scenes().UnloadSceneAsync(Constants::System::kCharacterChangerScene);
}

}  // namespace Customisation
