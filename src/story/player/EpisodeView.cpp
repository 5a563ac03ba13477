// The episode player's screen component: entering nodes, taps, answers, the back step, panels,
// the idle hint, music and scenery changes.
#include "story/player/EpisodeView.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/ProductLogManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/ResolutionManager.h"
#include "core/base/UtilsManager.h"
#include "core/windows/TransitionManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"
#include "story/graph/DialogueGraph.h"
#include "story/graph/DialogueNode.h"
#include "story/nodes/BranchNodeAdapter.h"
#include "story/nodes/ComparisonNodeAdapter.h"
#include "story/nodes/ConnectorNodeAdapter.h"
#include "story/nodes/DialogueNodeAdapter.h"
#include "story/nodes/EndNodeAdapter.h"
#include "story/nodes/IllustrationNodeAdapter.h"
#include "story/nodes/ItemNodeAdapter.h"
#include "story/nodes/PlayerOutfitsNodeAdapter.h"
#include "story/nodes/TransitionNodeAdapter.h"
#include "story/text/TextWriter.h"
#include "ui/Ease.h"

namespace Model::Scenes {

using namespace Model::Adapter;

namespace {

double Now() {
    return Engine::Current().time();
}

// `t` is not clamped here: 0 gives `from`, 1 gives `to`, and a value outside that range
// overshoots. SlidePanels clamps its eased value before calling this.
Engine::Vector3 Lerp(const Engine::Vector3& from, const Engine::Vector3& to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
            from.z + (to.z - from.z) * t};
}

// Does nothing once the object behind the weak reference is gone, so callers need no check of
// their own.
void SetActive(const Engine::WeakRef<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* found = object.Get()) {
        found->SetActive(active);
    }
}

// The nodes of the loop a walk ended in (those from the last earlier visit of `next` on), in the
// order the walk first entered them.
std::vector<std::string> LoopOf(const std::vector<std::string>& walked, const std::string& next) {
    // `last.base()` points one past the match, hence the std::prev. With walked = A, B, C, B, C
    // and next = B, `from` lands on the second B, the set becomes {B, C}, and the result is B, C
    // without the lead-in A. If `next` was not visited at all, the whole walk is returned, each id
    // once.
    const auto last = std::find(walked.rbegin(), walked.rend(), next);
    const auto from = last == walked.rend() ? walked.begin() : std::prev(last.base());
    const std::unordered_set<std::string> inLoop(from, walked.end());
    std::vector<std::string> loop;
    for (const std::string& id : walked) {
        if (inLoop.contains(id) && std::find(loop.begin(), loop.end(), id) == loop.end()) {
            loop.push_back(id);
        }
    }
    return loop;
}

void LogLoop(const std::vector<std::string>& walked, const std::string& next) {
    std::string ids;
    for (const std::string& id : LoopOf(walked, next)) {
        ids += (ids.empty() ? "\"" : ", \"") + id + "\"";
    }
    Dbg::Log("[EpisodeView] :: SetInfo :: The story goes round " + ids +
                 " without a node that waits for the player; the build stops here",
             Dbg::Red);
}

// The state the transition of `from` on `trigger` alone leads to, or nullptr.
const std::string* DestinationOnTrigger(const Engine::AnimatorState& from,
                                        std::string_view trigger) {
    for (const Engine::AnimatorTransition& transition : from.transitions) {
        const auto& conditions = transition.conditions;
        // A transition that needs a further condition besides the trigger is passed over. The
        // returned pointer refers into `from`, so it is valid only while the controller's states
        // stay in place.
        if (conditions.size() == 1 &&
            conditions[0].mode == Engine::AnimatorConditionMode::Trigger &&
            conditions[0].parameter == trigger) {
            return &transition.destination;
        }
    }
    return nullptr;
}

}  // namespace

EpisodeView::EpisodeView() = default;
EpisodeView::~EpisodeView() = default;

