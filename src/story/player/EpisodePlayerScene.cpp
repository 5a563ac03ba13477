// The episode player scene's layout and its global animator.
#include "story/player/EpisodePlayerScene.h"

#include <string>

#include "core/windows/WindowManager.h"
#include "economy/CurrencyCounterLayout.h"
#include "economy/ShopWindow.h"
#include "economy/ShopWindowLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/PointerHandler.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"
#include "story/appearance/RestorePlayerView.h"
#include "story/player/EffectsManager.h"
#include "story/player/EpisodeAnimatorHooks.h"
#include "story/player/EpisodeManager.h"
#include "story/player/EpisodePlayerAudio.h"
#include "story/player/EpisodeView.h"

namespace Model::Scenes {
namespace {

using Engine::AnimatorTransition;
using Engine::GameObject;

// The dialogue area: a tap advances the story.
class DialogueTapArea final : public Engine::Component, public Engine::PointerHandler {
public:
    Engine::WeakRef<EpisodeView> view;
    void OnPointerClick(const Engine::PointerEvent&) override {
        if (EpisodeView* target = view.Get(); target != nullptr && target->Model != nullptr) {
            target->OnPointerClick();
        }
    }
};

// The header's tap zone: slides the panels out.
class PanelsTapZone final : public Engine::Component, public Engine::PointerHandler {
public:
    Engine::WeakRef<EpisodeView> view;
    void OnPointerClick(const Engine::PointerEvent&) override {
        if (EpisodeView* target = view.Get()) {
            target->OnTapPanelClick();
        }
    }
};

GameObject& Make(const char* name, GameObject* parent) {
    return Engine::Current().CreateObject(name, parent);
}

Engine::Image& MakeImage(const char* name, GameObject* parent) {
    return Make(name, parent).AddComponent<Engine::Image>();
}

Engine::Text& MakeText(const char* name, GameObject* parent) {
    return Make(name, parent).AddComponent<Engine::Text>();
}

Engine::Button& MakeButton(const char* name, GameObject* parent) {
    GameObject& object = Make(name, parent);
    object.AddComponent<Engine::Image>();
    return object.AddComponent<Engine::Button>();
}

// A button with its caption as a child text, which is what a front end reads it by.
Engine::Button& MakeButton(const char* name, GameObject* parent, const char* caption) {
    Engine::Button& button = MakeButton(name, parent);
    MakeText("Text", &button.gameObject()).SetText(caption);
    return button;
}

// Clips that fade their object's group in or out: the frame is seen only between them.
Engine::AnimationClip Showing(const char* name, float length) {
    return {name, length, false, Engine::AnimationClip::Fade{0.0f, 1.0f}};
}
Engine::AnimationClip Hiding(const char* name, float length) {
    return {name, length, false, Engine::AnimationClip::Fade{1.0f, 0.0f}};
}

// A group of alpha 0 over `object`: hidden until an animation shows it.
void StartHidden(GameObject& object) {
    object.AddComponent<Engine::CanvasGroup>().alpha = 0.0f;
}

Engine::Prefab ChoiceButtonPrefab(const char* name, bool paid) {
    return {name, [paid](GameObject& root) {
                root.AddComponent<Engine::Image>();
                root.AddComponent<Engine::Button>();
                MakeText("Text", &root);
                if (paid) {
                    MakeText("Cost", &root);
                    MakeText("CostUnit", &root).SetText("gems");  // "12 gems"; "1 gem" by the line
                }
            }};
}

std::shared_ptr<Engine::AnimatorController> SystemMessageController() {
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "SystemMessage";
    controller->AddState("Hidden", 0.0f)
        .transitions.push_back(AnimatorTransition::OnTrigger("New system message", "Shown"));
    controller->AddState("Shown", 2.5f)
        .transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "Hidden"));
    controller->defaultState = "Hidden";
    return controller;
}

