/*
 * Makes a save attempt and, when the upload was dropped, waits for the connection error scene to
 * unload and makes another. A shared run object holds the caller's callback; the handlers it hands
 * out keep it alive between attempts. Each attempt opens the blocker, notifies the player
 * document, and decides from what happened during that call whether to wait for an answer or to
 * try again.
 */
#include "backend/SaveThenContinue.h"

#include <memory>

#include "backend/NewInternetManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/windows/WindowManager.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace {

// Hears whether the request queue reported trouble while it is attached: a report during the
// upload's own call means the request was dropped, not queued.
class TroubleListener : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>&) override { heard = true; }
    bool heard = false;
};

class SaveRun : public std::enable_shared_from_this<SaveRun> {
public:
    // The callback belongs to the run, not to one attempt, so it survives however many attempts
    // are made.
    explicit SaveRun(std::function<void()> onSaved) : _onSaved(std::move(onSaved)) {}

    void Attempt() {
        GameCore::windowManager().OpenBlocker(BlockerText::Processing);
        auto answered = std::make_shared<bool>(false);
        TroubleListener trouble;
        NewInternetManager& server = GameCore::server();
        // The listener lives on this stack frame, so it is attached just around the upload call
        // and detached before the method returns.
        server.Attach(&trouble);
        GameCore::playerInfo().Notify([self = shared_from_this(), answered] {
            *answered = true;
            GameCore::windowManager().CloseBlocker();
            if (self->_onSaved) {
                self->_onSaved();
            }
        });
        server.Detach(&trouble);
        // An answer that came during the call has already closed the blocker and run the callback,
        // so it outranks any reported trouble. With neither answer nor trouble, the blocker stays
        // up until the answer arrives.
        if (*answered || !trouble.heard) {
            return;
        }
        Dbg::Log(
            "[SaveThenContinue] :: Attempt :: The upload was not sent; saving again after "
            "the connection error screen",
            Dbg::Red);
        GameCore::windowManager().CloseBlocker();
        AttemptAgainAfterErrorScreen();
    }

private:
    void AttemptAgainAfterErrorScreen() {
        Engine::Signal<Engine::Scene&>& unloaded = Engine::Current().scenes().sceneUnloaded;
        // The handler needs its own token to unsubscribe, but the token exists only once Add
        // returns, hence the shared slot that is filled afterwards.
        auto token = std::make_shared<Engine::Signal<Engine::Scene&>::Token>(0);
        *token = unloaded.Add([self = shared_from_this(), token](Engine::Scene& scene) {
            // Other scenes may unload first; the subscription stays until the error scene does.
            if (scene.name != Constants::System::kInternetErrorScene) {
                return;
            }
            Engine::Current().scenes().sceneUnloaded.Remove(*token);
            self->Attempt();
        });
    }

    std::function<void()> _onSaved;
};

}  // namespace

void SaveThenContinue::Start(std::function<void()> onSaved) {
    // The run must be owned by a shared pointer, because Attempt calls shared_from_this. This
    // temporary one ends here, and the captured handlers carry the run on.
    std::make_shared<SaveRun>(std::move(onSaved))->Attempt();
}
