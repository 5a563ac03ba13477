// The loading screen's layout.
#include "frontend/LoadingScreen.h"

#include "frontend/StartupSequence.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

namespace Frontend {

namespace {

// Makes a child of `parent` in the current engine, centred sideways on it and `y` units from its
// origin; the caller adds the component that is drawn.
Engine::GameObject& Placed(const char* name, Engine::GameObject& parent, float y,
                           Engine::Vector2 size) {
    Engine::GameObject& object = Engine::Engine::Current().CreateObject(name, &parent);
    object.transform.localPosition = Engine::Vector3{0.0f, y, 0.0f};
    object.AddComponent<Engine::RectTransform>().size = size;
    return object;
}

// The box is 900 by 120 whatever the text. Labels are no raycast targets, as they are only there
// to be read.
Engine::Text& Label(const char* name, Engine::GameObject& parent, float y, const char* text) {
    auto& label = Placed(name, parent, y, {900.0f, 120.0f}).AddComponent<Engine::Text>();
    label.SetText(text);
    label.raycastTarget = false;
    return label;
}

}  // namespace

void LoadingScreen::Build(Engine::Scene& scene) {
    Engine::Engine& engine = Engine::Engine::Current();
    const Engine::Vector2 screen = engine.screenSize;
    Engine::GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Engine::Canvas>();
    // The root sits at the middle of the screen, so the children's `y` values count from there: on
    // a screen 1920 high, 600 lands at 960 + 600 = 1560.
    root.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    root.AddComponent<Engine::RectTransform>().size = screen;

    Label("Title", root, 600.0f, "Encore");
    Engine::Text& status = Label("Status", root, 100.0f, "Starting...");
    auto& bar = Placed("Progress", root, -100.0f, {700.0f, 40.0f}).AddComponent<Engine::Image>();
    bar.filled = true;
    // Nothing is loaded yet, so the bar starts empty.
    bar.fillAmount = 0.0f;
    bar.raycastTarget = false;

    // Added last, when both widgets exist. The pointers are set only after AddComponent returns,
    // so the sequence's constructor cannot use them.
    auto& sequence = root.AddComponent<StartupSequence>();
    sequence.status = &status;
    sequence.progress = &bar;
}

}  // namespace Frontend
