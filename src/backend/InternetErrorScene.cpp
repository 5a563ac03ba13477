/*
 * Builds the connection error screen in code and registers the builder with the scene manager.
 * Build nests a panel under a canvas and the texts and button under the panel, then hands the
 * widgets to the panel's ErrorHandler through its pointers.
 */
#include "backend/InternetErrorScene.h"

#include "backend/ErrorHandler.h"
#include "core/base/SystemConstants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/WidgetRole.h"

void InternetErrorScene::Build(Engine::Scene& scene) {
    Engine::Engine& engine = Engine::Current();
    Engine::GameObject& root = engine.CreateObject("InternetErrorCanvas");
    root.AddComponent<Engine::Canvas>().sortingOrder = kSortingOrder;
    Engine::GameObject& panel = engine.CreateObject("Panel", &root);
    // Black at 0.8 opacity, so the screen beneath still shows faintly.
    panel.AddComponent<Engine::Image>().color = Engine::Color{0, 0, 0, 0.8f};
    Engine::WidgetRole::Mark(panel, Engine::Role::Window);

    auto& handler = panel.AddComponent<Libs::ErrorHandler>();
    handler.TopText = &engine.CreateObject("TopText", &panel).AddComponent<Engine::Text>();
    // Both texts set here stand until something writes to the same widgets again.
    handler.TopText->SetText("No connection");
    Engine::WidgetRole::Mark(handler.TopText->gameObject(), Engine::Role::Title);
    handler.BodyText = &engine.CreateObject("BodyText", &panel).AddComponent<Engine::Text>();
    handler.BodyText->SetText("Please check your internet connection and try again.");
    Engine::GameObject& button = engine.CreateObject("RetryButton", &panel);
    button.AddComponent<Engine::Image>();
    handler.RetryButton = &button.AddComponent<Engine::Button>();
    engine.CreateObject("Text", &button).AddComponent<Engine::Text>().SetText("Retry");
}

void InternetErrorScene::Register(Engine::SceneManager& scenes) {
    // Registering stores the function, so no object is made until the scene is loaded.
    scenes.Register(kBuildIndex, Constants::System::kInternetErrorScene,
                    &InternetErrorScene::Build);
}
