// Showing a dialogue line and its answers.
#include "story/nodes/DialogueNodeAdapter.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/WidgetRole.h"
#include "story/appearance/LineLayers.h"
#include "story/graph/DialogueNode.h"
#include "story/player/EpisodeView.h"

namespace Model::Adapter {
namespace {

// Works left to right and resumes behind the inserted text, so a replacement that itself contains
// the token is not expanded again and the loop ends. The token must not be empty: an empty one is
// found at every position and the loop would run on.
void ReplaceAll(std::string& text, std::string_view token, std::string_view by) {
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + by.size())) {
        text.replace(at, token.size(), by);
    }
}

// Whatever sprite comes in replaces the old one, an empty one included, so the layer of an earlier
// line does not linger.
void Show(const Engine::WeakRef<Engine::Image>& image, Engine::SpritePtr sprite) {
    if (image) {
        image->sprite = std::move(sprite);
    }
}

// Names the figure `image` belongs to, for the front ends that list who is on stage.
void NameOnStage(const Engine::WeakRef<Engine::Image>& image, const std::string& name) {
    // The mark sits on the image's parent, so an image without one has nothing to name. An empty
    // name leaves the earlier mark in place.
    if (!image || name.empty() || image->gameObject().parent() == nullptr) {
        return;
    }
    Engine::GameObject& figure = *image->gameObject().parent();
    // Only a figure that already carries a role is renamed, and that role is passed back
    // unchanged.
    if (const Engine::WidgetRole* mark = figure.GetComponent<Engine::WidgetRole>()) {
        Engine::WidgetRole::Mark(figure, mark->role, name);
    }
}

void ShowAddon(const Engine::WeakRef<Engine::Image>& image, bool shown, Engine::SpritePtr sprite) {
    if (!image) {
        return;
    }
    // The sprite is stored even when the addon is hidden, and before activation, so the image
    // never comes up with the previous line's addon.
    image->sprite = std::move(sprite);
    image->gameObject().SetActive(shown);
}

// The first text widget of a button that is not its price.
Engine::Text* LabelOf(Engine::GameObject& button) {
    // Only the name "Cost" is skipped. In a paid prefab the label therefore has to come before a
    // "CostUnit" text in search order, or the unit would be taken for the label.
    for (Engine::Text* text : button.GetComponentsInChildren<Engine::Text>(true)) {
        if (text->gameObject().name != "Cost") {
            return text;
        }
    }
    return nullptr;
}

// A missing child or one without a text widget is passed over, which lets ShowPrice serve buttons
// that have no unit.
void SetChildText(Engine::GameObject& parent, const char* child, const std::string& text) {
    if (Engine::GameObject* found = parent.Find(child)) {
        if (auto* widget = found->GetComponent<Engine::Text>()) {
            widget->SetText(text);
        }
    }
}

// "1 gem", "12 gems": the price and, when the button has one, its unit.
void ShowPrice(Engine::GameObject& button, int cost) {
    SetChildText(button, "Cost", std::to_string(cost));
    SetChildText(button, "CostUnit", cost == 1 ? "gem" : "gems");
}

// The premium-press effect at `at`, in front of the button there.
void PlayPremiumEffect(Scenes::EpisodeView& view, Engine::Vector3 at) {
    if (!view.PremiumButtonClickEffect) {
        return;
    }
    at.z = -1.0f;
    // The position is the button's local one, so it only matches when the effect's parent shares
    // the coordinates of the choice panel.
    view.PremiumButtonClickEffect->gameObject().transform.localPosition = at;
    view.PremiumButtonClickEffect->Restart();
}

}  // namespace

bool DialogueNodeAdapter::SpeakerIsHeroine() const {
    // A line without a character gives false, so SetText can ask this before it has tested the
    // pointer.
    return node.character != nullptr && node.character->isPlayerCharacter();
}

