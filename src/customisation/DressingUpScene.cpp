// The dressing-up scene's layout and its global animator.
#include "customisation/DressingUpScene.h"

#include <memory>
#include <string>

#include "core/windows/WindowManager.h"
#include "customisation/AppearanceChoiceEffect.h"
#include "customisation/DressingUpManager.h"
#include "customisation/DressingUpView.h"
#include "economy/ResourceComponent.h"
#include "economy/ShopWindow.h"
#include "economy/ShopWindowLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/StateMachineBehaviour.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"
#include "platform/engine/widgets/WidgetRole.h"
#include "story/appearance/RestorePlayerView.h"
#include "ui/ScreenLayout.h"

namespace Model::Scenes {
namespace {

using Engine::AnimatorTransition;
using Engine::GameObject;
using Ui::ScreenLayout;

constexpr Engine::Vector2 kFigureSize{600.0f, 900.0f};
constexpr Engine::Vector2 kSmallButton{200.0f, 140.0f};
constexpr float kArrowOffset = 350.0f;

// Changes the dress when the slide reaches its middle.
class SlideChange final : public Engine::StateMachineBehaviour {
public:
    SlideChange(DressingUpView& view, int offset) : _view(&view), _offset(offset) {}
    void OnStateEnter(Engine::Animator&, const std::string&) override {
        if (DressingUpView* view = _view.Get()) {
            view->Slider(_offset);
        }
    }

private:
    Engine::WeakRef<DressingUpView> _view;
    int _offset;
};

std::shared_ptr<Engine::AnimatorController> GlobalAnimatorController(DressingUpView& view) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "DressingUpAnimator";
    const struct {
        const char* trigger;
        const char* slide;
        const char* show;
        int offset;
    } kSlides[] = {{"Slide_True", "SlideTrue", "ShowTrue", -1},
                   {"Slide_False", "SlideFalse", "ShowFalse", 1}};
    // States live in a vector: each is completed before the next is added.
    Engine::AnimatorState& idle = controller->AddState("Idle", 0.0f);
    for (const auto& slide : kSlides) {
        idle.transitions.push_back(AnimatorTransition::OnTrigger(slide.trigger, slide.slide));
    }
    for (const auto& slide : kSlides) {
        controller->AddState(slide.slide, DressingUpScene::kSlideHalfSeconds)
            .transitions.push_back(AnimatorTransition::AtExitTime(1.0f, slide.show));
        Engine::AnimatorState& show =
            controller->AddState(slide.show, DressingUpScene::kSlideHalfSeconds);
        show.behaviours.push_back(std::make_shared<SlideChange>(view, slide.offset));
        show.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "Idle"));
    }
    controller->defaultState = "Idle";
    return controller;
}

// A layer of the figure over its whole rectangle (the art draws each part where it goes); only
// seen, never pressed.
Engine::Image& MakeImage(const char* name, GameObject& parent) {
    GameObject& object = Engine::Current().CreateObject(name, &parent);
    object.AddComponent<Engine::RectTransform>().size = kFigureSize;
    auto& image = object.AddComponent<Engine::Image>();
    image.raycastTarget = false;
    return image;
}

Engine::Image& SeenOnly(Engine::Image& image) {
    Engine::WidgetRole::Mark(image.gameObject(), Engine::Role::Decoration);
    return image;
}

// The heroine in the dress being tried on: the dress and her face in words; body, tattoos (on the
// skin, under the dress) and hair only seen.
void BuildFigure(DressingUpView& view, GameObject& root) {
    GameObject& heroine = ScreenLayout::Placed("Player", root, 150.0f, kFigureSize);
    Engine::WidgetRole::Mark(heroine, Engine::Role::Heroine);
    auto& figure = heroine.AddComponent<Customisation::RestorePlayerView>();
    figure.PlayerBodyImage = &SeenOnly(MakeImage("PlayerBodyImage", heroine));
    for (int spot = 0; spot < 3; ++spot) {
        figure.PlayerTattooSpots.push_back(
            &SeenOnly(MakeImage(("Tattoo " + std::to_string(spot)).c_str(), heroine)));
    }
    figure.PlayerDressImage = &MakeImage("PlayerDressImage", heroine);
    figure.PlayerFaceImage = &MakeImage("PlayerFaceImage", heroine);
    figure.PlayerHairImage = &SeenOnly(MakeImage("PlayerHairImage", heroine));
    view.PlayerPrefab = &figure;
    view.PlayerDressImage = figure.PlayerDressImage;
    view.LeftParticle = &ScreenLayout::Placed("LeftParticle", root, 150.0f, kSmallButton)
                             .AddComponent<Engine::ParticleSystem>();
    view.RightParticle = &ScreenLayout::Placed("RightParticle", root, 150.0f, kSmallButton)
                              .AddComponent<Engine::ParticleSystem>();
    view.LeftParticle->loop = true;
    view.RightParticle->loop = true;
}

// The gem balance, kept up to date by a counter, and tapping it opens the shop.
void BuildGemCounter(DressingUpView& view, GameObject& root) {
    Engine::Button& counter = ScreenLayout::LabelledButton("DiamondButton", root, 860.0f, "Gems");
    auto& balance = counter.gameObject().AddComponent<ResourceComponent>();
    balance.currencyType = Currency::Gems;
    view.DiamondsText = &ScreenLayout::Label("Balance", counter.gameObject(), 0.0f, "");
    balance.textBox = view.DiamondsText;
    view.DiamondButton = &counter;
}

