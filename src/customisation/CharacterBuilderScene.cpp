// The character builder scene's layout and its two animators.
#include "customisation/CharacterBuilderScene.h"

#include <memory>
#include <string>
#include <vector>

#include "core/base/Currency.h"
#include "core/windows/WindowManager.h"
#include "customisation/AppearanceChoiceEffect.h"
#include "customisation/CharacterBuilderManager.h"
#include "customisation/CharacterBuilderView.h"
#include "customisation/TattooPicker.h"
#include "economy/ResourceComponent.h"
#include "economy/ShopWindow.h"
#include "economy/ShopWindowLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/LayoutGroup.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"
#include "platform/engine/widgets/WidgetRole.h"
#include "story/appearance/RestorePlayerView.h"
#include "ui/ScreenLayout.h"

namespace Customisation {

namespace {

using Engine::AnimatorTransition;
using Engine::GameObject;
using Engine::Vector2;
using Ui::ScreenLayout;
using HairColour = CharacterBuilderScene::HairColour;

// Half the figure's size on the episode player: the art's 288 x 480 shown pixel for pixel.
constexpr Vector2 kFigure{288.0f, 480.0f};
constexpr Vector2 kSmallButton{160.0f, 120.0f};
constexpr Vector2 kWideButton{240.0f, 120.0f};
constexpr Vector2 kLineSize{900.0f, 80.0f};
constexpr float kSpacing = 20.0f;
constexpr float kStepSeconds = 0.3f;
constexpr float kSlideSeconds = 0.2f;

// The colour buttons of seasons other than 2, and those of season 2.
constexpr HairColour kColoursS1[] = {
    {"2B1B17", "Espresso"}, {"8B4513", "Chestnut"}, {"E8C07A", "Honey"}, {"B7410E", "Copper"}};
constexpr HairColour kColoursS2[] = {
    {"101010", "Raven"}, {"D9D9D9", "Silver"}, {"FF6FA8", "Rose"}, {"3A6FD8", "Sapphire"}};
// What the colour picker offers in place of a colour wheel.
constexpr HairColour kPalette[] = {{"000000", "Black"}, {"5A3825", "Brown"},  {"F2D16B", "Blond"},
                                   {"C0392B", "Red"},   {"8E44AD", "Violet"}, {"1ABC9C", "Teal"}};

// Pairs a step with its heading; the step must be spelled like the state that shows it, since
// ShowStepWidgets compares the two as text.
struct StepTitle {
    const char* step;
    const char* title;
};
constexpr StepTitle kTitles[] = {{"race", "Who is she?"},    {"hair", "Her hair"},
                                 {"tattoo", "Tattoos"},      {"dressing", "Something to wear"},
                                 {"first_look", "Her look"}, {"name", "Her name"}};

// Digits that cannot be parsed give black, so a mistyped table entry still yields a usable colour.
Engine::Color ColourOf(const char* hex) {
    return RestorePlayerView::ParseHexColor(hex).value_or(Engine::Color::Black());
}

// A layer of the figure: drawn, never pressed.
Engine::Image& Layer(const char* name, GameObject& parent, float y) {
    auto& image = ScreenLayout::Placed(name, parent, y, kFigure).AddComponent<Engine::Image>();
    image.raycastTarget = false;
    return image;
}

Engine::Text& Line(const char* name, GameObject& parent, float y, const std::string& text) {
    Engine::Text& line = ScreenLayout::Label(name, parent, y, text);
    line.gameObject().GetComponent<Engine::RectTransform>()->size = kLineSize;
    return line;
}

// The caption sits in a child named "Text" as large as the button itself; BuildHeader finds it by
// that name. The background colour is a default that the colour buttons and swatches overwrite
// afterwards.
Engine::Button& SizedButton(const char* name, GameObject& parent, float y, Vector2 size,
                            const std::string& label) {
    GameObject& object = ScreenLayout::Placed(name, parent, y, size);
    object.AddComponent<Engine::Image>().color = Engine::Color{0.2f, 0.2f, 0.3f, 1.0f};
    ScreenLayout::Label("Text", object, 0.0f, label)
        .gameObject()
        .GetComponent<Engine::RectTransform>()
        ->size = size;
    return object.AddComponent<Engine::Button>();
}

// A row (or grid) `y` above its parent's centre; FitToContent centres it on what it holds.
Engine::LayoutGroup& Row(const char* name, GameObject& parent, float y,
                         Engine::LayoutKind kind = Engine::LayoutKind::Row) {
    auto& group = ScreenLayout::Placed(name, parent, y, {}).AddComponent<Engine::LayoutGroup>();
    group.kind = kind;
    group.spacing = kSpacing;
    return group;
}

// Call it after the last child is in: the size is measured from the children present at that
// moment, and a row placed with no size keeps none until then.
void FitToContent(Engine::LayoutGroup& group) {
    group.gameObject().GetComponent<Engine::RectTransform>()->size = group.ContentSize();
    group.Arrange();
}

// The array is taken by reference so that N, and with it the number of buttons, follows the table.
// Each button's object is named by its hex digits, which lets a press be traced back to its
// colour.
template <size_t N>
std::vector<Engine::Button*> ColourButtons(GameObject& row, const HairColour (&colours)[N]) {
    std::vector<Engine::Button*> buttons;
    for (const HairColour& colour : colours) {
        Engine::Button& button = SizedButton(colour.hex, row, 0.0f, kWideButton, colour.name);
        button.gameObject().GetComponent<Engine::Image>()->color = ColourOf(colour.hex);
        buttons.push_back(&button);
    }
    return buttons;
}

// A panel over the screen on its own canvas, as large as the screen, whose shade catches the
// presses meant for what lies below.
GameObject& Panel(const char* name, GameObject& root, int sortingOrder) {
    const Vector2 screen = Engine::Current().screenSize;
    GameObject& panel = ScreenLayout::Placed(name, root, 0.0f, screen);
    panel.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
    panel.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    panel.SetActive(false);
    return panel;
}

// Shows the widgets of the step a state is named after.
class StepWidgets final : public Engine::StateMachineBehaviour {
public:
    explicit StepWidgets(CharacterBuilderView& view) : _view(view) {}
    // The state's name is passed on as the step, which works because StepsController names each
    // state after its step.
    void OnStateEnter(Engine::Animator&, const std::string& state) override {
        _view.ShowStepWidgets(state);
    }

private:
    // Held by reference, so the view must live as long as the animator controller that owns this
    // behaviour.
    CharacterBuilderView& _view;
};

// Moves the carousel of the current step when a slide changes the picture.
class SlideStep final : public Engine::StateMachineBehaviour {
public:
    SlideStep(CharacterBuilderView& view, int offset) : _view(view), _offset(offset) {}
    // The carousel moves on entering the slide, at its start, not when its 0.2 seconds are over.
    void OnStateEnter(Engine::Animator&, const std::string&) override { _view.Slider(_offset); }

private:
    CharacterBuilderView& _view;
    int _offset;
};

// Builds one state per entry of view.states, each reached by a trigger of the same name.
// TransitionTo in the view fires that trigger, the state is entered, and its StepWidgets shows the
// widgets registered for the step. Idle has no behaviour, so entering it changes no widget.
std::shared_ptr<Engine::AnimatorController> StepsController(CharacterBuilderView& view) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "GlobalAnimator";
    controller->AddState("Idle", 0.0f);
    for (const std::string& step : view.states) {
        controller->AddState(step, kStepSeconds)
            .behaviours.push_back(std::make_shared<StepWidgets>(view));
        // From any state, so the order of the steps is not fixed here: going back to the first
        // step needs no transition of its own.
        controller->anyStateTransitions.push_back(AnimatorTransition::OnTrigger(step, step));
    }
    controller->defaultState = "Idle";
    return controller;
}

// NextItem in the view sets Slide_True or Slide_False, the animator leaves Idle for the slide of
// that name, SlideStep calls Slider with 1 or -1, and the slide falls back to Idle. Slides are
// entered only from Idle, so one cannot cut off another.
std::shared_ptr<Engine::AnimatorController> SlidesController(CharacterBuilderView& view) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "SlideAnimator";
    controller->AddState("Idle", 0.0f);
    const std::pair<const char*, int> slides[] = {{"Slide_True", 1}, {"Slide_False", -1}};
    for (const auto& [trigger, offset] : slides) {
        // This reference is used up before the loop adds the next state, which may move the
        // earlier ones and leave it dangling.
        Engine::AnimatorState& slide = controller->AddState(trigger, kSlideSeconds);
        slide.behaviours.push_back(std::make_shared<SlideStep>(view, offset));
        // Exit time 1.0 means one full run of the state, here 0.2 seconds.
        slide.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "Idle"));
    }
    // Once every state is in: adding a state moves the states already there.
    for (const auto& [trigger, offset] : slides) {
        // Idle is looked up by name on each pass rather than held by reference or assumed to be
        // first.
        controller->states[static_cast<size_t>(controller->IndexOf("Idle"))].transitions.push_back(
            AnimatorTransition::OnTrigger(trigger, trigger));
    }
    controller->defaultState = "Idle";
    return controller;
}

