// Changing the scenery of the episode player.
#include "story/nodes/TransitionNodeAdapter.h"

#include "core/base/GameCore.h"
#include "data/PlayerInfo.h"
#include "platform/engine/widgets/Animator.h"
#include "story/player/EpisodeView.h"

namespace Model::Adapter {

void TransitionNodeAdapter::Process() {
    SetTriggers();
    context.Model->IsBackstepButtonActive = false;
    context.DrawBackstepButton();
}

void TransitionNodeAdapter::SetTriggers() {
    if (node.t_to_left || node.t_to_right) {
        SetInfo();
        const char* trigger = node.t_to_right ? "transition to right" : "transition to left";
        if (context.GlobalAnimator) {
            context.GlobalAnimator->SetTrigger(trigger);
        }
        context.Model->SetBackgroundDirection(trigger);
        return;
    }
    // A new background after a line is laid out and left by the animator's hooks; entered any
    // other way (first node, after an item) no hook will come, so it goes on by itself.
    if (!node.bg.empty() && context.AnimatorWillRunNodeHooks()) {
        return;
    }
    SetInfo();
    MoveNext();
}

void TransitionNodeAdapter::SetInfo() {
    if (_laidOut) {
        return;
    }
    _laidOut = true;
    SetAudio();
    SetImages();
    GameCore::playerInfo().Notify();
}

void TransitionNodeAdapter::SetAudio() {
    if (node.music.empty()) {
        return;
    }
    context.ChangeMusic(context.Model->GetAudio(node.music, std::nullopt));
    context.Model->SetMusic(node.music);
}

void TransitionNodeAdapter::SetImages() {
    if (node.bg.empty()) {
        return;
    }
    context.ChangeBackground(context.Model->GetSprite(node.bg, std::nullopt),
                             static_cast<::TransitionMaterial>(node.transitionType),
                             context.isInit ? Scenes::EpisodeView::SceneryChange::AtOnce
                                            : Scenes::EpisodeView::SceneryChange::Covered);
    context.Model->SetBackgroundImage(node.bg);
}

void TransitionNodeAdapter::MoveNext() {
    if (_movedOn) {
        return;
    }
    _movedOn = true;
    context.MoveNext(-1);
}

}  // namespace Model::Adapter
