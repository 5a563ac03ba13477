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
#include "platform/engine/widgets/WidgetRole.h"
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
    // Held weakly: once the view is gone, Get() gives nullptr and a tap does nothing.
    Engine::WeakRef<EpisodeView> view;
    void OnPointerClick(const Engine::PointerEvent&) override {
        // A view that has no Model yet has no story to advance, so the tap is dropped here.
        if (EpisodeView* target = view.Get(); target != nullptr && target->Model != nullptr) {
            target->OnPointerClick();
        }
    }
    // Asks the view at the moment of the click, so the answer follows the view's current state;
    // with the view gone the area takes no clicks.
    bool TakesClickNow() const override {
        const EpisodeView* target = view.Get();
        return target != nullptr && target->TakesTap();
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

// A null parent makes a top-level object, as Build does for "Audio", "EpisodePlayer" and
// "EpisodeManager".
GameObject& Make(const char* name, GameObject* parent) {
    return Engine::Current().CreateObject(name, parent);
}

// Where a widget sits: its centre relative to its parent's (the scene's root is the screen's
// centre, x right, y up) and its size, in screen pixels of the 1080 x 1920 screen.
GameObject& Place(GameObject& object, float x, float y, float width, float height) {
    object.transform.localPosition = Engine::Vector3{x, y, 0.0f};
    // Each call adds a RectTransform, so an object goes through Place once. Widgets built by
    // Picture, Words or PlacedButton have already been through it.
    object.AddComponent<Engine::RectTransform>().size = Engine::Vector2{width, height};
    return object;
}

// A picture that only shows: taps go through it to the dialogue area.
Engine::Image& Picture(const char* name, GameObject* parent, float x, float y, float width,
                       float height) {
    auto& image = Place(Make(name, parent), x, y, width, height).AddComponent<Engine::Image>();
    image.raycastTarget = false;
    return image;
}

// A text that only shows, over the rectangle given.
Engine::Text& Words(const char* name, GameObject* parent, float x, float y, float width,
                    float height, float fontSize = 40.0f) {
    auto& text = Place(Make(name, parent), x, y, width, height).AddComponent<Engine::Text>();
    text.SetFontSize(fontSize);
    text.raycastTarget = false;
    return text;
}

// The fourth number is the alpha: at 0.72 the panel lets the scene show through behind the
// dialogue, while the warning's box at 0.97 is nearly solid.
const Engine::Color kButtonColour{0.16f, 0.12f, 0.22f, 0.85f};
const Engine::Color kPaidButtonColour{0.45f, 0.33f, 0.08f, 0.9f};
const Engine::Color kPanelColour{0.05f, 0.04f, 0.08f, 0.72f};
const Engine::Color kBoxColour{0.1f, 0.08f, 0.14f, 0.97f};

using Engine::Role;

// Says what `component`'s object is for, to the front ends that draw the screen.
template <typename T>
T& Marked(T& component, Role role, const char* label = "") {
    // The mark goes on the object, not on the component, and the component comes back so that the
    // call can wrap a builder and still be assigned or chained.
    Engine::WidgetRole::Mark(component.gameObject(), role, label);
    return component;
}

Engine::Image& MakeImage(const char* name, GameObject* parent) {
    return Make(name, parent).AddComponent<Engine::Image>();
}

Engine::Text& MakeText(const char* name, GameObject* parent) {
    return Make(name, parent).AddComponent<Engine::Text>();
}

Engine::Button& MakeButton(const char* name, GameObject* parent) {
    GameObject& object = Make(name, parent);
    // PlacedButton fetches this image to colour it, and the view later takes it as the icon of the
    // sound and autoplay buttons, so a button can't do without it.
    object.AddComponent<Engine::Image>();
    return object.AddComponent<Engine::Button>();
}

// A button with its caption as a child text, which is what a front end reads it by.
Engine::Button& MakeButton(const char* name, GameObject* parent, const char* caption) {
    Engine::Button& button = MakeButton(name, parent);
    MakeText("Text", &button.gameObject()).SetText(caption);
    return button;
}

// A button placed at (x, y) of `width` x `height`, its caption over the whole button.
Engine::Button& PlacedButton(const char* name, GameObject* parent, float x, float y, float width,
                             float height, const char* caption = nullptr) {
    Engine::Button& button = MakeButton(name, parent);
    GameObject& object = button.gameObject();
    Place(object, x, y, width, height);
    object.GetComponent<Engine::Image>()->color = kButtonColour;
    // Without a caption the button stays bare, for callers that put their own content on it: the
    // two currency counters, the autoplay texts, or just the icon of the sound button.
    if (caption != nullptr) {
        Engine::Text& text = Words("Text", &object, 0.0f, 0.0f, width, height, 36.0f);
        text.SetText(caption);
        text.alignment = Engine::Text::Alignment::MiddleCenter;
    }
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
    // The prefab is a recipe that fills in the root it is given. The function outlives this call,
    // so it keeps its own copy of `paid`.
    return {name, [paid](GameObject& root) {
                // The height is 14 pixels less than the pitch, so answers laid one pitch apart
                // keep a gap of 14 between them.
                Place(root, 0.0f, 0.0f, 960.0f, EpisodeView::kAnswerPitch - 14.0f);
                root.AddComponent<Engine::Image>().color = paid ? kPaidButtonColour : kButtonColour;
                Marked(root.AddComponent<Engine::Button>(), Role::Answer);
                // The three texts share the 960 pixel row without overlapping: the answer runs
                // from -460 to 280 (-90 ± 370), the cost from 300 to 360 and its unit from 360 to
                // 460, inside edges at -480 and 480. Widening one means moving its neighbours.
                Words("Text", &root, -90.0f, 0.0f, 740.0f, 80.0f, 36.0f);
                if (paid) {
                    Marked(Words("Cost", &root, 330.0f, 0.0f, 60.0f, 80.0f, 36.0f), Role::Price);
                    // "12 gems"; "1 gem" by the line
                    Marked(Words("CostUnit", &root, 410.0f, 0.0f, 100.0f, 80.0f, 36.0f),
                           Role::Price)
                        .SetText("gems");
                }
            }};
}

// Two states in a ring: the trigger leads from Hidden to Shown, and Shown goes back by itself when
// its 2.5 seconds have run out (exit time 1.0 is the full length). Only Hidden has a transition on
// the trigger, so one that comes while a message is up doesn't restart the 2.5 seconds.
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
    // Every layer of a figure covers the same rectangle: the art draws each part where it goes.
    constexpr float kFigureW = 576.0f;
    constexpr float kFigureH = 960.0f;
    // The other character stands right of the centre and the heroine left, at 230 and -230. With
    // figures 576 wide they cover -58 to 518 and -518 to 58, so they overlap by 116 pixels in the
    // middle and stay 22 pixels inside the edges of a 1080 wide screen.
    GameObject& figures = Make("Characters", &root);
    Engine::WidgetRole::Mark(figures, Role::Person);  // named by the line that shows them
    view.CharBodyImage = &Picture("CharBodyImage", &figures, 230.0f, -20.0f, kFigureW, kFigureH);
    view.CharFaceImage = &Picture("CharFaceImage", &figures, 230.0f, -20.0f, kFigureW, kFigureH);
    view.CharAddonImage = &Picture("CharAddonImage", &figures, 230.0f, -20.0f, kFigureW, kFigureH);
    view.CharAddonImage->gameObject().SetActive(false);  // shown by a line with an add-on

    GameObject& heroine = Make("Player", &figures);
    heroine.transform.localPosition = Engine::Vector3{-230.0f, -20.0f, 0.0f};
    Engine::WidgetRole::Mark(heroine, Role::Heroine);
    auto& playerView = heroine.AddComponent<Customisation::RestorePlayerView>();
    // The layers sit at 0, 0 because the "Player" object already carries the offset. The order of
    // the calls matters, as the layers are stacked from back to front: body, tattoos, dress, face,
    // hair, add-on.
    const auto layer = [&heroine](const std::string& name) {
        return &Picture(name.c_str(), &heroine, 0.0f, 0.0f, kFigureW, kFigureH);
    };
    // Her outfit and expression describe her; body, hair and tattoos would only crowd the line.
    playerView.PlayerBodyImage = &Marked(*layer("PlayerBodyImage"), Role::Decoration);
    // Tattoos lie on the skin, under the dress.
    for (int spot = 0; spot < 3; ++spot) {
        // Filled in order, so the index in PlayerTattooSpots is the number in the object's name:
        // "Tattoo 0" is spot 0 and "Tattoo 2" is spot 2.
        playerView.PlayerTattooSpots.push_back(
            &Marked(*layer("Tattoo " + std::to_string(spot)), Role::Decoration));
    }
    playerView.PlayerDressImage = layer("PlayerDressImage");
    playerView.PlayerFaceImage = layer("PlayerFaceImage");
    playerView.PlayerHairImage = &Marked(*layer("PlayerHairImage"), Role::Decoration);
    // The view and the RestorePlayerView point at the same dress and face images, so a sprite set
    // through one is what the other sees. The add-on layer belongs to the view alone.
    view._playerView = &playerView;
    view.PlayerDressImage = playerView.PlayerDressImage;
    view.PlayerFaceImage = playerView.PlayerFaceImage;
    view.PlayerAddonImage = layer("PlayerAddonImage");
    view.PlayerAddonImage->gameObject().SetActive(false);

    // The whole screen: a tap anywhere not on a button goes on.
    auto& tapArea = Place(Make("DialogueArea", &root), 0.0f, 0.0f, 1080.0f, 1920.0f)
                        .AddComponent<DialogueTapArea>();
    tapArea.view = &view;

    GameObject& window = Make("DialogueWindow", &root);
    view.DialogueWindow = &window;
    // The window itself moves up a little for many answers; the answers go under its panel.
    Marked(Picture("DialoguePanel", &window, 0.0f, -140.0f, 1020.0f, 400.0f), Role::Decoration)
        .color = kPanelColour;
    view.CharacterNameArea = &Marked(
        Words("CharacterNameArea", &window, -220.0f, 10.0f, 520.0f, 60.0f, 44.0f), Role::Speaker);
    view.CharacterPhraseArea =
        &Marked(Words("CharacterPhraseArea", &window, 0.0f, -170.0f, 940.0f, 260.0f), Role::Line);
    // Answers stack down from under the dialogue panel.
    view.ChoicePanel = &Make("ChoicePanel", &window);
    // The panel is centred at -140 and 400 high, so its lower edge is at -340 in the window; the
    // answers' origin lies 80 pixels below that. Both hang on the window and move with it.
    view.ChoicePanel->transform.localPosition = Engine::Vector3{0.0f, -420.0f, 0.0f};
    view.PrefabChoiceButton = ChoiceButtonPrefab("ChoiceButton", false);
    view.PrefabChoiceButtonPaid = ChoiceButtonPrefab("ChoiceButtonPaid", true);

    GameObject& message = Make("SystemMessage", &root);
    message.transform.localPosition = Engine::Vector3{0.0f, 420.0f, 0.0f};
    view.SystemMessageArea =
        &Marked(Words("SystemMessageArea", &message, 0.0f, 0.0f, 1000.0f, 120.0f), Role::Message);
    auto& messageAnimator = message.AddComponent<Engine::Animator>();
    messageAnimator.SetController(SystemMessageController());
    view.SystemMessageAnimator = &messageAnimator;

    GameObject& effect = Make("PremiumButtonClickEffect", &root);
    view.PremiumButtonClickEffect = &effect.AddComponent<Engine::ParticleSystem>();

    GameObject& effects = Make("DialogueEffects", &root);
    auto& manager = effects.AddComponent<EffectsManager>();
    // Each row becomes a holder with its type, a looping particle system on it and another on its
    // "Sparks" child, and is then listed with the manager. A further effect needs a row here and a
    // value in DialogueEffectType.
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
    // The group sits on the frame itself, so the picture and the name made under it fade together
    // with the clips below.
    StartHidden(item);
    auto& itemAnimation = item.AddComponent<Engine::Animation>();
    itemAnimation.AddClip(Showing("ShowItemFrame", 0.5f));
    itemAnimation.AddClip(Hiding("HideItemFrame", 0.5f));
    view.ItemFrame = &itemAnimation;
    view.ItemImage = &Picture("ItemImage", &item, 0.0f, 200.0f, 400.0f, 400.0f);
    view.ItemName = &Words("ItemName", &item, 0.0f, -40.0f, 700.0f, 70.0f, 44.0f);
    view.ItemName->alignment = Engine::Text::Alignment::MiddleCenter;

    GameObject& panel = Make("Illustration", &root);
    Engine::Image& shade = Marked(
        Picture("IllustrationBackground", &panel, 0.0f, 0.0f, 1080.0f, 1920.0f), Role::Decoration);
    auto& shadeTween = shade.gameObject().AddComponent<Engine::Tween>();
    shadeTween.duration = 0.3f;
    // The setter keeps a reference to the image, which holds because the tween sits on the image's
    // own object and goes with it.
    shadeTween.SetColor(Engine::Color::Clear(), Engine::Color::Black(),
                        [&shade](const Engine::Color& c) { shade.color = c; });
    // Puts the shade at its clear end. Otherwise this screen-sized picture could cover the scene
    // in its own colour before an illustration is first shown.
    shadeTween.ResetToBeginning();
    view.IllustrationBackground = &shadeTween;
    Engine::Image& picture = Picture("IllustrationImage", &panel, 0.0f, 0.0f, 1080.0f, 1920.0f);
    StartHidden(picture.gameObject());
    auto& pictureAnimation = picture.gameObject().AddComponent<Engine::Animation>();
    pictureAnimation.AddClip(Showing("IllustrationFadeIn", 0.5f));
    // This clip has a name and a length but no fade, so the group's alpha stays where the fade-in
    // left it while the clip runs for its one second.
    pictureAnimation.AddClip({"IllustrationZoomOut", 1.0f});
    pictureAnimation.AddClip(Hiding("IllustrationFadeOut", 0.5f));
    Engine::WidgetRole::Mark(picture.gameObject(), Role::Scenery);
    view.IllustrationImage = &picture;
    view.IllustrationAnimation = &pictureAnimation;
    GameObject& alert = Make("AlertBox", &panel);
    Engine::Text& alertText = Words("Text", &alert, 0.0f, 0.0f, 900.0f, 80.0f, 44.0f);
    alertText.SetText("New illustration unlocked!");
    alertText.alignment = Engine::Text::Alignment::MiddleCenter;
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
    // The panels slide between their two positions relative to these anchors: in view at the
    // start, further in when tapped.
    GameObject& headerAnchor = Make("HeaderAnchor", &root);
    headerAnchor.transform.localPosition = Engine::Vector3{0.0f, -150.0f, 0.0f};
    GameObject& header = Make("Header", &headerAnchor);
    view.Header = &header;
    // With the anchor at -150 the header's centre is at 910 to begin with and at 750 when slid in.
    // Its buttons are 90 high, so at the start they reach from 865 to 955, just under the screen's
    // top edge at 960.
    view.headerStartPosition = {0.0f, 1060.0f, 0.0f};
    view.headerEndPosition = {0.0f, 900.0f, 0.0f};
    header.transform.localPosition = view.headerStartPosition;
    // A strip below the header, at the top of the screen while the header is away.
    GameObject& tapZone = Place(Make("HeaderTapZone", &header), 0.0f, -120.0f, 1080.0f, 150.0f);
    tapZone.AddComponent<PanelsTapZone>().view = &view;
    view.HeaderTapZone = &tapZone;
    // The header row is packed with gaps of 10 pixels: Exit covers -530 to -360, Back -350 to
    // -180, the gem counter -170 to 110, the ticket counter 120 to 400 and the music switch 410 to
    // 530. A change of one width shifts the rest.
    view.ExitButton = &Marked(
        PlacedButton("ExitButton", &header, -445.0f, 0.0f, 170.0f, 90.0f, "Exit"), Role::Toolbar);
    view.BackStepButton =
        &Marked(PlacedButton("BackStepButton", &header, -265.0f, 0.0f, 170.0f, 90.0f, "Back"),
                Role::Toolbar);
    Engine::Button& shop =
        Marked(PlacedButton("ShopButton", &header, -30.0f, 0.0f, 280.0f, 90.0f), Role::Counter);
    CurrencyCounterLayout::AddCounter(shop.gameObject(), Currency::Gems, "Gems");
    view.ShopButton = &shop;
    Engine::Button& getGems = Marked(
        PlacedButton("GetDiamondsButton", &header, 260.0f, 0.0f, 280.0f, 90.0f), Role::Counter);
    // The ticket counter runs no refill countdown here; the main menu's does.
    CurrencyCounterLayout::AddCounter(getGems.gameObject(), Currency::Tickets, "Tickets");
    view.GetDiamondsButton = &getGems;
    // An icon only: the front ends call it by its label and show its state.
    Engine::Button& sound = Marked(
        PlacedButton("SoundButton", &header, 470.0f, 0.0f, 120.0f, 90.0f), Role::Toolbar, "Music");
    view.SoundButton = &sound;
    view.SoundImage = sound.gameObject().GetComponent<Engine::Image>();
    // The order counts: index 0 is the picture for music off and index 1 the one for music on.
    view.SoundOnOff = {Engine::NamedSprite("MusicOff"), Engine::NamedSprite("MusicOn")};

    GameObject& sideAnchor = Make("SidePanelAnchor", &root);
    sideAnchor.transform.localPosition = Engine::Vector3{-200.0f, 0.0f, 0.0f};
    GameObject& side = Make("SidePanel", &sideAnchor);
    view.SidePanel = &side;
    // With the anchor at -200 the column's centre starts at 440 and slides in to 240. Buttons 190
    // wide then cover 345 to 535 at the start, inside the screen's right edge at 540.
    view.SidePanelStartPosition = {640.0f, 0.0f, 0.0f};
    view.SidePanelEndPosition = {440.0f, 0.0f, 0.0f};
    side.transform.localPosition = view.SidePanelStartPosition;
    view.CharChangeButton = &Marked(
        PlacedButton("CharChangeButton", &side, 0.0f, 700.0f, 190.0f, 100.0f, "Change look"),
        Role::Toolbar);
    Engine::Button& autoplay =
        Marked(PlacedButton("AutoplayButton", &side, 0.0f, 580.0f, 190.0f, 100.0f), Role::Toolbar);
    // Marked gives back the button, not the mark, so the object is marked again with the same role
    // to reach the `on` flag.
    Engine::WidgetRole::Mark(autoplay.gameObject(), Role::Toolbar).on = false;  // off until chosen
    view.AutoplayButton = &autoplay;
    view.AutoplayIcon = autoplay.gameObject().GetComponent<Engine::Image>();
    view.AutoplayText =
        &Words("AutoplayText", &autoplay.gameObject(), 0.0f, 0.0f, 190.0f, 100.0f, 36.0f);
    view.AutoplayText->SetText("Auto");
    static const char* const kSpeeds[] = {"x1", "x2", "x3"};
    // The index runs over the values of AutoPlaySpeedMode, 0 to 2, and selects the button, icon
    // and text alike. The buttons go down in steps of 120 from 460 (460, 340, 220), which leaves
    // 20 pixels between them and continues the column from the autoplay button at 580.
    for (int mode = 0; mode < 3; ++mode) {
        Engine::Button& speed =
            Marked(PlacedButton(("AutoPlaySpeedButton " + std::to_string(mode)).c_str(), &side,
                                0.0f, 460.0f - 120.0f * static_cast<float>(mode), 190.0f, 100.0f),
                   Role::Toolbar);
        Engine::WidgetRole::Mark(speed.gameObject(), Role::Toolbar).on = false;
        view.AutoPlaySpeedButton[mode] = &speed;
        view.AutoPlayIconSpeed[mode] = speed.gameObject().GetComponent<Engine::Image>();
        view.AutoPlayTextMode[mode] =
            &Words("Text", &speed.gameObject(), 0.0f, 0.0f, 190.0f, 100.0f, 36.0f);
        view.AutoPlayTextMode[mode]->SetText(kSpeeds[mode]);
    }
}

