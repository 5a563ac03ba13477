// Stand-ins for the numbered screens that are not built yet (the main menu, the character
// builder, the global screen, the dressing-up screen): the screen's name, a line saying so, and a
// "Go on" button that leaves the current screen state (which writes what it decided, such as the
// next episode) and opens the episode download, which downloads the episode now current and opens
// it.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {
class Scene;
class SceneManager;
}  // namespace Engine

namespace Flow {

class StartupUnbuiltScreen : public Engine::Component {
public:
    static constexpr const char* kMessage = "This screen is not built yet.";

    // Registers a stand-in for every such screen that has no builder of its own yet.
    static void RegisterMissing(Engine::SceneManager& scenes);

protected:
    // Wired on waking, so that the button works from the screen's first frame.
    void Awake() override;

private:
    static void GoOn();
};

}  // namespace Flow