void EpisodeView::Start() {
    AllowInputs = false;
    TransitionStart = false;
    // Model may still be null at this point. The other methods here that use it do so without a
    // check, so it has to be set before InitView, SetInfo or a tap runs.
    if (Model != nullptr && Model->_productLog != nullptr) {
        Model->_productLog->Log("Episode start", {{"episode_number", Model->CurrentEpisode()},
                                                  {"season", Model->CurrentSeason()}});
    }
}

// --- node processing

void EpisodeView::SetInfo(Dialogue::BaseNode& node) {
    // Entering a node can move the story on at once (Process or MoveNext, through Follow, back
    // into SetInfo). Such a nested call only notes the node and returns, and the outer loop enters
    // it once Enter has finished. A chain of pass-through nodes therefore runs as a loop and does
    // not deepen the stack. If a node moves on twice while being entered, the last target wins.
    if (_walking) {
        _movedOnTo = &node;
        return;
    }
    _walking = true;
    std::vector<std::string> walked;
    for (Dialogue::BaseNode* next = &node; next != nullptr;
         next = std::exchange(_movedOnTo, nullptr)) {
        // Stops a story that circles without ever waiting for the player, which would otherwise
        // hang the frame. The graph has already been moved to `next` by Follow, but that node is
        // not entered.
        if (walked.size() == kMaxPassThrough) {
            LogLoop(walked, next->id);
            break;
        }
        walked.push_back(next->id);
        Enter(*next);
    }
    _movedOnTo = nullptr;
    _walking = false;
    // Cleared only after the whole walk, so every node passed through during the first one still
    // sees isInit as set.
    isInit = false;
}

// Sets the view up for one node: resets the input state, records the position, picks the adapter
// for the node's type and runs it. Called from SetInfo's loop, with the graph already standing on
// `node`. Lines are the only nodes that change _lastLine, and that is what the back step relies
// on.
void EpisodeView::Enter(Dialogue::BaseNode& node) {
    // The adapter being replaced may still be running (a transition's hook moving on).
    const std::shared_ptr<IAdapterNode> replaced = _adaptedNode;
    AllowInputs = false;
    _answerTaken = false;
    // Has to follow the two assignments above: AnswersOpen reads AllowInputs, so the buttons left
    // from the previous line are greyed out here.
    DrawAnswerButtons();
    HideIdleHint();
    Model->SetCurrentNode(node.id);
    // Taken before _lastLine is updated below. Going from line L1 to line L2 gives _lineBefore =
    // L1 and _lastLine = L2. A node that is not a line, entered after L2, sets both to L2, so the
    // line L3 that follows it still steps back to L2.
    _lineBefore = _lastLine;

    const std::string_view type = node.TypeName();
    bool process = true;
    if (auto* line = node.As<Dialogue::DialogueNode>()) {
        _lastLine = line->id;
        // Only a line's adapter is kept as the previous one. If the outgoing adapter is of another
        // kind, _prevAdaptedNode keeps what it had.
        if (auto previous = std::dynamic_pointer_cast<DialogueNodeAdapter>(_adaptedNode)) {
            _prevAdaptedNode = std::move(previous);
        }
        _adaptedNode = std::make_shared<DialogueNodeAdapter>(*line, *this, OnChoiceButtonCreate,
                                                             Model->MarkersObj.get());
    } else if (auto* branch = node.As<Dialogue::Branch>()) {
        // The branch adapter is a temporary and _adaptedNode is left as it was. For the sequence
        // line, branch, line, the second line therefore still finds the first line's adapter as
        // its predecessor.
        BranchNodeAdapter(*branch, *this).Process();
        process = false;
    } else if (auto* comparison = node.As<Dialogue::ComparsionNode>()) {
        _adaptedNode = std::make_shared<ComparisonNodeAdapter>(*comparison, *this);
        const std::shared_ptr<IAdapterNode> current = _adaptedNode;
        current->Process();
        process = false;
    } else if (auto* connector = node.As<Dialogue::ConnectorNode>()) {
        _adaptedNode = std::make_shared<ConnectorNodeAdapter>(*connector, *this);
    } else if (auto* transition = node.As<Dialogue::TransitionNode>()) {
        _adaptedNode = std::make_shared<TransitionNodeAdapter>(*transition, *this);
        _prevAdaptedNode = nullptr;
    } else if (auto* end = node.As<Dialogue::EndNode>()) {
        _adaptedNode = std::make_shared<EndNodeAdapter>(*end, *this);
    } else if (auto* item = node.As<Dialogue::ItemNode>()) {
        // The MoveNext in this case only notes the following node, since SetInfo is still walking.
        // That node is entered after this call returns, and if it is an item too, it is skipped in
        // the same way.
        if (isInit) {
            // An item is not shown again when the episode resumes on it.
            MoveNext(-1);
            return;
        }
        _adaptedNode = std::make_shared<ItemNodeAdapter>(*item, *this);
        _prevAdaptedNode = nullptr;
        Model->IsBackstepButtonActive = false;
        DrawBackstepButton();
    } else if (auto* illustration = node.As<Dialogue::IllustrationNode>()) {
        _adaptedNode = std::make_shared<IllustrationNodeAdapter>(*illustration, *this);
        Model->IsBackstepButtonActive = false;
        _prevAdaptedNode = nullptr;
        DrawBackstepButton();
    } else if (auto* outfits = node.As<Dialogue::PlayerOutfitsNode>()) {
        _adaptedNode = std::make_shared<PlayerOutfitsNodeAdapter>(*outfits, *this);
        const std::shared_ptr<IAdapterNode> current = _adaptedNode;
        current->Process();
        // An outfits node does not wait for the player: its adapter runs first, then the main
        // output is followed. The early return keeps the shared Process call at the end from
        // running the adapter a second time.
        MoveNext(-1);
        return;
    } else {
        Dbg::Log("[EpisodeView] :: SetInfo :: no adapter for " + std::string(type), Dbg::Red);
        // _adaptedNode still holds the adapter of an earlier node here, and this keeps it from
        // being processed again. The story stays on the unknown node with input closed.
        process = false;
    }
    if (process && _adaptedNode != nullptr) {
        // The local owner keeps the adapter alive until Process returns, even if _adaptedNode is
        // reassigned in the meantime.
        const std::shared_ptr<IAdapterNode> current = _adaptedNode;
        current->Process();
    }
}