// The not-enough-gems panel: a window over the screen, on a canvas above it and as large, whose
// shade catches every press until OK puts it away; the player then picks another answer (or
// visits the shop).
void BuildDiamondsWarning(EpisodeView& view, GameObject& root) {
    GameObject& warning = Make("DiamondsWarningPanel", &root);
    Engine::WidgetRole::Mark(warning, Role::Window);
    warning.AddComponent<Engine::Canvas>().sortingOrder = WindowManager::kOverAllSortingOrder;
    Place(warning, 0.0f, 0.0f, Engine::Current().screenSize.x, Engine::Current().screenSize.y);
    // Added directly, not through Picture, which would turn raycastTarget off and let presses
    // through to the answers and buttons behind the window.
    warning.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    Picture("Box", &warning, 0.0f, 20.0f, 760.0f, 360.0f).color = kBoxColour;
    Engine::Text& warningText =
        Marked(Words("Text", &warning, 0.0f, 100.0f, 700.0f, 80.0f, 48.0f), Role::Title);
    warningText.SetText("Not enough gems");
    warningText.alignment = Engine::Text::Alignment::MiddleCenter;
    Engine::Button& dismiss =
        PlacedButton("OkButton", &warning, 0.0f, -60.0f, 260.0f, 100.0f, "OK");
    // The handler refers to the panel itself; the button is a child of that panel, so the
    // reference holds for as long as the button exists.
    dismiss.onClick.Add([&warning] { warning.SetActive(false); });
    view.DiamondsWarningPanel = &warning;
    warning.SetActive(false);
}