void BuildHeader(CharacterBuilderView& view, GameObject& root) {
    Engine::LayoutGroup& header = Row("Header", root, 880.0f);
    view.ExitButton = &SizedButton("ExitButton", header.gameObject(), 0.0f, kWideButton, "Exit");
    Engine::Button& gems = SizedButton("DiamondButton", header.gameObject(), 0.0f, kWideButton, "");
    gems.gameObject().FindChild("Text")->GetComponent<Engine::Text>()->SetText("Gems");
    auto& counter = gems.gameObject().AddComponent<ResourceComponent>();
    counter.currencyType = Currency::Gems;
    counter.textBox = &Line("Balance", gems.gameObject(), 0.0f, "");
    view.DiamondButton = &gems;
    FitToContent(header);
    // The six headings lie on the same spot; registering each for its one step leaves at most one
    // of them visible.
    for (const StepTitle& title : kTitles) {
        Engine::Text& text = Line("StepTitle", root, 760.0f, title.title);
        view.ShowInSteps(text.gameObject(), {title.step});
    }
}

// Every layer covers the whole figure (the art draws each part where it goes): the body, the
// tattoos on the skin, the dress, the face and the hair. Her outfit and expression describe her
// in words; body, hair and tattoos are only seen.
void BuildFigure(CharacterBuilderView& view, GameObject& root) {
    GameObject& figure = ScreenLayout::Placed("Player", root, 330.0f, kFigure);
    Engine::WidgetRole::Mark(figure, Engine::Role::Heroine);
    const auto seenOnly = [](Engine::Image& image) -> Engine::Image& {
        Engine::WidgetRole::Mark(image.gameObject(), Engine::Role::Decoration);
        return image;
    };
    view.PlayerBodyImage = &seenOnly(Layer("PlayerBodyImage", figure, 0.0f));
    std::vector<Engine::Image*> spots;
    // Three spots, Tattoo 0 to Tattoo 2, all hidden at first, as no tattoo has been picked yet.
    for (int spot = 0; spot < 3; ++spot) {
        Engine::Image& image =
            seenOnly(Layer(("Tattoo " + std::to_string(spot)).c_str(), figure, 0.0f));
        image.gameObject().SetActive(false);
        spots.push_back(&image);
    }
    // Needs the picker to exist already, so BuildTattooPicker has to run before this function.
    view.tattooPicker->playerTattooSpots = std::move(spots);
    view.PlayerDressImage = &Layer("PlayerDressImage", figure, 0.0f);
    view.PlayerFaceImage = &Layer("PlayerFaceImage", figure, 0.0f);
    view.PlayerHairImage = &seenOnly(Layer("PlayerHairImage", figure, 0.0f));
}

