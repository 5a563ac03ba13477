// The stand-in screens' layout and their way back into the story.
#include "core/flow/StartupUnbuiltScreen.h"

#include <string>

#include "core/base/Dbg.h"
#include "core/base/SystemConstants.h"
#include "core/flow/LoadingScreen.h"
#include "core/player/GlobalScreenState.h"
#include "core/player/PlayerManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "ui/ScreenLayout.h"

using Ui::ScreenLayout;

namespace Flow {

namespace {

using Constants::System::Scene;

struct Missing {
    Scene scene;
    const char* name;
};
// Each name is the key of the registration check, the registered scene name and the title on the
// screen; the enum's value becomes the scene's number.
constexpr Missing kMissing[] = {
    {Scene::MainMenu, "MainMenu"},
    {Scene::CharacterBuilder, "CharacterBuilder"},
    {Scene::GlobalScreen, "GlobalScreen"},
    {Scene::DressingUp, "DressingUp"},
};

void Build(const char* screenName) {
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("Canvas");
    ScreenLayout::Label("Title", root, 600.0f, screenName);
    ScreenLayout::Label("Message", root, 300.0f, StartupUnbuiltScreen::kMessage);
    ScreenLayout::LabelledButton("GoOn", root, 0.0f, "Go on");
    // Added after the button, because Awake looks up the "GoOn" child and uses it without a null
    // check.
    root.AddComponent<StartupUnbuiltScreen>();
}

}  // namespace

void StartupUnbuiltScreen::RegisterMissing(Engine::SceneManager& scenes) {
    for (const Missing& missing : kMissing) {
        // A screen already registered under this name keeps its own builder, so call this after
        // the built screens have registered.
        if (scenes.IsRegistered(missing.name)) {
            continue;
        }
        // The builder runs long after this loop; it can keep the bare pointer because the name is
        // a string literal.
        const char* name = missing.name;
        scenes.Register(static_cast<int>(missing.scene), name,
                        [name](Engine::Scene&) { Build(name); });
    }
}

void StartupUnbuiltScreen::Awake() {
    gameObject().FindChild("GoOn")->GetComponent<Engine::Button>()->onClick.Add([] { GoOn(); });
}

// Without a player manager there is no state to leave, and the loading screen opens all the same.
void StartupUnbuiltScreen::GoOn() {
    if (auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager()) {
        // Leaving the state commits it; the loading screen then opens what is current.
        manager->_player->TransitionTo(nullptr);
    }
    Dbg::Log("[Startup] :: going on from a screen that is not built yet", Dbg::Cyan);
    Engine::Current().scenes().LoadScene(LoadingScreen::kEpisodeSceneName);
}

}  // namespace Flow
