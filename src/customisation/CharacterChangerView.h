// The character changer's widgets and what they show: the heroine's layers, the step panels,
// the carousels, hair colours, the tattoo buttons and their price, and the save of the new look.
// The controller wires the buttons to these operations; the scene builds the widgets.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/player/SceneView.h"
#include "customisation/ChangerTattooSelection.h"
#include "customisation/CharacterChangerModel.h"
#include "customisation/CharacterChangerStep.h"
#include "platform/engine/Color.h"
#include "platform/engine/widgets/Sprite.h"

namespace Engine {
class Button;
class ColorPicker;
class GameObject;
class Image;
class Text;
}  // namespace Engine

class ShopWindow;

namespace Customisation {

class CharacterChangerView : public SceneView<CharacterChangerModel> {
public:
    Engine::Image* PlayerBodyImage = nullptr;
    Engine::Image* PlayerFaceImage = nullptr;
    Engine::Image* PlayerDressImage = nullptr;
    Engine::Image* PlayerHairImage = nullptr;
    Engine::Image* BackgroundImage = nullptr;
    std::vector<Engine::Image*> PlayerTattooSpots;

    Engine::Button* ChooseButton = nullptr;
    Engine::Button* FinishButton = nullptr;
    Engine::Button* CancelButton = nullptr;
    Engine::Button* BackButton = nullptr;
    Engine::Button* LeftSliderButton = nullptr;
    Engine::Button* RightSliderButton = nullptr;
    Engine::Button* ColorPickerButton = nullptr;
    Engine::Button* GetDiamondsButton = nullptr;
    Engine::Button* DiamondButton = nullptr;
    // The shop's own Close button.
    Engine::Button* CloseShopButton = nullptr;

    Engine::Image* ExitButtonImage = nullptr;
    Engine::SpritePtr BackSprite;
    Engine::SpritePtr HomeSprite;

    Engine::GameObject* ClothesDiamondsPanel = nullptr;
    Engine::Text* ClothesDiamondsText = nullptr;
    Engine::GameObject* DiamondsWarningPanel = nullptr;
    Engine::GameObject* ShopBg = nullptr;
    ::ShopWindow* ShopWindow = nullptr;
    // Offered beside the not-enough-gems warning while the starter pack is on sale.
    Engine::GameObject* StarterPack = nullptr;
    Engine::Button* StarterPackBuyButton = nullptr;
    // Hair colour buttons, named by their colour ("RRGGBB"): season 2 has a palette of its own.
    Engine::GameObject* HairColorPickers_s1 = nullptr;
    Engine::GameObject* HairColorPickers_s2 = nullptr;
    Engine::ColorPicker* colorPicker = nullptr;
    // Holds one button per tattoo of the catalogue, made by InitView.
    Engine::GameObject* tattooPicker = nullptr;
    // Shown for a moment when the look is confirmed.
    Engine::GameObject* appearanceChoiceEffect = nullptr;
    Engine::Text* StepTitle = nullptr;
    // The arrows of the race and hair carousels.
    Engine::GameObject* Carousel = nullptr;

    CharacterChangerStep _state = CharacterChangerStep::race;
    ChangerTattooSelection tattoos;

    void InitView();
    // Shows the current step's title and controls: arrows for race and hair, the season's hair
    // colours for hair, the tattoo buttons for tattoo, Finish and Cancel for first_look.
    void TransitionTo();
    void NextItem(bool next) { Slider(next ? 1 : -1); }
    // Race and hair carousels: the next (offset > 0) or previous sprite, wrapping.
    void Slider(int offset);
    // "RRGGBB" or "RRGGBBAA"; any other text leaves the tint as it is.
    void SetColorHair(std::string_view hex);
    void SetColorHair(const Engine::Color& color);
    // Puts the worn tattoos on, in order.
    void EquipTattoos();
    // A tap on a tattoo button: on or off, then the price.
    void OnTattooButtonClick(std::string_view name);
    void OnTattooChanged();
    void ShowHidePremiumPrice(int price);
    // The Choose step: refused with the warning panel when the pick costs more gems than the
    // player has; at first_look there is no further step and Choose does nothing.
    void Choose();
    // Buys the picked tattoos when they cost something and the gems cover it.
    void BuyTattoo();
    void SetEquippedTattoos();
    // Writes the look shown into the season record.
    void SaveExit();

    // The hair palette of the current season.
    Engine::GameObject* SeasonHairColors() const;
    // The sprite names of the layers, for the record and the tests.
    std::string BodyName() const;
    std::string HairName() const;

private:
    void DrawHeroine();
    void BuildTattooButtons();
    void DrawTattooSpots();
    void ShowDress(std::string_view dress);
};

}  // namespace Customisation