const char* DialogueNodeAdapter::EntryTrigger(const DialogueNodeAdapter* previous) const {
    if (node.character == nullptr) {
        if (node.Name == "The Voice") {
            return "TheVoice";
        }
        return node.Name == "..." ? "DotSpeak" : "Without player speak";
    }
    // Characters are compared by address, and no previous line counts as a change. Heroine after
    // heroine gives "NotChangePlayer"; another character after her gives "Character speak".
    const bool same = previous != nullptr && previous->node.character == node.character;
    if (SpeakerIsHeroine()) {
        return same ? "NotChangePlayer" : "Player speak";
    }
    return same ? "NotChangeChar" : "Character speak";
}

void DialogueNodeAdapter::Process() {
    if (!node.system_message.empty() && context.SystemMessageAnimator) {
        context.SystemMessageAnimator->SetTrigger("New system message");
    }
    if (context.GlobalAnimator) {
        // This must run before the outgoing line's SetTriggers, which overwrites _prevAdaptedNode
        // with the incoming line. After that, this line would be compared with itself and its
        // speaker would count as unchanged.
        context.GlobalAnimator->SetTrigger(EntryTrigger(context._prevAdaptedNode.get()));
    }
}

// Can run again for the same line: the text starts over from no visible characters and the buttons
// are destroyed and rebuilt.
void DialogueNodeAdapter::SetInfo() {
    SetImages();
    SetText();
    CreateButtons();
}

void DialogueNodeAdapter::SetTriggers() {
    // Null when nothing is current and also when the current node is of another kind. Both take
    // the speaker out and leave _prevAdaptedNode as it was.
    auto next = std::dynamic_pointer_cast<DialogueNodeAdapter>(context._adaptedNode);
    Engine::Animator* animator = context.GlobalAnimator.Get();
    auto set = [animator](const char* trigger) {
        if (animator != nullptr) {
            animator->SetTrigger(trigger);
        }
    };
    if (next == nullptr) {
        if (node.character != nullptr) {
            set("Out");
        }
        return;
    }
    if (node.character != nullptr) {
        set(next->node.character == node.character ? "NotChange" : "Out");
    }
    // Comes last because the pointer replaced here may be the last one holding this adapter; no
    // member may be used after it.
    context._prevAdaptedNode = next;
}

void DialogueNodeAdapter::SetImages() {
    if (node.character == nullptr) {
        return;
    }
    // The figure is resolved from the model and the line's pose, emotion and addon. Heroine and
    // other characters have separate images, and only the speaker's set is written.
    const Customisation::LineLayers layers = Customisation::LineLayers::Of(
        *context.Model, *node.character, node.currentPose, node.currentEmotion, node.currentAddon);
    if (SpeakerIsHeroine()) {
        NameOnStage(context.PlayerDressImage, context.Model->PlayerName());
        Show(context.PlayerDressImage, layers.dress);
        Show(context.PlayerFaceImage, layers.face);
        ShowAddon(context.PlayerAddonImage, layers.addonShown, layers.addon);
        return;
    }
    NameOnStage(context.CharBodyImage, node.character->Name);
    Show(context.CharBodyImage, layers.dress);
    Show(context.CharFaceImage, layers.face);
    ShowAddon(context.CharAddonImage, layers.addonShown, layers.addon);
}

std::string DialogueNodeAdapter::ShownText() const {
    // Works on a copy, so the node keeps its token and fragments are not appended twice. "Hi
    // [NAME]" with a held fragment ", again" and the name Ann gives "Hi Ann, again".
    std::string text = node.text;
    for (const Dialogue::Marker& marker : node.markers) {
        if (marker.param.empty() || markers == nullptr) {
            continue;
        }
        const bool* flag = markers->MarkersValue.Find(marker.param);
        // A flag that was never recorded and one recorded as false both leave the fragment out.
        if (flag != nullptr && *flag) {
            text += marker.text;
        }
    }
    // Runs after the fragments are added so that a token inside a fragment is replaced too.
    ReplaceAll(text, "[NAME]", context.Model->PlayerName());
    return text;
}