// Leaves the current node by its main output for index -1, or by the port of the given answer:
// index 2 looks up kAnswerPortPrefix followed by "2". Without a graph or a current node nothing
// happens. A port that is missing or leads nowhere leaves the story where it is, because Follow
// then returns false.
void EpisodeView::MoveNext(int index) {
    Dialogue::BaseNode* current = Model->Build ? Model->Build->State() : nullptr;
    if (current == nullptr) {
        return;
    }
    if (index == -1) {
        Follow(&current->output);
        return;
    }
    // Taking an answer closes the back step, so a choice cannot be undone by stepping back from
    // the line it leads to.
    Model->IsBackstepButtonActive = false;
    DrawBackstepButton();
    Follow(current->GetOutputPort(std::string(Dialogue::DialogueNode::kAnswerPortPrefix) +
                                  std::to_string(index)));
}

bool EpisodeView::Follow(const Dialogue::Port* port) {
    Dialogue::BaseNode* next = port != nullptr ? port->FirstConnectedNode() : nullptr;
    if (next == nullptr || Model->Build == nullptr) {
        return false;
    }
    // The graph moves first, because the code run by SetInfo reads the current node from
    // Build->State(), for example in AnswersOpen. During a walk SetInfo only notes the node, so a
    // result of true means that the move was made, not that the node has been set up already.
    Model->Build->TransitionTo(*next);
    SetInfo(*next);
    return true;
}

// Takes ownership of a graph that is being replaced and holds on to it rather than destroying it.
// Raw pointers and references to its nodes, such as `node` in Enter or _movedOnTo, can still be in
// use further up the call stack. Null is ignored.
void EpisodeView::RetireBuild(std::unique_ptr<Dialogue::DialogueGraph> build) {
    if (build != nullptr) {
        _retiredBuilds.push_back(std::move(build));
    }
}