void BuildCarousel(CharacterBuilderView& view, GameObject& root) {
    // The badge is not registered with ShowInSteps: it follows the price of what is chosen, and
    // the view switches it on and off itself.
    GameObject& badge = ScreenLayout::Placed("ClothesDiamondsPanel", root, 60.0f, kLineSize);
    view.ClothesDiamondsText = &Line("ClothesDiamondsText", badge, 0.0f, "");
    view.ClothesDiamondsPanel = &badge;
    badge.SetActive(false);

    Engine::LayoutGroup& arrows = Row("Carousel", root, -120.0f);
    view.LeftSliderButton =
        &SizedButton("LeftSliderButton", arrows.gameObject(), 0.0f, kSmallButton, "<");
    view.RightSliderButton =
        &SizedButton("RightSliderButton", arrows.gameObject(), 0.0f, kSmallButton, ">");
    FitToContent(arrows);
    // These are the three steps Slider handles; tattoos are picked from a grid and have no arrows.
    view.ShowInSteps(arrows.gameObject(), {"race", "hair", "dressing"});

    view.LeftParticle = &ScreenLayout::Placed("LeftParticle", root, -120.0f, {})
                             .AddComponent<Engine::ParticleSystem>();
    view.RightParticle = &ScreenLayout::Placed("RightParticle", root, -120.0f, {})
                              .AddComponent<Engine::ParticleSystem>();
}