void BuildDialogue(EpisodeView& view, GameObject& root) {
    GameObject& figures = Make("Characters", &root);
    view.CharBodyImage = &MakeImage("CharBodyImage", &figures);
    view.CharFaceImage = &MakeImage("CharFaceImage", &figures);
    view.CharAddonImage = &MakeImage("CharAddonImage", &figures);
    view.CharAddonImage->gameObject().SetActive(false);  // shown by a line with an add-on

    GameObject& heroine = Make("Player", &figures);
    auto& playerView = heroine.AddComponent<Customisation::RestorePlayerView>();
    playerView.PlayerBodyImage = &MakeImage("PlayerBodyImage", &heroine);
    playerView.PlayerDressImage = &MakeImage("PlayerDressImage", &heroine);
    playerView.PlayerFaceImage = &MakeImage("PlayerFaceImage", &heroine);
    playerView.PlayerHairImage = &MakeImage("PlayerHairImage", &heroine);
    for (int spot = 0; spot < 3; ++spot) {
        playerView.PlayerTattooSpots.push_back(
            &MakeImage(("Tattoo " + std::to_string(spot)).c_str(), &heroine));
    }
    view._playerView = &playerView;
    view.PlayerDressImage = playerView.PlayerDressImage;
    view.PlayerFaceImage = playerView.PlayerFaceImage;
    view.PlayerAddonImage = &MakeImage("PlayerAddonImage", &heroine);
    view.PlayerAddonImage->gameObject().SetActive(false);

    auto& tapArea = Make("DialogueArea", &root).AddComponent<DialogueTapArea>();
    tapArea.view = &view;

    GameObject& window = Make("DialogueWindow", &root);
    view.DialogueWindow = &window;
    view.CharacterNameArea = &MakeText("CharacterNameArea", &window);
    view.CharacterPhraseArea = &MakeText("CharacterPhraseArea", &window);
    view.ChoicePanel = &Make("ChoicePanel", &window);
    view.PrefabChoiceButton = ChoiceButtonPrefab("ChoiceButton", false);
    view.PrefabChoiceButtonPaid = ChoiceButtonPrefab("ChoiceButtonPaid", true);

    GameObject& message = Make("SystemMessage", &root);
    view.SystemMessageArea = &MakeText("SystemMessageArea", &message);
    auto& messageAnimator = message.AddComponent<Engine::Animator>();
    messageAnimator.SetController(SystemMessageController());
    view.SystemMessageAnimator = &messageAnimator;

    GameObject& effect = Make("PremiumButtonClickEffect", &root);
    view.PremiumButtonClickEffect = &effect.AddComponent<Engine::ParticleSystem>();

    GameObject& effects = Make("DialogueEffects", &root);
    auto& manager = effects.AddComponent<EffectsManager>();
    const std::pair<const char*, DialogueEffectType> kinds[] = {
        {"Hearts", DialogueEffectType::Hearts}, {"Angry", DialogueEffectType::Angry}};
    for (const auto& [name, type] : kinds) {
        GameObject& holder = Make(name, &effects);
        holder.AddComponent<DialogueEffect>().type = type;
        holder.AddComponent<Engine::ParticleSystem>().loop = true;
        Make("Sparks", &holder).AddComponent<Engine::ParticleSystem>().loop = true;
        manager.effects.emplace_back(holder.GetComponent<DialogueEffect>());
    }
}

void BuildItemAndIllustration(EpisodeView& view, GameObject& root) {
    GameObject& item = Make("ItemFrame", &root);
    StartHidden(item);
    auto& itemAnimation = item.AddComponent<Engine::Animation>();
    itemAnimation.AddClip(Showing("ShowItemFrame", 0.5f));
    itemAnimation.AddClip(Hiding("HideItemFrame", 0.5f));
    view.ItemFrame = &itemAnimation;
    view.ItemImage = &MakeImage("ItemImage", &item);
    view.ItemName = &MakeText("ItemName", &item);

    GameObject& panel = Make("Illustration", &root);
    Engine::Image& shade = MakeImage("IllustrationBackground", &panel);
    auto& shadeTween = shade.gameObject().AddComponent<Engine::Tween>();
    shadeTween.duration = 0.3f;
    shadeTween.SetColor(Engine::Color::Clear(), Engine::Color::Black(),
                        [&shade](const Engine::Color& c) { shade.color = c; });
    shadeTween.ResetToBeginning();
    view.IllustrationBackground = &shadeTween;
    Engine::Image& picture = MakeImage("IllustrationImage", &panel);
    StartHidden(picture.gameObject());
    auto& pictureAnimation = picture.gameObject().AddComponent<Engine::Animation>();
    pictureAnimation.AddClip(Showing("IllustrationFadeIn", 0.5f));
    pictureAnimation.AddClip({"IllustrationZoomOut", 1.0f});
    pictureAnimation.AddClip(Hiding("IllustrationFadeOut", 0.5f));
    view.IllustrationImage = &picture;
    view.IllustrationAnimation = &pictureAnimation;
    GameObject& alert = Make("AlertBox", &panel);
    MakeText("Text", &alert).SetText("New illustration unlocked!");
    auto& alertGroup = alert.AddComponent<Engine::CanvasGroup>();
    auto& alertTween = alert.AddComponent<Engine::Tween>();
    alertTween.duration = 0.3f;
    // Slides down from above the screen, where it is parked out of sight.
    alertTween.SetFloat(0.0f, 1.0f, [&alert, &alertGroup](float t) {
        alert.transform.localPosition = Engine::Vector3{0.0f, 1200.0f - 400.0f * t, 0.0f};
        alertGroup.alpha = t > 0.0f ? 1.0f : 0.0f;
    });
    alertTween.ResetToBeginning();
    view.AlertBox = &alertTween;
}