// Returns true only if the answer was accepted. A refusal, whether for closed input, text still
// being written or too few diamonds, changes neither the story nor the balance.
bool EpisodeView::OnAnswerButtonClick(int answerIndex, int cost) {
    if (!AllowInputs || TextIsWriting) {
        return false;
    }
    if (cost > 0) {
        NewStorage* storage = GameCore::playerInfo().Storage.get();
        // A missing storage counts as too few diamonds. The exact amount is enough: with cost 10,
        // a balance of 10 goes through and 9 opens the warning panel.
        if (storage == nullptr || storage->diamonds.Value() < cost) {
            SetActive(DiamondsWarningPanel, true);
            return false;
        }
        // Copied while the graph still stands on the line being answered. The purchase and both
        // log entries must name this node, not the one MoveNext leads to.
        const std::string nodeId = Model->Build->State()->id;
        storage->AddCurrency(-cost, Currency::Gems, 0.0f);
        Model->PurchasesAdd(nodeId, answerIndex);
        DrawBackstepButton();
        GameCore::analytics().Send_GameCurrencySpend(
            Currency::Gems, cost, GameCurrencySpendType::BuyChoice, Model->CurrentSeason(),
            Model->CurrentEpisodeInt(), nodeId);
        if (Model->_productLog != nullptr) {
            Model->_productLog->Log("Premium choice", {{"episode_number ", Model->CurrentEpisode()},
                                                       {"season", Model->CurrentSeason()},
                                                       {"node", nodeId}});
        }
    }
    // Set before the redraw, so that AnswersOpen turns false and the buttons go dead at once.
    // Enter clears it again for the next node.
    _answerTaken = true;
    DrawAnswerButtons();
    if (GlobalAnimator) {
        GlobalAnimator->SetTrigger("Click");
    }
    MoveNext(answerIndex);
    return true;
}

// Compares node addresses, not ids. A button that belongs to an earlier line, or to a line of a
// replaced graph, is thus turned down even if the ids match.
bool EpisodeView::TakesAnswerOf(const Dialogue::DialogueNode& line) const {
    return !_answerTaken && Model->Build != nullptr && Model->Build->State() == &line;
}

bool EpisodeView::AnswersOpen() const {
    const Dialogue::BaseNode* current = Model->Build ? Model->Build->State() : nullptr;
    return AllowInputs && !TextIsWriting && !_answerTaken && current != nullptr &&
           current->As<Dialogue::DialogueNode>() != nullptr;
}

// Brings the buttons in step with AnswersOpen. Nothing does this automatically, so it has to be
// called after a change to AllowInputs, TextIsWriting, _answerTaken or the current node. Buttons
// already destroyed are skipped.
void EpisodeView::DrawAnswerButtons() {
    const bool open = AnswersOpen();
    for (const auto& button : _buttons) {
        if (Engine::GameObject* object = button.Get()) {
            if (auto* clickable = object->GetComponent<Engine::Button>()) {
                clickable->interactable = open;
            }
        }
    }
}

// --- taps

void EpisodeView::OnPointerClick() {
    if (!Model->IsItemFrameActive) {
        // With an illustration up and no item frame, this runs before LeaveIllustration. On an
        // illustration node it records the tap and hides the hint, but finds no line and moves
        // nothing.
        OnClick();
    } else if (ItemFrame && !ItemFrame->isPlaying()) {
        LeaveItem();
    }
    if (Model->IsIlluStrationShowed) {
        LeaveIllustration();
    }
}

