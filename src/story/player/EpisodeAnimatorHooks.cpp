// The global animator's hooks of the episode player.
#include "story/player/EpisodeAnimatorHooks.h"

#include "story/player/EpisodeView.h"

namespace Model::Adapter::Hooks {

// Turns animator state changes into calls on the view's current adapter. On entry a hook takes the
// adapter through Current, which also stores it; DialogueAnimator uses that stored one again on
// exit. TransitionStart on the view is set before the adapter is called.
EpisodeHook::EpisodeHook(Scenes::EpisodeView& view) : _view(&view) {}

// Overwrites the earlier adapter, with null when the view is gone. The shared pointer keeps the
// adapter alive even if the view moves to another node.
void EpisodeHook::Remember() {
    Scenes::EpisodeView* view = View();
    _remembered = view != nullptr ? view->_adaptedNode : nullptr;
}

IAdapterNode* EpisodeHook::Current() {
    Remember();
    return _remembered.get();
}

void SetInfo::OnStateEnter(Engine::Animator&, const std::string&) {
    if (!OnEnter) {
        return;
    }
    if (IAdapterNode* adapter = Current()) {
        adapter->SetInfo();
    }
}

void SetInfo::OnStateExit(Engine::Animator&, const std::string&) {
    if (OnEnter || View() == nullptr) {
        return;
    }
    // Set before SetInfo, so the layout already sees the flag.
    View()->TransitionStart = true;
    if (IAdapterNode* adapter = Current()) {
        adapter->SetInfo();
    }
}

void DialogueAnimator::OnStateEnter(Engine::Animator&, const std::string&) {
    if (View() == nullptr) {
        return;
    }
    View()->TransitionStart = false;
    if (IAdapterNode* adapter = Current()) {
        adapter->SetInfo();
    }
}

void DialogueAnimator::OnStateExit(Engine::Animator&, const std::string&) {
    if (View() == nullptr) {
        return;
    }
    View()->TransitionStart = false;
    // The line that was shown decides how it leaves, against whatever is current now.
    std::shared_ptr<IAdapterNode> shown = std::move(_remembered);
    // Taking the pointer out of _remembered keeps the adapter alive through SetTriggers, and a
    // second exit without a new entry does nothing.
    if (shown != nullptr) {
        shown->SetTriggers();
    }
}

void ItemWindowAnimator::OnStateEnter(Engine::Animator&, const std::string&) {
    if (View() == nullptr) {
        return;
    }
    View()->TransitionStart = false;
    if (IAdapterNode* adapter = Current()) {
        adapter->SetTriggers();
    }
}

void ItemWindowAnimator::OnStateExit(Engine::Animator&, const std::string&) {
    if (View() != nullptr) {
        View()->TransitionStart = false;
    }
}

void MoveNext::OnStateEnter(Engine::Animator&, const std::string&) {
    if (IAdapterNode* adapter = Current()) {
        adapter->MoveNext();
    }
}

}  // namespace Model::Adapter::Hooks