void BuildPanels(EpisodeView& view, GameObject& root) {
    GameObject& header = Make("Header", &root);
    view.Header = &header;
    view.headerStartPosition = {0.0f, 1060.0f, 0.0f};
    view.headerEndPosition = {0.0f, 900.0f, 0.0f};
    header.transform.localPosition = view.headerStartPosition;
    GameObject& tapZone = Make("HeaderTapZone", &header);
    tapZone.AddComponent<PanelsTapZone>().view = &view;
    view.HeaderTapZone = &tapZone;
    view.ExitButton = &MakeButton("ExitButton", &header, "Exit");
    view.BackStepButton = &MakeButton("BackStepButton", &header, "Back");
    Engine::Button& shop = MakeButton("ShopButton", &header);
    CurrencyCounterLayout::AddCounter(shop.gameObject(), Currency::Gems, "Gems");
    view.ShopButton = &shop;
    Engine::Button& getGems = MakeButton("GetDiamondsButton", &header);
    // The ticket counter runs no refill countdown here; the main menu's does.
    CurrencyCounterLayout::AddCounter(getGems.gameObject(), Currency::Tickets, "Tickets");
    view.GetDiamondsButton = &getGems;
    // Its caption says whether music plays, for front ends that show no icon.
    Engine::Button& sound = MakeButton("SoundButton", &header, "Music");
    view.SoundButton = &sound;
    view.SoundImage = sound.gameObject().GetComponent<Engine::Image>();
    auto off = std::make_shared<Engine::Sprite>();
    off->name = "MusicOff";
    auto on = std::make_shared<Engine::Sprite>();
    on->name = "MusicOn";
    view.SoundOnOff = {off, on};

    GameObject& side = Make("SidePanel", &root);
    view.SidePanel = &side;
    view.SidePanelStartPosition = {640.0f, 0.0f, 0.0f};
    view.SidePanelEndPosition = {440.0f, 0.0f, 0.0f};
    side.transform.localPosition = view.SidePanelStartPosition;
    view.CharChangeButton = &MakeButton("CharChangeButton", &side, "Change look");
    Engine::Button& autoplay = MakeButton("AutoplayButton", &side);
    view.AutoplayButton = &autoplay;
    view.AutoplayIcon = autoplay.gameObject().GetComponent<Engine::Image>();
    view.AutoplayText = &MakeText("AutoplayText", &autoplay.gameObject());
    view.AutoplayText->SetText("Auto");
    static const char* const kSpeeds[] = {"x1", "x2", "x3"};
    for (int mode = 0; mode < 3; ++mode) {
        Engine::Button& speed =
            MakeButton(("AutoPlaySpeedButton " + std::to_string(mode)).c_str(), &side);
        view.AutoPlaySpeedButton[mode] = &speed;
        view.AutoPlayIconSpeed[mode] = speed.gameObject().GetComponent<Engine::Image>();
        view.AutoPlayTextMode[mode] = &MakeText("Text", &speed.gameObject());
        view.AutoPlayTextMode[mode]->SetText(kSpeeds[mode]);
    }
}

// The not-enough-gems panel: a window over the screen, on a canvas above it and as large, whose
// shade catches every press until OK puts it away; the player then picks another answer (or
// visits the shop).
void BuildDiamondsWarning(EpisodeView& view, GameObject& root) {
    GameObject& warning = Make("DiamondsWarningPanel", &root);
    warning.AddComponent<Engine::Canvas>().sortingOrder = WindowManager::kOverAllSortingOrder;
    const Engine::Vector2 screen = Engine::Current().screenSize;
    warning.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    warning.AddComponent<Engine::RectTransform>().size = screen;
    warning.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    MakeText("Text", &warning).SetText("Not enough gems");
    Engine::Button& dismiss = MakeButton("OkButton", &warning, "OK");
    dismiss.onClick.Add([&warning] { warning.SetActive(false); });
    view.DiamondsWarningPanel = &warning;
    warning.SetActive(false);
}