void EpisodeView::OnClick() {
    // Recorded before the input check, so a tap that is otherwise ignored still restarts the idle
    // time.
    IdleCheck::lastAction = Now();
    HideIdleHint();
    if (!AllowInputs) {
        return;
    }
    // The first tap during the typewriter effect only reveals the rest of the phrase. Moving on
    // takes another tap.
    if (TextIsWriting) {
        if (auto* phrase = CharacterPhraseArea.Get()) {
            phrase->maxVisibleCharacters = phrase->characterCount();
        }
        // Must precede the redraw, since AnswersOpen stays false while text is being written.
        TextIsWriting = false;
        DrawAnswerButtons();
        return;
    }
    const auto* line = Model->Build && Model->Build->State()
                           ? Model->Build->State()->As<Dialogue::DialogueNode>()
                           : nullptr;
    // A line with answers is left only through its answer buttons, and other kinds of node are not
    // moved on by this tap.
    if (line == nullptr || !line->answers.empty()) {
        return;
    }
    // Opened before MoveNext on purpose: entering an item or an illustration closes the back step
    // again, and setting it afterwards would undo that.
    Model->IsBackstepButtonActive = true;
    DrawBackstepButton();
    if (GlobalAnimator) {
        GlobalAnimator->SetTrigger("Click");
    }
    MoveNext(-1);
}

void EpisodeView::LeaveItem() {
    if (!AllowInputs) {
        return;
    }
    if (ItemFrame) {
        ItemFrame->Play("HideItemFrame");
    }
    // Closes input for the length of the hide animation. IsItemFrameActive stays true until the
    // wait is over, so further taps still come to LeaveItem and stop at its check, and no second
    // wait is started.
    AllowInputs = false;
    StartCoroutine(LeaveItemAfter(0.7f));
}

Engine::Routine EpisodeView::LeaveItemAfter(float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    // Cleared before moving on, so that it cannot overwrite what entering the next node sets.
    Model->IsItemFrameActive = false;
    MoveNext(-1);
}

void EpisodeView::LeaveIllustration() {
    StartCoroutine(IllustrationNodeAdapter::HideSequence(*this));
}

// --- screen set-up

void EpisodeView::InitView() {
    AllowInputs = false;
    if (Engine::GameObject* audio = Engine::Current().Find("Audio")) {
        _audio.Reset(audio->GetComponent<Engine::AudioSource>());
    }
    OnChoiceButtonCreate = [this](int answers) { PlaceDialogueWindow(answers); };
    Model->IsBackstepButtonActive = false;
    DrawBackstepButton();
    if (CharChangeButton && Model->PlayerName().empty()) {
        CharChangeButton->interactable = false;
    }
    if (_playerView) {
        _playerView->Load();
    }

    const Dialogue::BaseNode* current = Model->Build ? Model->Build->State() : nullptr;
    const auto* transition = current ? current->As<Dialogue::TransitionNode>() : nullptr;
    // The idle hint is watched on every opening, which counts as an action: the time of the last
    // tap may be long ago, on another screen. A first node that sets its own scenery replaces the
    // saved one when it is processed.
    IdleCheck::lastAction = Now();
    StartIdleWatch();
    // A transition node with neither a slide nor a background of its own still gets the saved
    // scenery, as does any other kind of node.
    if (transition == nullptr ||
        !(transition->t_to_left || transition->t_to_right || !transition->bg.empty())) {
        RestoreScenery();
    }
    SetActive(GameWindow, true);
    SetActive(shopWindow, false);
}

// Puts back what the model saved, in three independent parts: slide position, background and
// music. An empty value skips its part. Music is also skipped on an outfits node.
void EpisodeView::RestoreScenery() {
    const std::string direction = Model->BackgroundDirection();
    if (!direction.empty()) {
        RestoreSlide(direction);
    }
    const std::string background = Model->BackgroundImage();
    if (!background.empty()) {
        TransitionManager& transitions = GameCore::transition();
        transitions.ChangeImage(BackgroundImage.Get(), Model->GetSprite(background, std::nullopt));
        transitions.DoTransition(TransitionMode::Out, transitions.DefaultTransitionMaterial(), 0.0f,
                                 1.0f, true, {});
    }
    const std::string music = Model->Music();
    const Dialogue::BaseNode* current = Model->Build ? Model->Build->State() : nullptr;
    const bool outfits = current != nullptr && current->As<Dialogue::PlayerOutfitsNode>();
    if (!music.empty() && !outfits && _audio) {
        _audio->clip = Model->GetAudio(music, std::nullopt);
        _audio->loop = true;
        StartCoroutine(FadeIn(0.5f));
    }
}