void BuildHairColours(CharacterBuilderView& view, GameObject& root) {
    GameObject& colours = ScreenLayout::Placed("HairColours", root, -300.0f, {});
    // Both rows are centred on the same point of HairColours and both start active, so they
    // overlap until one is hidden.
    Engine::LayoutGroup& first = Row("HairColorPickers_s1", colours, 0.0f);
    view.HairColorPickers_s1 = ColourButtons(first.gameObject(), kColoursS1);
    FitToContent(first);
    Engine::LayoutGroup& second = Row("HairColorPickers_s2", colours, 0.0f);
    view.HairColorPickers_s2 = ColourButtons(second.gameObject(), kColoursS2);
    FitToContent(second);
    view.ColorPickerButton =
        &SizedButton("ColorPickerButton", colours, -140.0f, kWideButton, "More colours");
    // One registration covers both rows and the button, as they are children of this object.
    view.ShowInSteps(colours, {"hair"});

    // The palette hangs from root, not from HairColours, so it needs a registration of its own and
    // can be closed without touching the colour buttons.
    Engine::LayoutGroup& palette = Row("colorPicker", root, -580.0f);
    auto& picker = palette.gameObject().AddComponent<Engine::ColorPicker>();
    for (const HairColour& colour : kPalette) {
        Engine::Button& swatch =
            SizedButton(colour.hex, palette.gameObject(), 0.0f, kSmallButton, colour.name);
        const Engine::Color value = ColourOf(colour.hex);
        swatch.gameObject().GetComponent<Engine::Image>()->color = value;
        // The colour is captured by value because it is a local of this pass; the picker by
        // reference, as it outlives the loop on the palette's object.
        swatch.onClick.Add([&picker, value] { picker.Pick(value); });
    }
    FitToContent(palette);
    view.colorPicker = &picker;
    view.ShowInSteps(palette.gameObject(), {});  // opened by its button, closed by a new step
}

void BuildTattooPicker(CharacterBuilderView& view, GameObject& root) {
    Engine::LayoutGroup& grid = Row("TattooPicker", root, -160.0f, Engine::LayoutKind::Grid);
    grid.columns = 3;
    // Centred on the widest row the catalogue can fill.
    grid.gameObject().GetComponent<Engine::RectTransform>()->size = {
        // Three buttons and two gaps across, 3 * 240 + 2 * 20 = 760; two rows and one gap down, 2
        // * 120 + 20 = 260. The size is fixed here because the grid holds no buttons yet, so there
        // is nothing to measure.
        3 * kWideButton.x + 2 * kSpacing, 2 * kWideButton.y + kSpacing};
    auto& picker = grid.gameObject().AddComponent<TattooPicker>();
    // The recipe for one tattoo button: the function fits an object with the rectangle, picture,
    // caption and button. It runs when a button is made, not here.
    picker.tattooButtonPrefab = {"TattooButton", [](GameObject& button) {
                                     button.AddComponent<Engine::RectTransform>().size =
                                         kWideButton;
                                     button.AddComponent<Engine::Image>();
                                     ScreenLayout::Label("Text", button, 0.0f, "");
                                     button.AddComponent<Engine::Button>();
                                 }};
    view.tattooPicker = &picker;
    view.ShowInSteps(grid.gameObject(), {"tattoo"});
}

