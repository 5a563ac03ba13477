// The episode player's screen component: the widgets the story is shown on, entering nodes and
// moving on between them, taps, answer clicks, the back step, the sliding panels and the idle
// hint. The scene builder (EpisodePlayerScene) wires the widgets; the factory sets Model; the
// controller binds the buttons and opens the first node.
//
// Adapters of the current node call back into the view; hooks on the global animator's states
// call the current adapter (see the hook classes). Everything runs on the main thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/TransitionMaterial.h"
#include "core/player/SceneView.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "story/nodes/IAdapterNode.h"
#include "story/player/EpisodeModel.h"

namespace Customisation {
class RestorePlayerView;
}
namespace Dialogue {
class BaseNode;
class DialogueGraph;
class DialogueNode;
class Port;
}  // namespace Dialogue
namespace Engine {
class Animation;
class Animator;
class AudioSource;
class Button;
class Image;
class ParticleSystem;
class Text;
class Tween;
}  // namespace Engine

namespace Model::Adapter {
class DialogueNodeAdapter;
}

namespace Model::Scenes {

// The time of the last action the player took, for the idle hint.
struct IdleCheck {
    static constexpr double Timeout = 10.0;
    static inline double lastAction = 0.0;
};

class EpisodeView : public SceneView<EpisodeModel> {
public:
    // The distance between the centres of two answer buttons, which stack down from the first.
    static constexpr float kAnswerPitch = 110.0f;

    // Out of line, where the retired builds' type is complete.
    EpisodeView();
    ~EpisodeView() override;

    // --- node processing
    std::shared_ptr<Adapter::IAdapterNode> _adaptedNode;
    std::shared_ptr<Adapter::DialogueNodeAdapter> _prevAdaptedNode;
    bool AllowInputs = false;
    bool isInit = false;
    bool TransitionStart = false;
    bool TextIsWriting = false;
    // Whether a tap now would do something: finish the typing, go on from a line without answers,
    // put away an item frame that has come in, or an illustration that has been shown.
    bool TakesTap() const;
    // Called by a line with its number of answers, before its buttons are made.
    std::function<void(int answers)> OnChoiceButtonCreate;

    // --- widgets (wired by the scene builder)
    Engine::WeakRef<Engine::Animator> GlobalAnimator;
    Engine::WeakRef<Engine::Image> BackgroundImage;
    Engine::WeakRef<Engine::Text> CharacterPhraseArea;
    Engine::WeakRef<Engine::Text> CharacterNameArea;
    Engine::WeakRef<Engine::Text> SystemMessageArea;
    Engine::WeakRef<Engine::Animator> SystemMessageAnimator;
    Engine::WeakRef<Engine::GameObject> DialogueWindow;
    Engine::WeakRef<Engine::Image> CharBodyImage;
    Engine::WeakRef<Engine::Image> CharFaceImage;
    Engine::WeakRef<Engine::Image> CharAddonImage;
    Engine::WeakRef<Engine::Image> PlayerDressImage;
    Engine::WeakRef<Engine::Image> PlayerFaceImage;
    Engine::WeakRef<Engine::Image> PlayerAddonImage;
    Engine::WeakRef<Engine::GameObject> ChoicePanel;
    Engine::Prefab PrefabChoiceButton;
    Engine::Prefab PrefabChoiceButtonPaid;
    std::vector<Engine::WeakRef<Engine::GameObject>> _buttons;
    Engine::WeakRef<Engine::GameObject> DiamondsWarningPanel;
    Engine::WeakRef<Engine::ParticleSystem> PremiumButtonClickEffect;

    Engine::WeakRef<Engine::Animation> ItemFrame;
    Engine::WeakRef<Engine::Image> ItemImage;
    Engine::WeakRef<Engine::Text> ItemName;

    Engine::WeakRef<Engine::Image> IllustrationImage;
    Engine::WeakRef<Engine::Tween> IllustrationBackground;
    Engine::WeakRef<Engine::Animation> IllustrationAnimation;
    Engine::WeakRef<Engine::Tween> AlertBox;
    Engine::WeakRef<Engine::GameObject> HeaderTapZone;

    Engine::WeakRef<Engine::AudioSource> _audio;
    Engine::WeakRef<Customisation::RestorePlayerView> _playerView;
    Engine::WeakRef<Engine::GameObject> IdleTapIcon;

    Engine::WeakRef<Engine::Button> BackStepButton;
    Engine::WeakRef<Engine::Button> ExitButton;
    Engine::WeakRef<Engine::Button> ShopButton;
    Engine::WeakRef<Engine::Button> GetDiamondsButton;
    Engine::WeakRef<Engine::Button> CloseShopButton;
    Engine::WeakRef<Engine::Button> SoundButton;
    Engine::WeakRef<Engine::Button> CharChangeButton;
    Engine::WeakRef<Engine::Button> AutoplayButton;
    std::array<Engine::WeakRef<Engine::Button>, 3> AutoPlaySpeedButton;
    Engine::WeakRef<Engine::Image> AutoplayIcon;
    Engine::WeakRef<Engine::Text> AutoplayText;
    std::array<Engine::WeakRef<Engine::Image>, 3> AutoPlayIconSpeed;
    std::array<Engine::WeakRef<Engine::Text>, 3> AutoPlayTextMode;
    Engine::WeakRef<Engine::Image> SoundImage;
    std::array<Engine::SpritePtr, 2> SoundOnOff;
    Engine::WeakRef<Engine::GameObject> shopWindow;
    Engine::WeakRef<Engine::GameObject> GameWindow;