// Goes to the state the slide trigger would lead to, without setting the trigger. The search
// starts from the animator's current state, or from the default state if it has none yet. With no
// controller, no such state or no matching transition, the slide is left alone.
void EpisodeView::RestoreSlide(std::string_view trigger) {
    Engine::Animator* animator = GlobalAnimator.Get();
    const Engine::AnimatorController* controller =
        animator != nullptr ? animator->controller().get() : nullptr;
    if (controller == nullptr) {
        return;
    }
    const int from = animator->currentState() != nullptr
                         ? controller->IndexOf(animator->currentStateName())
                         : controller->DefaultIndex();
    const std::string* slide =
        from >= 0 ? DestinationOnTrigger(controller->states[from], trigger) : nullptr;
    if (slide != nullptr) {
        animator->Play(*slide, 1.0f);
    }
}

void EpisodeView::DrawBackstepButton() {
    Engine::Button* button = BackStepButton.Get();
    if (button == nullptr) {
        return;
    }
    button->interactable = Model->IsBackstepButtonActive;
    if (auto* image = button->gameObject().GetComponent<Engine::Image>()) {
        image->color.a = Model->IsBackstepButtonActive ? 1.0f : 0.5f;
    }
}

// Returns to the line recorded in _lineBefore, one step only. After going back from L2 to L1,
// Enter has set _lineBefore to L2, so a second step would lead forward again. That is why the
// button is closed at the end, until a tap on a line reopens it.
void EpisodeView::BackstepButtonLogic() {
    Dialogue::BaseNode* previous =
        Model->Build && !_lineBefore.empty() ? Model->Build->FindNode(_lineBefore) : nullptr;
    if (previous != nullptr) {
        if (GlobalAnimator) {
            GlobalAnimator->SetTrigger("Click");
        }
        Model->Build->TransitionTo(*previous);
        SetInfo(*previous);
    } else {
        Dbg::Log("No connection", Dbg::Red);
    }
    // Comes after SetInfo, so it overrides whatever entering the line did to the button.
    Model->IsBackstepButtonActive = false;
    DrawBackstepButton();
}

void EpisodeView::DrawAutoplayIndicators() {
    const bool on = Model->AutoPlay;
    const Engine::Color& main = on ? activeColor : unactiveColor;
    if (AutoplayIcon) {
        AutoplayIcon->color = main;
    }
    if (AutoplayText) {
        AutoplayText->SetColor(main);
    }
    for (int mode = 0; mode < 3; ++mode) {
        // The loop index is compared with the numeric value of the mode. With autoplay on and mode
        // 1, the main icon and entry 1 get the active colour while 0 and 2 do not. With autoplay
        // off, no entry is active.
        const bool chosen = on && static_cast<int>(Model->autoplayMode) == mode;
        const Engine::Color& color = chosen ? activeColor : unactiveColor;
        if (AutoPlayIconSpeed[mode]) {
            AutoPlayIconSpeed[mode]->color = color;
        }
        if (AutoPlayTextMode[mode]) {
            AutoPlayTextMode[mode]->SetColor(color);
        }
    }
}

void EpisodeView::DrawSoundButton(bool musicOn) {
    if (SoundImage) {
        SoundImage->sprite = SoundOnOff[musicOn ? 1 : 0];
    }
    if (Engine::Button* sound = SoundButton.Get()) {
        if (Engine::GameObject* caption = sound->gameObject().FindChild("Text")) {
            caption->GetComponent<Engine::Text>()->SetText(musicOn ? "Music: On" : "Music: Off");
        }
    }
}

// Raises the window by 80 for five or more answers on a 9:16 screen. In all other cases it goes
// back to the origin, which also undoes the raise left by an earlier line.
void EpisodeView::PlaceDialogueWindow(int answers) {
    Engine::GameObject* window = DialogueWindow.Get();
    if (window == nullptr) {
        return;
    }
    const bool raise = answers > 4 && GameCore::utils().resolutionManager().GetResolutionRatio() ==
                                          ResolutionRatio::NineToSixteen;
    window->transform.localPosition =
        raise ? Engine::Vector3{0.0f, 80.0f, 0.0f} : Engine::Vector3{};
}