void DialogueNodeAdapter::SetText() {
    Scenes::EpisodeView& view = context;
    if (auto* phrase = view.CharacterPhraseArea.Get()) {
        phrase->SetText(ShownText());
        phrase->maxVisibleCharacters = 0;
    }
    if (!view.TransitionStart) {
        // The callbacks capture the view and not this adapter, so they do not depend on it if it
        // is replaced while the text is still being written.
        view.StartTypewriter(
            [&view] {
                view.AllowInputs = true;
                view.TextIsWriting = true;
            },
            [&view] {
                view.TextIsWriting = false;
                view.DrawAnswerButtons();
            });
    } else {
        view.StopTypewriter();
    }
    if (auto* label = view.CharacterNameArea.Get()) {
        if (SpeakerIsHeroine()) {
            // Before she has a name her lines would read as nobody's.
            const std::string name = view.Model->PlayerName();
            label->SetText(name.empty() ? "You" : name);
        } else if (node.character != nullptr && node.Name.empty()) {
            // For other speakers the line's own name wins and the character's name only fills in
            // for an empty one. With neither, the label is cleared.
            label->SetText(node.character->Name);
        } else {
            label->SetText(node.Name);
        }
    }
    if (!node.system_message.empty() && view.SystemMessageArea) {
        view.SystemMessageArea->SetText(node.system_message);
    }
}

void DialogueNodeAdapter::CreateButtons() {
    Scenes::EpisodeView& view = context;
    if (onChoiceButtonCreate) {
        onChoiceButtonCreate(static_cast<int>(node.answers.size()));
    }
    Engine::Engine& engine = Engine::Current();
    for (const auto& button : view._buttons) {
        // The list may hold buttons that are already gone. A live one is hidden first, so it is
        // off the screen however soon Destroy takes effect.
        if (Engine::GameObject* object = button.Get()) {
            object->SetActive(false);
            engine.Destroy(*object);
        }
    }
    view._buttons.clear();
    Engine::GameObject* panel = view.ChoicePanel.Get();
    for (std::size_t i = 0; i < node.answers.size(); ++i) {
        Dialogue::Answer& answer = node.answers[i];
        const int index = static_cast<int>(i);
        // The answer is a reference, so the zero is stored in the node itself. An answer of 12
        // bought earlier gets the free prefab and no price, and its click reads a cost of 0.
        if (answer.cost > 0 && view.Model->PurchasesExists(node.id, index)) {
            answer.cost = 0;  // bought before: free for as long as this build is loaded
        }
        const bool paid = answer.cost > 0;
        Engine::GameObject& button =
            engine.Instantiate(paid ? view.PrefabChoiceButtonPaid : view.PrefabChoiceButton, panel);
        // Numbered from 1, as players count them (and the keys that pick them); stacked down.
        button.name = "Answer " + std::to_string(i + 1);
        button.transform.localPosition =
            Engine::Vector3{0.0f, -Scenes::EpisodeView::kAnswerPitch * static_cast<float>(i), 0.0f};
        if (Engine::Text* label = LabelOf(button)) {
            label->SetText(answer.text);
        }
        if (paid) {
            ShowPrice(button, answer.cost);
        }
        if (auto* clickable = button.GetComponent<Engine::Button>()) {
            BindAnswer(*clickable, index);
        }
        // Added for each answer, even when the prefab has no clickable part, so position i in the
        // list stays answer i.
        view._buttons.emplace_back(&button);
    }
    view.DrawAnswerButtons();
}

void DialogueNodeAdapter::BindAnswer(Engine::Button& button, int index) {
    Scenes::EpisodeView& view = context;
    // The click holds the view, the line and the button object but not this adapter, so the line's
    // node must live as long as the button can be clicked.
    Dialogue::DialogueNode* line = &node;
    Engine::GameObject* where = &button.gameObject();
    button.onClick.Add([&view, line, index, where] {
        if (!view.TakesAnswerOf(*line)) {
            return;
        }
        // Copied before the view takes the answer, because the effect below is decided after the
        // story may have moved on.
        const int cost = line->answers[static_cast<std::size_t>(index)].cost;
        // Read before the story moves on, which may rebuild the buttons.
        const Engine::Vector3 at = where->transform.localPosition;
        // The view's call stands first so that free answers are taken too; the cost only decides
        // whether the effect plays.
        if (view.OnAnswerButtonClick(index, cost) && cost > 0) {
            PlayPremiumEffect(view, at);
        }
    });
}

}  // namespace Model::Adapter