void BuildCarousel(DressingUpView& view, GameObject& root) {
    view.LeftSliderButton = &ScreenLayout::LabelledButton("LeftSliderButton", root, -420.0f, "<");
    view.RightSliderButton = &ScreenLayout::LabelledButton("RightSliderButton", root, -420.0f, ">");
    // Side by side, each under its half of the figure.
    view.LeftSliderButton->gameObject().transform.localPosition.x = -kArrowOffset;
    view.RightSliderButton->gameObject().transform.localPosition.x = kArrowOffset;
    GameObject& badge = ScreenLayout::Placed("ClothesDiamondsPanel", root, -540.0f, kSmallButton);
    view.ClothesDiamondsText = &ScreenLayout::Label("ClothesDiamondsText", badge, 0.0f, "");
    ScreenLayout::Label("CostUnit", badge, 0.0f, "gems");
    view.ClothesDiamondsPanel = &badge;
    badge.SetActive(false);

    Engine::Button& confirm =
        ScreenLayout::LabelledButton("ConfirmButton", root, -660.0f, "Wear it");
    view.ConfirmButton = &confirm;
    view.DefaultChooseSprite = Engine::NamedSprite("ChooseButton");
    view.PremiumChooseSprite = Engine::NamedSprite("ChooseButtonPremium");
    auto& pulse = confirm.gameObject().AddComponent<Engine::Animation>();
    pulse.AddClip({"PremiumPulse", 0.5f});
    view.PremiumChooseButtonAnimation = &pulse;
    view.ExitButton = &ScreenLayout::LabelledButton("ExitButton", root, -800.0f, "Exit");
}

// A window of its own over the screen, as large, whose shade catches every press.
GameObject& Overlay(const char* name, GameObject& root, int sortingOrder) {
    const Engine::Vector2 screen = Engine::Current().screenSize;
    GameObject& overlay = ScreenLayout::Placed(name, root, 0.0f, screen);
    overlay.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
    overlay.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    return overlay;
}

void BuildWindows(DressingUpView& view, GameObject& root) {
    GameObject& warning =
        Overlay("DiamondsWarningPanel", root, WindowManager::kOverAllSortingOrder);
    ScreenLayout::Label("Text", warning, 200.0f, "Not enough gems");
    view.GetDiamondsButton =
        &ScreenLayout::LabelledButton("GetDiamondsButton", warning, 0.0f, "Get gems");
    view.NoTicketsBackButton =
        &ScreenLayout::LabelledButton("NoTicketsBackButton", warning, -200.0f, "OK");
    view.DiamondsWarningPanel = &warning;
    warning.SetActive(false);

    // Under the shop's own canvas, over the room.
    GameObject& shopBg = Overlay("ShopBg", root, WindowManager::kOverAllSortingOrder - 1);
    view.ShopBg = &shopBg;
    shopBg.SetActive(false);
    ShopWindow& shop = ShopWindowLayout::Build(root);
    view.ShopWindow = &shop;
    view.CloseShopButton = shop.CloseButton;
}

// The celebration after Confirm: a frame and a caption come in over the room, golden for a
// premium dress; the save follows it. It lets presses through: the view locks its own buttons.
void BuildChoiceEffect(DressingUpView& view, GameObject& root) {
    GameObject& object =
        Overlay("AppearanceChoiceEffect", root, WindowManager::kOverAllSortingOrder);
    object.GetComponent<Engine::Image>()->raycastTarget = false;
    auto& group = object.AddComponent<Engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.blocksRaycasts = false;
    auto& effect = object.AddComponent<Customisation::AppearanceChoiceEffect>();
    effect.frameImage = &MakeImage("Frame", object);
    effect.textImage = &MakeImage("Caption", object);
    // Its picture says the words: front ends without the picture read them from its name.
    Engine::WidgetRole::Mark(effect.textImage->gameObject(), Engine::Role::Message);
    effect.defaultFrame = Engine::NamedSprite("Frame");
    effect.goldenFrame = Engine::NamedSprite("Golden frame");
    effect.defaultTextSprite = Engine::NamedSprite("Great look!");
    effect.goldenTextSprite = Engine::NamedSprite("A premium look!");
    auto& fade = object.AddComponent<Engine::Tween>();
    fade.duration = 0.3f;
    fade.SetFloat(0.0f, 1.0f, [&group](float alpha) { group.alpha = alpha; });
    effect.textAlpha = &fade;
    effect.particle = &object.AddComponent<Engine::ParticleSystem>();
    view.appearanceChoiceEffect = &effect;
}

}  // namespace

void DressingUpScene::Build(Engine::Scene&) {
    GameObject& root = ScreenLayout::FullScreenCanvas("DressingUp");
    auto& view = root.AddComponent<DressingUpView>();
    view.Background = &ScreenLayout::Placed("Background", root, 0.0f, Engine::Current().screenSize)
                           .AddComponent<Engine::Image>();
    BuildGemCounter(view, root);
    ScreenLayout::Label("Title", root, 740.0f, "Dressing room");
    BuildFigure(view, root);
    BuildCarousel(view, root);
    BuildWindows(view, root);
    BuildChoiceEffect(view, root);
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(GlobalAnimatorController(view));
    view.GlobalAnimator = &animator;

    // Last, so that the view and its widgets exist when the factory looks for them.
    Engine::Current().CreateObject("DressingUpManager").AddComponent<DressingUpManager>();
}

void DressingUpScene::Register(Engine::SceneManager& scenes) {
    scenes.Register(kBuildIndex, kName, &DressingUpScene::Build);
}

}  // namespace Model::Scenes