void BuildStepButtons(CharacterBuilderView& view, GameObject& root) {
    view.ChooseButton = &SizedButton("ChooseButton", root, -760.0f, kWideButton, "Choose");
    // The view swaps these two pictures: the premium one while something premium or priced is
    // chosen, the default one otherwise.
    view.DefaultChooseSprite = Engine::NamedSprite("Choose");
    view.PremiumChooseSprite = Engine::NamedSprite("Choose premium");
    view.ChooseButton->gameObject().GetComponent<Engine::Image>()->sprite =
        view.DefaultChooseSprite;
    auto& pulse = view.ChooseButton->gameObject().AddComponent<Engine::Animation>();
    // The view plays this clip by name, so the text must match the one in PremiumPulse there.
    pulse.AddClip({"PremiumPulse", 0.5f});
    view.PremiumChooseButtonAnimation = &pulse;
    view.PremiumButtonClickEffect =
        &view.ChooseButton->gameObject().AddComponent<Engine::ParticleSystem>();
    // The steps first_look and name are left out, because they have their own buttons at the same
    // height.
    view.ShowInSteps(view.ChooseButton->gameObject(), {"race", "hair", "tattoo", "dressing"});

    Engine::LayoutGroup& look = Row("FirstLook", root, -760.0f);
    view.BackButton = &SizedButton("BackButton", look.gameObject(), 0.0f, kWideButton, "Back");
    view.ConfirmButton =
        &SizedButton("ConfirmButton", look.gameObject(), 0.0f, kWideButton, "Confirm");
    FitToContent(look);
    view.ShowInSteps(look.gameObject(), {"first_look"});

    // Everything here is placed relative to NameStep at -200, so Finish at -560 ends up at -760,
    // level with Choose and the Confirm row.
    GameObject& name = ScreenLayout::Placed("NameStep", root, -200.0f, {});
    GameObject& entry = ScreenLayout::Placed("UserName", name, 0.0f, {600.0f, 120.0f});
    entry.AddComponent<Engine::Image>().color = Engine::Color{0.15f, 0.15f, 0.15f, 1.0f};
    auto& input = entry.AddComponent<Engine::InputField>();
    input.textComponent = &Line("Text", entry, 0.0f, "");
    view.UserName = &input;
    Engine::Text& warning = Line("NameWarningText", name, -140.0f, "");
    view.NameWarningText = &warning;
    // Registered for no step, so every step change hides it; SaveExit turns it on when a name is
    // refused. It is also a child of NameStep and can be seen only while that is shown.
    view.ShowInSteps(warning.gameObject(), {});
    view.FinishButton = &SizedButton("FinishButton", name, -560.0f, kWideButton, "Finish");
    view.ShowInSteps(name, {"name"});
}

void BuildWindows(CharacterBuilderView& view, GameObject& root) {
    GameObject& warning = Panel("DiamondsWarningPanel", root, WindowManager::kOverAllSortingOrder);
    Line("Text", warning, 200.0f, "Not enough gems");
    Engine::LayoutGroup& choices = Row("Choices", warning, 0.0f);
    view.GetDiamondsButton =
        &SizedButton("GetDiamondsButton", choices.gameObject(), 0.0f, kWideButton, "Get gems");
    view.NoTicketsBackButton =
        &SizedButton("NoTicketsBackButton", choices.gameObject(), 0.0f, kWideButton, "Back");
    FitToContent(choices);
    // Either button closes the panel, and these handlers do nothing more. Each captures the panel
    // by reference, which holds because the buttons are its descendants.
    view.GetDiamondsButton->onClick.Add([&warning] { warning.SetActive(false); });
    view.NoTicketsBackButton->onClick.Add([&warning] { warning.SetActive(false); });
    view.DiamondsWarningPanel = &warning;

    view.ShopBg = &Panel("ShopBg", root, WindowManager::kUnderAllSortingOrder);
    view.shopWindow = &ShopWindowLayout::Build(root);

    // Three above the gem warning's order, so that the offer is drawn over that panel if both are
    // open.
    GameObject& pack = Panel("StarterPack", root, WindowManager::kOverAllSortingOrder + 3);
    Line("Title", pack, 200.0f, "Starter pack");
    view.StarterPackBuyButton =
        &SizedButton("StarterPackBuyButton", pack, 0.0f, kWideButton, "Buy");
    SizedButton("StarterPackCloseButton", pack, -200.0f, kWideButton, "No thanks")
        .onClick.Add([&pack] { pack.SetActive(false); });
    view.StarterPack = &pack;
}