// --- the idle hint

void EpisodeView::HideIdleHint() {
    SetActive(IdleTapIcon, false);
}

void EpisodeView::StartIdleWatch() {
    // Keeps to a single watch loop when the screen is opened again, as IdleWatch does not end by
    // itself.
    if (!idleRoutine.IsRunning()) {
        idleRoutine = StartCoroutine(IdleWatch());
    }
}

// The hint applies where a plain tap moves the story on: a line without answers while input is
// open, or an item, for which AllowInputs is not consulted.
bool EpisodeView::IsIdleWatchedNode() const {
    const Dialogue::BaseNode* current = Model->Build ? Model->Build->State() : nullptr;
    if (current == nullptr) {
        return false;
    }
    if (const auto* line = current->As<Dialogue::DialogueNode>()) {
        return line->answers.empty() && AllowInputs;
    }
    return current->As<Dialogue::ItemNode>() != nullptr;
}

Engine::Routine EpisodeView::IdleWatch() {
    while (true) {
        // Checked once a second, so the hint can appear up to about a second after the timeout has
        // passed.
        co_await Engine::WaitForSeconds(1.0f);
        if (!IsIdleWatchedNode()) {
            continue;
        }
        const bool idle = Now() - IdleCheck::lastAction > IdleCheck::Timeout;
        if (idle) {
            SetActive(IdleTapIcon, true);
        } else if (IdleTapIcon && IdleTapIcon->activeSelf()) {
            // Reached when lastAction was renewed without the hint being hidden along with it.
            HideIdleHint();
        }
    }
}

// --- the sliding panels

void EpisodeView::OnTapPanelClick() {
    // A running handle means the panels are out, or on their way, and waiting to return. A tap
    // then only restarts the wait and does not slide them again.
    if (movePanelsBackRoutine.IsRunning()) {
        StopCoroutine(movePanelsBackRoutine);
        movePanelsBackRoutine = StartCoroutine(PanelsBack());
        return;
    }
    StartCoroutine(SlidePanels(true));
    // The wait starts together with the slide, so the slide is part of it: with a stay of 3 s and
    // a slide of 0.5 s, the panels rest fully out for 2.5 s.
    movePanelsBackRoutine = StartCoroutine(PanelsBack());
}