    Engine::WeakRef<Engine::GameObject> Header;
    Engine::Vector3 headerStartPosition;
    Engine::Vector3 headerEndPosition;
    Engine::WeakRef<Engine::GameObject> SidePanel;
    Engine::Vector3 SidePanelStartPosition;
    Engine::Vector3 SidePanelEndPosition;
    float timeToMovePanels = 0.25f;
    float timeToPanelsStayOnScreen = 3.0f;
    Engine::RoutineHandle movePanelsBackRoutine;

    Engine::Color unactiveColor{0.66f, 0.49f, 0.91f, 1.0f};
    Engine::Color activeColor{0.95f, 0.22f, 0.83f, 1.0f};

    // --- node processing (see the contracts in the source)
    // Enters `node`, which the build has just moved to: records it as the reading position and
    // makes and processes its adapter. Pass-through kinds move on at once; their successors are
    // entered one after the other here, not inside each other, up to kMaxPassThrough nodes: a
    // walk longer than that goes round a loop, which is logged, and the story stops there.
    void SetInfo(Dialogue::BaseNode& node);
    static constexpr std::size_t kMaxPassThrough = 256;
    // Moves on through "output" (-1) or answer `index`; nothing happens without a connection.
    void MoveNext(int index);
    // Moves the build to the node behind `port` and enters it; false (story stays) when the port
    // is missing or unconnected.
    bool Follow(const Dialogue::Port* port);
    // Keeps a replaced build alive for as long as the screen: adapters refer to its nodes.
    void RetireBuild(std::unique_ptr<Dialogue::DialogueGraph> build);
    // The heroine's gems are checked, taken and recorded for a premium answer, then the story
    // moves on through the answer. Ignored while inputs are closed or the line is typing. True
    // when the answer was taken; false when it was ignored or refused for too few gems.
    bool OnAnswerButtonClick(int answerIndex, int cost);
    // Whether a press on an answer button of `line` counts: the story is on that line and none of
    // its answers has been taken since it was entered. A line's buttons stay on screen until the
    // next line builds its own, so presses after the story moved on must not reach it.
    bool TakesAnswerOf(const Dialogue::DialogueNode& line) const;
    // Whether an answer of the line shown is taken now: the story is on a line whose text is
    // revealed (inputs open, not typing) and none of its answers has been taken.
    bool AnswersOpen() const;
    // Makes the answer buttons on screen interactable exactly while AnswersOpen(), so that they
    // are drawn as pressable only when a press would be taken. Called wherever that changes.
    void DrawAnswerButtons();

    // --- taps
    // A tap on the dialogue area: advance, leave the item frame or the illustration.
    void OnPointerClick();
    void OnClick();
    // Leaving an item frame (on a tap or by autoplay): only while inputs are open.
    void LeaveItem();
    void LeaveIllustration();

    // --- screen set-up and buttons
    void InitView();
    void DrawBackstepButton();
    // Goes one line back: the line shown before the current node is entered again.
    void BackstepButtonLogic();
    void DrawAutoplayIndicators();
    void DrawSoundButton(bool musicOn);
    void OnTapPanelClick();
    // Places the dialogue window for a line with `answers` answers.
    void PlaceDialogueWindow(int answers);
    void HideIdleHint();
    void StartIdleWatch();

    // Lays a line out and, unless TransitionStart, starts its typewriter (stopping one running).
    void StartTypewriter(std::function<void()> onStart, std::function<void()> onFinish);
    void StopTypewriter();
    // Fades the episode's music out and in with `clip` (none: only the fade out and stop).
    void ChangeMusic(Engine::AudioClipPtr clip);
    // A bundle-art background swapped behind a covering transition, or at once.
    enum class SceneryChange { Covered = 0, AtOnce = 1 };
    void ChangeBackground(Engine::SpritePtr sprite, TransitionMaterial material, SceneryChange how);
    // Whether the global animator sits in a line's states, so that its hooks will lay out and
    // move on from a node entered now.
    bool AnimatorWillRunNodeHooks() const;

    Engine::RoutineHandle typewriterRoutine;
    Engine::RoutineHandle autoplayRoutine;
    Engine::RoutineHandle idleRoutine;
    Engine::Signal<>::Token afterTransitionToken = 0;

protected:
    void Start() override;

private:
    Engine::Routine IdleWatch();
    Engine::Routine LeaveItemAfter(float seconds);
    Engine::Routine SlidePanels(bool out);
    Engine::Routine PanelsOut();
    Engine::Routine PanelsBack();
    Engine::Routine MusicChange(Engine::AudioClipPtr clip);
    // Volume down by its start value x frame time / fadeTime each frame, to exactly 0.
    Engine::Routine FadeOut(float fadeTime);
    // Playback on, volume up by 2 x fadeTime each frame, to exactly 1.
    Engine::Routine FadeIn(float fadeTime);
    // The saved background direction, background and music, when the first node does not set
    // its own scenery.
    void RestoreScenery();
    // Puts the global animator at the end of the slide its transition on `trigger` leads to, as
    // the slide left the scenery. The trigger itself is not set: the first line's trigger would
    // be taken before it, and it would stay pending and play the slide at a later state.
    void RestoreSlide(std::string_view trigger);
    bool IsIdleWatchedNode() const;

    // One node of a walk of SetInfo.
    void Enter(Dialogue::BaseNode& node);

    std::vector<std::unique_ptr<Dialogue::DialogueGraph>> _retiredBuilds;
    // The ids of the last line entered and of the line shown before the current node (what
    // the back step shows: a line reached from a branch has a way in from each of its sides).
    std::string _lastLine;
    std::string _lineBefore;
    // While SetInfo walks, the node the one being entered moved on to, entered next.
    bool _walking = false;
    Dialogue::BaseNode* _movedOnTo = nullptr;
    // An answer of the current node has been taken (a node takes at most one).
    bool _answerTaken = false;
};

}  // namespace Model::Scenes