// Starts from Panel for its canvas, size and shade, then undoes the part that catches presses,
// since this is a picture passing over the screen and not a window.
void BuildChoiceEffect(CharacterBuilderView& view, GameObject& root) {
    GameObject& object =
        Panel("AppearanceChoiceEffect", root, WindowManager::kUnderAllSortingOrder);
    object.GetComponent<Engine::Image>()->raycastTarget = false;
    auto& group = object.AddComponent<Engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.blocksRaycasts = false;
    auto& effect = object.AddComponent<AppearanceChoiceEffect>();
    effect.frameImage = &Layer("Frame", object, 100.0f);
    effect.textImage = &Layer("Caption", object, 0.0f);
    // Its picture says the words: front ends without the picture read them from its name.
    Engine::WidgetRole::Mark(effect.textImage->gameObject(), Engine::Role::Message);
    effect.defaultFrame = Engine::NamedSprite("Frame");
    effect.goldenFrame = Engine::NamedSprite("Golden frame");
    effect.defaultTextSprite = Engine::NamedSprite("Your look is ready!");
    effect.goldenTextSprite = Engine::NamedSprite("A star is born!");
    auto& fade = object.AddComponent<Engine::Tween>();
    fade.duration = 0.3f;
    // Writes the group's alpha, so shade, frame and caption fade in together from 0 to 1 in 0.3
    // seconds.
    fade.SetFloat(0.0f, 1.0f, [&group](float alpha) { group.alpha = alpha; });
    effect.textAlpha = &fade;
    for (Engine::Image* image : {effect.frameImage, effect.textImage}) {
        auto& move = image->gameObject().AddComponent<Engine::Tween>();
        move.duration = 0.3f;
        const Engine::Vector3 at = image->gameObject().transform.localPosition;
        // Each picture rises 200 units to the place it was built at: the frame from -100 to 100,
        // the caption from -200 to 0.
        move.SetPosition(at + Engine::Vector3{0.0f, -200.0f, 0.0f}, at);
        (image == effect.frameImage ? effect.frameRect : effect.textRect) = &move;
    }
    effect.particle = &object.AddComponent<Engine::ParticleSystem>();
    effect.particleBg = &ScreenLayout::Placed("ParticleBg", object, 0.0f, {})
                             .AddComponent<Engine::ParticleSystem>();
    view.appearanceChoiceEffect = &effect;
}

}  // namespace

// The order of the helpers counts. The tattoo picker precedes the figure, which stores its spots
// in it; the helpers that call ShowInSteps precede ShowStepWidgets, which can hide only what is
// registered; and the animators come after the widgets they act on.
void CharacterBuilderScene::Build(Engine::Scene&) {
    GameObject& root = ScreenLayout::FullScreenCanvas("CharacterBuilder");
    auto& view = root.AddComponent<CharacterBuilderView>();
    view.BackgroundImage =
        &ScreenLayout::Placed("BackgroundImage", root, 0.0f, Engine::Current().screenSize)
             .AddComponent<Engine::Image>();
    view.BackgroundImage->raycastTarget = false;
    BuildHeader(view, root);
    BuildTattooPicker(view, root);
    BuildFigure(view, root);
    BuildCarousel(view, root);
    BuildHairColours(view, root);
    BuildStepButtons(view, root);
    BuildWindows(view, root);
    BuildChoiceEffect(view, root);
    // An empty name matches no registered step, so every registered widget is hidden.
    view.ShowStepWidgets("");  // no step until the first trigger
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(StepsController(view));
    view.GlobalAnimator = &animator;
    // A second animator, on the figure's object: the one on root is taken by the steps, and the
    // two run independently, so a slide never leaves the current step.
    auto& slides = view.PlayerBodyImage->gameObject().parent()->AddComponent<Engine::Animator>();
    slides.SetController(SlidesController(view));
    view.SlideAnimator = &slides;

    // Last, so that the view and its widgets exist when the factory looks for them.
    Engine::Current()
        .CreateObject("CharacterBuilderManager")
        .AddComponent<CharacterBuilderManager>();
}

void CharacterBuilderScene::Register(Engine::SceneManager& scenes) {
    scenes.Register(kBuildIndex, kName, &CharacterBuilderScene::Build);
}

}  // namespace Customisation