// The shop, the warning and the tap hint hang on the root beside the game window, not inside it,
// so hiding the game window leaves them as they are.
void BuildWindows(EpisodeView& view, GameObject& root, GameObject& game) {
    view.GameWindow = &game;
    // The shop and the daily reward lay themselves out from the screen's bottom-left corner.
    GameObject& corner = Make("ScreenCorner", &root);
    const Engine::Vector2 screen = Engine::Current().screenSize;
    // The root is at the screen's centre, so half the size is taken off each way: on a 1080 x 1920
    // screen the corner lies at -540, -960.
    corner.transform.localPosition = Engine::Vector3{-screen.x / 2.0f, -screen.y / 2.0f, 0.0f};
    ShopWindow& shop = ShopWindowLayout::Build(corner);
    Engine::WidgetRole::Mark(shop.gameObject(), Role::Window);
    // The daily reward is claimed over the shop here, the main menu being elsewhere.
    ShopWindowLayout::AddDailyReward(shop, corner);
    view.shopWindow = &shop.gameObject();
    // This is the shop window's own button, shared with the view and not a second one.
    view.CloseShopButton = shop.CloseButton;

    BuildDiamondsWarning(view, root);

    GameObject& hint = Make("IdleTapIcon", &root);
    Engine::WidgetRole::Mark(hint, Role::Decoration);
    // The hint lies over the tap area, so it must not take the tap it asks for.
    Place(hint, 0.0f, -300.0f, 80.0f, 80.0f).AddComponent<Engine::Image>().raycastTarget = false;
    view.IdleTapIcon = &hint;
    hint.SetActive(false);
}

}  // namespace

