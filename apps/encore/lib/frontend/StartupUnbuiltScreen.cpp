// The stand-in screens' layout and their way back into the story.
#include "frontend/StartupUnbuiltScreen.h"

#include <string>

#include "core/Dbg.h"
#include "core/PlayerManager.h"
#include "core/SystemConstants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

namespace Frontend {

namespace {

using Constants::System::Scene;

// Ties the number a scene is loaded by to the name it is registered under; RegisterMissing needs
// both.
struct Missing {
    Scene scene;
    const char* name;
};
constexpr Missing kMissing[] = {
    {Scene::MainMenu, "MainMenu"},
    {Scene::CharacterBuilder, "CharacterBuilder"},
    {Scene::GlobalScreen, "GlobalScreen"},
    {Scene::DressingUp, "DressingUp"},
};

// Only y is given: x stays 0, so the object sits on its parent's vertical middle line.
Engine::GameObject& Placed(const char* name, Engine::GameObject& parent, float y,
                           Engine::Vector2 size) {
    Engine::GameObject& object = Engine::Engine::Current().CreateObject(name, &parent);
    object.transform.localPosition = Engine::Vector3{0.0f, y, 0.0f};
    object.AddComponent<Engine::RectTransform>().size = size;
    return object;
}

void Label(const char* name, Engine::GameObject& parent, float y, const std::string& text) {
    auto& label = Placed(name, parent, y, {900.0f, 120.0f}).AddComponent<Engine::Text>();
    label.SetText(text);
    // The caption takes no presses, so a tap on the words "Go on" is left to the button beneath
    // them.
    label.raycastTarget = false;
}

void Build(const char* screenName) {
    Engine::Engine& engine = Engine::Engine::Current();
    const Engine::Vector2 screen = engine.screenSize;
    Engine::GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Engine::Canvas>();
    // The root sits at the middle of the screen, so the heights below count from there: on a 1080
    // by 1920 screen it is at (540, 960), and the title at 600 ends up at 1560.
    root.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    root.AddComponent<Engine::RectTransform>().size = screen;
    Label("Title", root, 600.0f, screenName);
    Label("Message", root, 300.0f, StartupUnbuiltScreen::kMessage);
    Engine::GameObject& button = Placed("GoOn", root, 0.0f, {600.0f, 140.0f});
    button.AddComponent<Engine::Image>().color = Engine::Color{0.2f, 0.2f, 0.3f, 1.0f};
    Label("Text", button, 0.0f, "Go on");
    button.AddComponent<Engine::Button>();
    // Goes on last because Awake looks up the "GoOn" child and its Button without a null test;
    // both must exist by then.
    root.AddComponent<StartupUnbuiltScreen>();
}

}  // namespace

void StartupUnbuiltScreen::RegisterMissing(Engine::SceneManager& scenes) {
    for (const Missing& missing : kMissing) {
        // A scene already registered under this name keeps its own builder, so the real screens
        // must be registered before this call.
        if (scenes.IsRegistered(missing.name)) {
            continue;
        }
        // The lambda runs later, when the scene loads, so it captures the pointer by value; the
        // string literal behind it lives as long as the program.
        const char* name = missing.name;
        scenes.Register(static_cast<int>(missing.scene), name,
                        [name](Engine::Scene&) { Build(name); });
    }
}

void StartupUnbuiltScreen::Awake() {
    gameObject().FindChild("GoOn")->GetComponent<Engine::Button>()->onClick.Add([] { GoOn(); });
}

void StartupUnbuiltScreen::GoOn() {
    if (auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager()) {
        // Leaving the state commits it; the loading screen then opens what is current.
        manager->_player->TransitionTo(nullptr);
    }
    Dbg::Log("[Startup] :: going on from a screen that is not built yet", Dbg::Cyan);
    // Runs with or without a manager, so the button leaves this screen in either case.
    Engine::Engine::Current().scenes().LoadScene(static_cast<int>(Scene::Preloader));
}

}  // namespace Frontend
