// Unlocking an illustration and the sequence that shows it.
#include "story/nodes/IllustrationNodeAdapter.h"

#include <algorithm>

#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"
#include "story/player/EpisodeView.h"

namespace Model::Adapter {
namespace {

bool Holds(const DataValueList<NullableString>& list, std::string_view id) {
    // Entries can be null, so each is tested before it is compared.
    return std::any_of(list.Value()->begin(), list.Value()->end(),
                       [&](const NullableString& entry) { return entry && *entry == id; });
}

float ClipLength(const Engine::WeakRef<Engine::Animation>& animation, std::string_view clip) {
    // A missing widget or clip counts as zero seconds, so the sequences below go on instead of
    // waiting for something that does not play.
    const Engine::AnimationClip* found = animation ? animation->GetClip(clip) : nullptr;
    return found != nullptr ? found->length : 0.0f;
}

void Play(const Engine::WeakRef<Engine::Animation>& animation, std::string_view clip) {
    if (animation) {
        animation->Play(clip);
    }
}

void SetTapZone(Scenes::EpisodeView& view, bool enabled) {
    if (auto* zone = view.HeaderTapZone.Get()) {
        zone->SetActive(enabled);
    }
}

// The illustration fades and zooms in; a newly unlocked one is announced by the alert box.
Engine::Routine ShowSequence(Scenes::EpisodeView& view, bool announce) {
    // The zone stays off after this sequence ends; HideSequence turns it on again.
    SetTapZone(view, false);
    if (auto* background = view.IllustrationBackground.Get()) {
        background->PlayForward();
        co_await Engine::WaitForSeconds(background->duration);
    }
    Play(view.IllustrationAnimation, "IllustrationFadeIn");
    co_await Engine::WaitForSeconds(ClipLength(view.IllustrationAnimation, "IllustrationFadeIn"));
    Play(view.IllustrationAnimation, "IllustrationZoomOut");
    // Both branches wait three seconds, so the illustration stands equally long with or without
    // the alert. The box is tested again after the wait because it may be gone by then.
    if (announce && view.AlertBox) {
        view.AlertBox->PlayForward();
        co_await Engine::WaitForSeconds(3.0f);
        if (view.AlertBox) {
            view.AlertBox->PlayReverse();
        }
    } else {
        co_await Engine::WaitForSeconds(3.0f);
    }
    // Set last, as the sign that the whole sequence has run.
    view.Model->IsIlluStrationShowed = true;
}

}  // namespace

void IllustrationNodeAdapter::Process() {
    Scenes::EpisodeModel& model = *context.Model;
    if (auto* image = context.IllustrationImage.Get()) {
        image->sprite = model.GetStorySprite(node.illustrationSprite);
    }
    // The gallery list holds ids: only an id it did not hold yet is announced.
    bool announce = false;
    if (SeasonData* season = model.Season()) {
        // Looked up before the id is added, or nothing would ever be new. Without a season nothing
        // is unlocked or announced, but the illustration is still shown.
        announce = !Holds(season->achievmentArray, node._id);
        if (announce) {
            season->achievmentArray.Add(node._id);
        }
    }
    // The sequence gets the view rather than this adapter, which may be replaced while it runs.
    context.StartCoroutine(ShowSequence(context, announce));
}

Engine::Routine IllustrationNodeAdapter::HideSequence(Scenes::EpisodeView& view) {
    // Cleared before the first wait, so the illustration no longer counts as shown during the
    // fade-out.
    view.Model->IsIlluStrationShowed = false;
    Play(view.IllustrationAnimation, "IllustrationFadeOut");
    co_await Engine::WaitForSeconds(ClipLength(view.IllustrationAnimation, "IllustrationFadeOut"));
    if (auto* background = view.IllustrationBackground.Get()) {
        background->PlayReverse();
        co_await Engine::WaitForSeconds(background->duration);
    }
    // Restored before moving on, because the next node may be another illustration that turns the
    // zone off again.
    SetTapZone(view, true);
    view.MoveNext(-1);
}

}  // namespace Model::Adapter