// Runs one step of the story as a loop from Idle back to Idle. A speaker's trigger leads to a line
// state, which waits for "Click"; LineEnd then picks the way out, LineScenery changes the scenery,
// and SceneryDone or the end of a slide moves the story on. For a new speaker: LinePlayerIn,
// LinePlayer, LineEnd, LineSpeakerOut, LineScenery, SceneryDone, Idle.
std::shared_ptr<Engine::AnimatorController> EpisodePlayerScene::GlobalAnimatorController(
    EpisodeView& view) {
    using namespace Model::Adapter::Hooks;
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "GlobalAnimator";

    // Idle has no exit time, so it waits for a trigger however long that takes. As with the other
    // states below, the reference is used up before the next AddState, so nothing depends on it
    // staying valid after that.
    Engine::AnimatorState& idle = controller->AddState("Idle", 0.0f);
    // "Player speak" and "Character speak" pass through a 0.4 second entrance, while the
    // "NotChange" pair goes straight to the line because the speaker is already there. The slides
    // can start from here too, without a line before them. A trigger missing from this table
    // leaves the animator in Idle.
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
    // These states have no length and no exit time: a line stays up until "Click" arrives. Each
    // gets its own DialogueAnimator, all working on the same view.
    for (const char* line :
         {"LinePlayer", "LineCharacter", "LineVoice", "LineDots", "LineNarrator"}) {
        Engine::AnimatorState& state = controller->AddState(line, 0.0f);
        state.behaviours.push_back(std::make_shared<DialogueAnimator>(view));
        state.transitions.push_back(AnimatorTransition::OnTrigger("Click", "LineEnd"));
    }
    Engine::AnimatorState& end = controller->AddState("LineEnd", 0.0f);
    // The two triggers are listed ahead of the exit, which is due at once in a state of length 0.
    // "Out" plays the speaker's 0.3 second exit first; with neither trigger set, the scenery
    // follows directly.
    end.transitions.push_back(AnimatorTransition::OnTrigger("Out", "LineSpeakerOut"));
    // This way skips LineScenery and SceneryDone, so neither SetInfo nor MoveNext runs between the
    // line and Idle.
    end.transitions.push_back(AnimatorTransition::OnTrigger("NotChange", "Idle"));
    end.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "LineScenery"));
    controller->AddState("LineSpeakerOut", 0.3f)
        .transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "LineScenery"));
    Engine::AnimatorState& scenery = controller->AddState("LineScenery", 0.0f);
    scenery.behaviours.push_back(std::make_shared<SetInfo>(view, false));
    // The slide triggers are checked again here, so a slide can follow a line's end as well as
    // start from Idle; without one, the exit at length 0 leads on to SceneryDone.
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
        // MoveNext has a state of its own after the slide, so the story moves on once the 0.6
        // seconds are over and not while the picture is still sliding.
        Engine::AnimatorState& slideDone = controller->AddState(over, 0.0f);
        slideDone.behaviours.push_back(std::make_shared<MoveNext>(view));
        slideDone.transitions.push_back(AnimatorTransition::AtExitTime(1.0f, "Idle"));
    }
    controller->defaultState = "Idle";
    return controller;
}