Engine::Routine EpisodeView::SlidePanels(bool out) {
    const Engine::Vector3 headerFrom = out ? headerStartPosition : headerEndPosition;
    const Engine::Vector3 headerTo = out ? headerEndPosition : headerStartPosition;
    const Engine::Vector3 sideFrom = out ? SidePanelStartPosition : SidePanelEndPosition;
    const Engine::Vector3 sideTo = out ? SidePanelEndPosition : SidePanelStartPosition;
    auto place = [&](float t) {
        if (Header) {
            Header->transform.localPosition = Lerp(headerFrom, headerTo, t);
        }
        if (SidePanel) {
            SidePanel->transform.localPosition = Lerp(sideFrom, sideTo, t);
        }
    };
    float elapsed = 0.0f;
    // With a duration of zero the loop is skipped, which also avoids the division, and the panels
    // jump to their target.
    while (elapsed < timeToMovePanels) {
        const float eased = Ease::Do(elapsed / timeToMovePanels, EaseType::easeInOut_x2);
        place(std::clamp(eased, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
        elapsed += Engine::Current().deltaTime();
    }
    // The last pass of the loop usually ends short of the target, so the exact end position is set
    // here.
    place(1.0f);
}

Engine::Routine EpisodeView::PanelsBack() {
    co_await Engine::WaitForSeconds(timeToPanelsStayOnScreen);
    // From here the slide-back is under way: a tap slides the panels out again.
    movePanelsBackRoutine = Engine::RoutineHandle();
    co_await SlidePanels(false);
}

// --- text, music and scenery

void EpisodeView::StartTypewriter(std::function<void()> onStart, std::function<void()> onFinish) {
    StopTypewriter();
    Engine::Text* phrase = CharacterPhraseArea.Get();
    if (phrase == nullptr) {
        return;
    }
    typewriterRoutine = StartCoroutine(TextWriter::StartWriting(
        *phrase, std::move(onStart), std::move(onFinish), Model->PrintSpeed));
}

void EpisodeView::StopTypewriter() {
    if (typewriterRoutine.IsRunning()) {
        StopCoroutine(typewriterRoutine);
    }
    // Cleared even if no routine was running. The answer buttons are not redrawn here, so that is
    // up to the caller.
    TextIsWriting = false;
}

void EpisodeView::ChangeMusic(Engine::AudioClipPtr clip) {
    StartCoroutine(MusicChange(std::move(clip)));
}

// Fades the old clip out, swaps it, then fades the new one in. The clip is taken by value because
// the coroutine needs it after the first wait. The audio source is checked again there, as it may
// have gone in the meantime.
Engine::Routine EpisodeView::MusicChange(Engine::AudioClipPtr clip) {
    co_await FadeOut(0.5f);
    if (!_audio) {
        co_return;
    }
    _audio->Stop();
    _audio->clip = std::move(clip);
    _audio->loop = true;
    co_await FadeIn(0.5f);
}

Engine::Routine EpisodeView::FadeOut(float fadeTime) {
    if (!_audio) {
        co_return;
    }
    const float start = _audio->volume;
    while (_audio && _audio->volume > 0.0f) {
        // The step is scaled by the starting volume, so the fade takes `fadeTime` from any level:
        // from 0.8 over 0.5 s with frames of 0.1 s, each frame takes off 0.16 and silence comes
        // after five.
        _audio->volume -= start * Engine::Current().deltaTime() / fadeTime;
        if (_audio->volume <= 0.0f) {
            _audio->volume = 0.0f;
            break;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Routine EpisodeView::FadeIn(float fadeTime) {
    if (!_audio) {
        co_return;
    }
    _audio->Play();
    while (_audio && _audio->volume < 1.0f) {
        _audio->volume += 2.0f * fadeTime;
        if (_audio->volume >= 1.0f) {
            _audio->volume = 1.0f;
            break;
        }
        co_await Engine::NextFrame{};
    }
}

// AtOnce swaps the image and runs the Out transition straight away. Otherwise the In transition
// runs first, and the swap waits for onAfterTransition. A change still waiting there is dropped,
// so its image is not shown and the latest request wins.
void EpisodeView::ChangeBackground(Engine::SpritePtr sprite, TransitionMaterial material,
                                   SceneryChange how) {
    TransitionManager& transitions = GameCore::transition();
    if (afterTransitionToken != 0) {
        transitions.onAfterTransition.Remove(afterTransitionToken);
        afterTransitionToken = 0;
    }
    Engine::WeakRef<Engine::Image> background = BackgroundImage;
    auto complete = [this, background, sprite, material] {
        TransitionManager& manager = GameCore::transition();
        // Unregisters itself, so the callback acts once and does not fire again after the Out
        // transition started below.
        if (afterTransitionToken != 0) {
            manager.onAfterTransition.Remove(afterTransitionToken);
            afterTransitionToken = 0;
        }
        manager.ChangeImage(background.Get(), sprite);
        manager.DoTransition(TransitionMode::Out, material, 0.0f, 1.0f, true, {});
    };
    if (how == SceneryChange::AtOnce) {
        complete();
        return;
    }
    // Registered before the In transition starts, so its end cannot be missed.
    afterTransitionToken = transitions.onAfterTransition.Add(complete);
    transitions.DoTransition(TransitionMode::In, material, 0.0f, 1.0f, false, {});
}

// Goes by state name: per the state list of the global animator, the prefix covers the line states
// through LineScenery, but not Idle, SceneryDone or the slides. Renaming those states changes the
// result.
bool EpisodeView::AnimatorWillRunNodeHooks() const {
    return GlobalAnimator && GlobalAnimator->currentStateName().starts_with("Line");
}

}  // namespace Model::Scenes
