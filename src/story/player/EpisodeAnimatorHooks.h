// The hook objects placed on the episode player's global animator states. Each remembers the view
// and the adapter that was current when its state was entered, and calls into the adapter as the
// animation reaches it:
//
//   SetInfo             enter (OnEnter): lay the node out; leave (!OnEnter): lay it out hidden
//   DialogueAnimator    enter: lay the line out with its typewriter; leave: the line's exit
//   triggers ItemWindowAnimator  enter: the node's triggers MoveNext            enter: move the
//   story on
#pragma once

#include <memory>

#include "platform/engine/LifeToken.h"
#include "platform/engine/widgets/StateMachineBehaviour.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter::Hooks {

// Shared by the hooks: the view they act on and the adapter current when the state began.
class EpisodeHook : public Engine::StateMachineBehaviour {
public:
    explicit EpisodeHook(Scenes::EpisodeView& view);

protected:
    // The view's current adapter (remembered), or nullptr when the screen is gone.
    IAdapterNode* Current();
    Scenes::EpisodeView* View() const { return _view.Get(); }
    void Remember();

    std::shared_ptr<IAdapterNode> _remembered;

private:
    Engine::WeakRef<Scenes::EpisodeView> _view;
};

class SetInfo final : public EpisodeHook {
public:
    SetInfo(Scenes::EpisodeView& view, bool onEnter) : EpisodeHook(view), OnEnter(onEnter) {}
    void OnStateEnter(Engine::Animator& animator, const std::string& stateName) override;
    void OnStateExit(Engine::Animator& animator, const std::string& stateName) override;

    bool OnEnter;
};

class DialogueAnimator final : public EpisodeHook {
public:
    using EpisodeHook::EpisodeHook;
    void OnStateEnter(Engine::Animator& animator, const std::string& stateName) override;
    void OnStateExit(Engine::Animator& animator, const std::string& stateName) override;
};

class ItemWindowAnimator final : public EpisodeHook {
public:
    using EpisodeHook::EpisodeHook;
    void OnStateEnter(Engine::Animator& animator, const std::string& stateName) override;
    void OnStateExit(Engine::Animator& animator, const std::string& stateName) override;
};

class MoveNext final : public EpisodeHook {
public:
    using EpisodeHook::EpisodeHook;
    void OnStateEnter(Engine::Animator& animator, const std::string& stateName) override;
};

}  // namespace Model::Adapter::Hooks
