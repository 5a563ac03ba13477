// The character changer's objects and widgets, as a screen editor would place them.
#include "customisation/CharacterChangerScene.h"

#include <string>

#include "core/base/SystemConstants.h"
#include "core/windows/WindowManager.h"
#include "customisation/CharacterChangerManager.h"
#include "customisation/CharacterChangerView.h"
#include "economy/ResourceComponent.h"
#include "economy/ShopWindow.h"
#include "economy/ShopWindowLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/LayoutGroup.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/WidgetRole.h"
#include "ui/ScreenLayout.h"

namespace Customisation {

namespace {

using Engine::GameObject;
using Ui::ScreenLayout;

// Creates the changer's screen in code and hands each widget the view needs to it as a pointer.
// Build puts the view on the root canvas, lets four builders fill its fields from the figure to
// the pop-up covers, and then creates the manager that starts the screen. Controls are placed by
// height, from 860 for the title down to -820 for the start-over button. Panels that wait for an
// event, such as the warning, the shop's shade and the colour picker, are created inactive.
constexpr Engine::Vector2 kLayerSize{500.0f, 700.0f};
constexpr Engine::Vector2 kRowSize{900.0f, 140.0f};

struct HairColour {
    // Becomes the button's object name, which the controller passes to SetColorHair on a press.
    // Editing it changes the colour applied, while the label changes only the wording.
    const char* hex;
    const char* label;
};
constexpr HairColour kSeasonColours[] = {
    {"2B1D14", "Dark brown"}, {"E3C07A", "Blonde"}, {"A5402D", "Auburn"}, {"111111", "Black"}};
constexpr HairColour kSeason2Colours[] = {
    {"C9CCD6", "Silver"}, {"E58FB5", "Pink"}, {"5068B0", "Blue"}};

// Stacks a picture of the figure on its parent. All layers share one size and position so that
// they line up, and they ignore presses, so a picture cannot swallow one meant for a control.
Engine::Image& Layer(const char* name, GameObject& parent) {
    auto& image =
        ScreenLayout::Placed(name, parent, 0.0f, kLayerSize).AddComponent<Engine::Image>();
    image.raycastTarget = false;
    return image;
}

// A row whose layout group places the buttons made in it, left to right.
GameObject& Row(const char* name, GameObject& parent, float y) {
    GameObject& row = ScreenLayout::Placed(name, parent, y, kRowSize);
    // The same 10 is subtracted in FitInRow; change the two together or the buttons no longer fit
    // the row.
    row.AddComponent<Engine::LayoutGroup>().spacing = 10.0f;
    return row;
}

// Narrows a button of a row of `count` so that they share its width.
void FitInRow(Engine::Button& button, size_t count) {
    // Four buttons get 900 / 4 - 10 = 215 each; with three gaps of 10 they take 890 of the 900.
    // Two get 440 each. The count must not be zero.
    button.gameObject().GetComponent<Engine::RectTransform>()->size.x =
        kRowSize.x / static_cast<float>(count) - 10.0f;
}

// A row holding `colours`, each a button named by its colour and labelled with its name.
GameObject& Palette(const char* name, GameObject& parent, float y, const HairColour* colours,
                    size_t count) {
    GameObject& row = Row(name, parent, y);
    for (size_t i = 0; i < count; ++i) {
        // The height of 0 is a placeholder, since the row's layout group positions the button.
        FitInRow(ScreenLayout::LabelledButton(colours[i].hex, row, 0.0f, colours[i].label), count);
    }
    return row;
}

// The heroine in words: what the changer changes (hair, tattoos) with her outfit and face.
void BuildFigure(CharacterChangerView& view, GameObject& root) {
    GameObject& figure = ScreenLayout::Placed("Figure", root, 250.0f, kLayerSize);
    Engine::WidgetRole::Mark(figure, Engine::Role::Heroine);
    // Behind the heroine.
    view.BackgroundImage = &Layer("BackgroundImage", figure);
    Engine::WidgetRole::Mark(view.BackgroundImage->gameObject(), Engine::Role::Decoration);
    // Layers are stacked in the order they are made: the body comes first, then face, dress and
    // hair over it.
    view.PlayerBodyImage = &Layer("PlayerBodyImage", figure);
    Engine::WidgetRole::Mark(view.PlayerBodyImage->gameObject(), Engine::Role::Decoration);
    view.PlayerFaceImage = &Layer("PlayerFaceImage", figure);
    view.PlayerDressImage = &Layer("PlayerDressImage", figure);
    view.PlayerHairImage = &Layer("PlayerHairImage", figure);
    for (int spot = 0; spot < CharacterChangerScene::kTattooSpots; ++spot) {
        view.PlayerTattooSpots.push_back(
            &Layer(("TattooSpot " + std::to_string(spot)).c_str(), figure));
        // Spots start hidden, and their place in the vector matches the number in their name.
        view.PlayerTattooSpots.back()->gameObject().SetActive(false);
    }
}

void BuildHeader(CharacterChangerView& view, GameObject& root) {
    view.StepTitle = &ScreenLayout::Label("StepTitle", root, 860.0f, "");
    view.BackButton = &ScreenLayout::LabelledButton("BackButton", root, 760.0f, "Back");
    // This is the Back button's own image, not a separate widget, so a sprite set through
    // ExitButtonImage changes how Back looks.
    view.ExitButtonImage = view.BackButton->gameObject().GetComponent<Engine::Image>();
    view.BackSprite = Engine::NamedSprite("BackSprite");
    view.HomeSprite = Engine::NamedSprite("HomeSprite");

    view.DiamondButton = &ScreenLayout::LabelledButton("DiamondButton", root, 660.0f, "Gems");
    auto& counter = view.DiamondButton->gameObject().AddComponent<ResourceComponent>();
    counter.currencyType = Currency::Gems;
    // The balance label is a child of the button, so it moves and hides with it.
    counter.textBox = &ScreenLayout::Label("Balance", view.DiamondButton->gameObject(), -40.0f, "");
}

void BuildControls(CharacterChangerView& view, GameObject& root) {
    GameObject& carousel = Row("Carousel", root, -200.0f);
    // The view keeps the row as well as the arrows, so both can be hidden through one object.
    view.Carousel = &carousel;
    view.LeftSliderButton = &ScreenLayout::LabelledButton("LeftSliderButton", carousel, 0.0f, "<");
    view.RightSliderButton =
        &ScreenLayout::LabelledButton("RightSliderButton", carousel, 0.0f, ">");
    FitInRow(*view.LeftSliderButton, 2);
    FitInRow(*view.RightSliderButton, 2);

    view.HairColorPickers_s1 =
        &Palette("HairColorPickers_s1", root, -340.0f, kSeasonColours, std::size(kSeasonColours));
    // Lies at the same height as the first palette, -340, so the two would overlap if shown
    // together.
    view.HairColorPickers_s2 =
        &Palette("HairColorPickers_s2", root, -340.0f, kSeason2Colours, std::size(kSeason2Colours));
    view.ColorPickerButton =
        &ScreenLayout::LabelledButton("ColorPickerButton", root, -440.0f, "Other colour");
    GameObject& picker = ScreenLayout::Placed("ColorPicker", root, -520.0f, kRowSize);
    view.colorPicker = &picker.AddComponent<Engine::ColorPicker>();
    // The component exists although its object is inactive, so the controller can subscribe to it
    // at once; ColorPickerButton toggles the object.
    picker.SetActive(false);

    // Starts as an empty column that stacks whatever is added to it. It overlaps the carousel's
    // area (-150 against -200, both 140 high), so showing both would pile them up.
    view.tattooPicker = &ScreenLayout::Placed("TattooPicker", root, -150.0f, kRowSize);
    auto& column = view.tattooPicker->AddComponent<Engine::LayoutGroup>();
    column.kind = Engine::LayoutKind::Column;
    column.spacing = 10.0f;
    GameObject& price = ScreenLayout::Placed("ClothesDiamondsPanel", root, -600.0f, kRowSize);
    ScreenLayout::Label("Caption", price, 0.0f, "Price in gems");
    // The view gets the panel and the number separately: hiding the panel takes the caption along,
    // while a new price touches only the text.
    view.ClothesDiamondsPanel = &price;
    view.ClothesDiamondsText = &ScreenLayout::Label("ClothesDiamondsText", price, -40.0f, "");
    price.SetActive(false);

    view.ChooseButton = &ScreenLayout::LabelledButton("ChooseButton", root, -750.0f, "Choose");
    view.FinishButton = &ScreenLayout::LabelledButton("FinishButton", root, -700.0f, "Finish");
    // Labelled for what the controller makes it do: go back to the first step, not leave the
    // changer.
    view.CancelButton = &ScreenLayout::LabelledButton("CancelButton", root, -820.0f, "Start over");
}

// A layer of the changer's canvas over its controls, as large as the screen, whose shade
// catches every press while it is up.
GameObject& Cover(const char* name, GameObject& root, int sortingOrder) {
    // The size is read once, when the scene is built.
    GameObject& cover = ScreenLayout::Placed(name, root, 0.0f, Engine::Current().screenSize);
    // A canvas of its own gives the cover its own sorting order, independent of where it stands
    // among the root's children.
    cover.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
    // Unlike the figure's layers, this image keeps catching presses. Its alpha of 0.6 leaves the
    // screen dimly visible behind it.
    cover.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    // A cover left active here would block the changer from the start.
    cover.SetActive(false);
    return cover;
}

void BuildWindows(CharacterChangerView& view, GameObject& root) {
    GameObject& warning = Cover("DiamondsWarningPanel", root, WindowManager::kOverAllSortingOrder);
    ScreenLayout::Label("Text", warning, 100.0f, "Not enough gems for these tattoos");
    view.GetDiamondsButton =
        &ScreenLayout::LabelledButton("GetDiamondsButton", warning, -50.0f, "Get gems");
    // The capture refers to the panel object itself, not to the local name, so it stays valid
    // after this function returns, for as long as the panel exists.
    ScreenLayout::LabelledButton("OkButton", warning, -200.0f, "OK").onClick.Add([&warning] {
        warning.SetActive(false);
    });
    // The controller adds a second handler to this button that opens the shop. This one takes the
    // warning away, which would otherwise stay up in front of it.
    view.GetDiamondsButton->onClick.Add([&warning] { warning.SetActive(false); });
    view.DiamondsWarningPanel = &warning;

    // As a child of the warning, the offer is seen only while the warning is up, whatever its own
    // active flag says.
    GameObject& starterPack = ScreenLayout::Placed("StarterPack", warning, -350.0f, kRowSize);
    ScreenLayout::Label("Text", starterPack, 60.0f, "Starter pack: gems and tickets for less");
    view.StarterPackBuyButton =
        &ScreenLayout::LabelledButton("StarterPackBuyButton", starterPack, -60.0f, "Buy the pack");
    view.StarterPack = &starterPack;

    // The shade behind the shop; the shop window itself lies on a canvas of its own above it.
    view.ShopBg = &Cover("ShopBg", root, WindowManager::kUnderAllSortingOrder);
    view.ShopWindow = &ShopWindowLayout::Build(root);
    // An alias for the window's own button, so a handler added through either pointer lands on the
    // same widget.
    view.CloseShopButton = view.ShopWindow->CloseButton;

    // While the effect is up its shade also keeps presses from the controls below, so the look
    // cannot be changed there between Finish and the save.
    GameObject& effect = Cover("AppearanceChoiceEffect", root, WindowManager::kOverAllSortingOrder);
    ScreenLayout::Label("Text", effect, 0.0f, "A new look!");
    view.appearanceChoiceEffect = &effect;
}

}  // namespace

void CharacterChangerScene::Build(Engine::Scene&) {
    GameObject& root = ScreenLayout::FullScreenCanvas("CharacterChanger", kSortingOrder);
    // The backdrop: presses that miss the changer's controls stop here.
    root.AddComponent<Engine::Image>().color = Engine::Color{0.1f, 0.08f, 0.12f, 1.0f};
    // The view goes on the root before any control is made, because the builders below write their
    // widgets straight into its fields.
    auto& view = root.AddComponent<CharacterChangerView>();
    BuildFigure(view, root);
    BuildHeader(view, root);
    BuildControls(view, root);
    BuildWindows(view, root);
    // Last, so that the view and its widgets exist when the factory looks for them.
    Engine::Current()
        .CreateObject("CharacterChangerManager")
        .AddComponent<CharacterChangerManager>();
}

// Has to run before the scene is first loaded. The name is the same constant the controller
// unloads by in its fallback, so the two must stay in step.
void CharacterChangerScene::Register(Engine::SceneManager& scenes) {
    scenes.Register(static_cast<int>(Constants::System::Scene::CharacterChanger),
                    Constants::System::kCharacterChangerScene, &CharacterChangerScene::Build);
}

}  // namespace Customisation