void BuildWindows(EpisodeView& view, GameObject& root, GameObject& game) {
    view.GameWindow = &game;
    ShopWindow& shop = ShopWindowLayout::Build(root);
    view.shopWindow = &shop.gameObject();
    view.CloseShopButton = shop.CloseButton;

    BuildDiamondsWarning(view, root);

    GameObject& hint = Make("IdleTapIcon", &root);
    hint.AddComponent<Engine::Image>();
    view.IdleTapIcon = &hint;
    hint.SetActive(false);
}

}  // namespace

std::shared_ptr<Engine::AnimatorController> EpisodePlayerScene::GlobalAnimatorController(
    EpisodeView& view) {
    using namespace Model::Adapter::Hooks;
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "GlobalAnimator";

    Engine::AnimatorState& idle = controller->AddState("Idle", 0.0f);
    const std::pair<const char*, const char*> entries[] = {{"Player speak", "LinePlayerIn"},
                                                           {"Character speak", "LineCharacterIn"},
                                                           {"NotChangePlayer", "LinePlayer"},
                                                           {"NotChangeChar", "LineCharacter"},
                                                           {"TheVoice", "LineVoice"},
                                                           {"DotSpeak", "LineDots"},
                                                           {"Without player speak", "LineNarrator"},
                                                           {"transition to left", "SlideLeft"},
                                                           {"transition to right", "SlideRight"}};
    for (const auto& [trigger, state] : entries) {
        idle.transitions.push_back(AnimatorTransition::OnTrigger(trigger, state));
    }
    controller->AddState("LinePlayerIn", 0.4f)
        .transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "LinePlayer"));
    controller->AddState("LineCharacterIn", 0.4f)
        .transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "LineCharacter"));
    for (const char* line :
         {"LinePlayer", "LineCharacter", "LineVoice", "LineDots", "LineNarrator"}) {
        Engine::AnimatorState& state = controller->AddState(line, 0.0f);
        state.behaviours.push_back(std::make_shared<DialogueAnimator>(view));
        state.transitions.push_back(AnimatorTransition::OnTrigger("Click", "LineEnd"));
    }
    Engine::AnimatorState& end = controller->AddState("LineEnd", 0.0f);
    end.transitions.push_back(AnimatorTransition::OnTrigger("Out", "LineSpeakerOut"));
    end.transitions.push_back(AnimatorTransition::OnTrigger("NotChange", "Idle"));
    end.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "LineScenery"));
    controller->AddState("LineSpeakerOut", 0.3f)
        .transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "LineScenery"));
    Engine::AnimatorState& scenery = controller->AddState("LineScenery", 0.0f);
    scenery.behaviours.push_back(std::make_shared<SetInfo>(view, false));
    scenery.transitions.push_back(AnimatorTransition::OnTrigger("transition to left", "SlideLeft"));
    scenery.transitions.push_back(
        AnimatorTransition::OnTrigger("transition to right", "SlideRight"));
    scenery.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "SceneryDone"));
    Engine::AnimatorState& done = controller->AddState("SceneryDone", 0.0f);
    done.behaviours.push_back(std::make_shared<MoveNext>(view));
    done.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "Idle"));
    for (const char* slide : {"SlideLeft", "SlideRight"}) {
        const std::string over = std::string(slide) + "Done";
        controller->AddState(slide, 0.6f)
            .transitions.push_back(AnimatorTransition::AtExitTime(1.0f, over));
        Engine::AnimatorState& slideDone = controller->AddState(over, 0.0f);
        slideDone.behaviours.push_back(std::make_shared<MoveNext>(view));
        slideDone.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "Idle"));
    }
    controller->defaultState = "Idle";
    return controller;
}

void EpisodePlayerScene::Build(Engine::Scene&) {
    GameObject& audio = Make("Audio", nullptr);
    // Through the music level, so that the music switch silences it.
    audio.AddComponent<Engine::AudioSource>().outputAudioMixerGroup = "Music";
    audio.AddComponent<EpisodePlayerAudio>();

    GameObject& root = Make("EpisodePlayer", nullptr);
    auto& view = root.AddComponent<EpisodeView>();
    GameObject& game = Make("GameWindow", &root);
    view.BackgroundImage = &MakeImage("BackgroundImage", &game);
    BuildDialogue(view, game);
    BuildItemAndIllustration(view, game);
    BuildPanels(view, game);
    BuildWindows(view, root, game);
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(GlobalAnimatorController(view));
    view.GlobalAnimator = &animator;

    // Last, so that the view and its widgets exist when the factory looks for them.
    Make("EpisodeManager", nullptr).AddComponent<EpisodeManager>();
}

void EpisodePlayerScene::Register(Engine::SceneManager& scenes) {
    scenes.Register(kBuildIndex, kName, &EpisodePlayerScene::Build);
}

}  // namespace Model::Scenes