// Builds the objects in an order that later steps rely on: the view comes before the builders that
// store widgets in it, and the animator after them, since its behaviours are given the view.
void EpisodePlayerScene::Build(Engine::Scene&) {
    // A top-level object, since the music has to outlive this screen and must not hang on the
    // player's root.
    GameObject& audio = Make("Audio", nullptr);
    // Through the music level, so that the music switch silences it.
    audio.AddComponent<Engine::AudioSource>().outputAudioMixerGroup = "Music";
    // Follows the AudioSource, so the object is complete when it becomes the instance. If music
    // from an earlier build still plays, this new object is the one that goes.
    audio.AddComponent<EpisodePlayerAudio>();

    // The root sits at the screen's centre: its widgets are placed from there.
    GameObject& root = Make("EpisodePlayer", nullptr);
    const Engine::Vector2 screen = Engine::Current().screenSize;
    // On a 1080 x 1920 screen this is 540, 960, measured from the bottom-left corner.
    root.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    auto& view = root.AddComponent<EpisodeView>();
    GameObject& game = Make("GameWindow", &root);
    view.BackgroundImage =
        &Marked(Picture("BackgroundImage", &game, 0.0f, 0.0f, screen.x, screen.y), Role::Scenery);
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
    // Hands over only the address of Build; the objects are made when the scene manager calls it.
    scenes.Register(kBuildIndex, kName, &EpisodePlayerScene::Build);
}

}  // namespace Model::Scenes
