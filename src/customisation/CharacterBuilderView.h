// The character builder's widgets and what they do: the steps (race, hair, tattoo, dressing,
// first look, name) shown through the global animator's states of the same names, the carousels
// (moved by the slide animations, which call Slider), prices and the premium look of the Choose
// button, hair colours, tattoos, the dress and the final save.
//
// The scene (CharacterBuilderScene) places the widgets; the controller wires the buttons.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/NodeRecords.h"
#include "core/player/SceneView.h"
#include "customisation/CharacterBuilderModel.h"
#include "platform/engine/Color.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/Sprite.h"

class ShopWindow;

namespace Engine {
class Animation;
class Animator;
class Button;
class ColorPicker;
class GameObject;
class Image;
class InputField;
class ParticleSystem;
class Text;
}  // namespace Engine

namespace Customisation {

class AppearanceChoiceEffect;
class TattooPicker;

class CharacterBuilderView : public SceneView<::Model::Scenes::CharacterBuilderModel> {
public:
    static constexpr const char* kStartRace = "European";
    static constexpr const char* kStartFace = "Basic";
    static constexpr const char* kStartHair = "hair_1";
    static constexpr const char* kStartDress = "Casual";
    static constexpr const char* kSwimsuit = "Swims";
    static constexpr const char* kBackground = "girls dressing room";
    static constexpr float kPremiumPulseSeconds = 4.0f;
    static constexpr float kEmptyNameFinishAlpha = 0.3f;
    static constexpr int kNameCharacterLimit = 20;
    static constexpr const char* kEmptyNameMessage = "Please enter a name.";

    const std::vector<std::string> states{"race",     "hair",       "tattoo",
                                          "dressing", "first_look", "name"};
    std::string _state = "race";
    std::optional<Dialogue::Clothes> CurrentClothes;

    Engine::Image* PlayerBodyImage = nullptr;
    Engine::Image* PlayerFaceImage = nullptr;
    Engine::Image* PlayerDressImage = nullptr;
    Engine::Image* PlayerHairImage = nullptr;
    Engine::Image* BackgroundImage = nullptr;
    Engine::Button* LeftSliderButton = nullptr;
    Engine::Button* RightSliderButton = nullptr;
    Engine::Button* ChooseButton = nullptr;
    Engine::Button* ConfirmButton = nullptr;
    Engine::Button* BackButton = nullptr;
    Engine::Button* FinishButton = nullptr;
    Engine::Button* ExitButton = nullptr;
    Engine::Button* GetDiamondsButton = nullptr;
    Engine::Button* DiamondButton = nullptr;
    Engine::Button* NoTicketsBackButton = nullptr;
    Engine::Button* CloseShopButton = nullptr;
    Engine::Button* ColorPickerButton = nullptr;
    Engine::Button* StarterPackBuyButton = nullptr;
    Engine::GameObject* ClothesDiamondsPanel = nullptr;
    Engine::Text* ClothesDiamondsText = nullptr;
    Engine::GameObject* DiamondsWarningPanel = nullptr;
    Engine::GameObject* ShopBg = nullptr;
    Engine::GameObject* StarterPack = nullptr;
    ::ShopWindow* shopWindow = nullptr;
    Engine::ParticleSystem* LeftParticle = nullptr;
    Engine::ParticleSystem* RightParticle = nullptr;
    Engine::ParticleSystem* PremiumButtonClickEffect = nullptr;
    Engine::Animation* PremiumChooseButtonAnimation = nullptr;
    std::vector<Engine::Button*> HairColorPickers_s1;
    std::vector<Engine::Button*> HairColorPickers_s2;
    Engine::SpritePtr DefaultChooseSprite;
    Engine::SpritePtr PremiumChooseSprite;
    Engine::InputField* UserName = nullptr;
    // Says why Finish did not go on (a name of blanks only).
    Engine::Text* NameWarningText = nullptr;
    Engine::Animator* GlobalAnimator = nullptr;
    // Runs the slide animations of the carousels ("Slide_True", "Slide_False").
    Engine::Animator* SlideAnimator = nullptr;
    AppearanceChoiceEffect* appearanceChoiceEffect = nullptr;
    Engine::ColorPicker* colorPicker = nullptr;
    TattooPicker* tattooPicker = nullptr;

    // Picks the index of the suggested name among `count`; uniform and random unless replaced.
    std::function<size_t(size_t count)> randomIndex;
    // Runs once the builder's save is answered (the controller moves the player on).
    std::function<void()> onSaved;

    void Init();
    // Fires the animation trigger of the current step.
    void TransitionTo();
    void NextItem(bool next);
    // The carousel of the current step moves by `offset` (the slide animations call it).
    void Slider(int offset);

    void ShowClothesDiamonds();
    void OnPremiumClothesShow(bool isPremCloth, int price);
    void ShowHidePremiumPrice(bool shown, int price);
    void SetChooseButtonPremiumState(bool isPremium);
    void UpdateParticleState(bool isOn, bool isClear);

    // "#" + `hex` read as a web colour (six digits: opaque; eight: their own alpha); anything
    // else is transparent black.
    void SetColorHair(std::string_view hex);
    void SetColorHair(const Engine::Color& color);
    void OnTattooChanged();
    // Pays for the picked tattoos when the player can, then wears the bought ones.
    void BuyTattoo();
    void SetEquippedTattoos();
    void SaveDress();
    // Stores the look and the name, saves behind the blocker, then runs onSaved. A name of
    // blanks only is refused, and the screen says so.
    void SaveExit();

    // The starter-pack panel.
    void InitPaidButtons();
    void OpenBlocker();
    static bool IsStarterPackAvailable();

    // Which step `widget` shows in; the step states show exactly their widgets.
    void ShowInSteps(Engine::GameObject& widget, std::vector<std::string> steps);
    // Shows the widgets of `step` and hides the others.
    void ShowStepWidgets(std::string_view step);
    const std::string& CurrentState() const { return _state; }
    void SetState(std::string step) { _state = std::move(step); }

protected:
    void Update(float deltaSeconds) override;

private:
    void DrawStartingHeroine();
    void FillSuggestedName();
    void ShowCarouselSprite(Engine::Image* layer, const SpriteList& list, int offset);
    void ShowDressAt(int offset);
    void SetDress(const std::string& spriteName);
    void StartPremiumPulse();
    void ResetChooseButton();
    Engine::Routine PremiumPulse();

    struct StepWidget {
        Engine::GameObject* widget;
        std::vector<std::string> steps;
    };
    std::vector<StepWidget> _stepWidgets;
};

}  // namespace Customisation
