// The title screen's layout and its two buttons.
#include "frontend/TitleScreen.h"

#include "frontend/QuitRequest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

namespace Frontend {

namespace {

Engine::GameObject& Placed(const char* name, Engine::GameObject& parent, float y,
                           Engine::Vector2 size) {
    Engine::GameObject& object = Engine::Engine::Current().CreateObject(name, &parent);
    object.transform.localPosition = Engine::Vector3{0.0f, y, 0.0f};
    object.AddComponent<Engine::RectTransform>().size = size;
    return object;
}

Engine::Text& Label(const char* name, Engine::GameObject& parent, float y, const char* text) {
    auto& label = Placed(name, parent, y, {900.0f, 120.0f}).AddComponent<Engine::Text>();
    label.SetText(text);
    // The words take no presses, so a tap on a caption is left to the button that holds it.
    label.raycastTarget = false;
    return label;
}

// The name serves twice, as the caption and as the object name that Start looks up, so changing
// one changes the other.
Engine::Button& ButtonWithLabel(const char* name, Engine::GameObject& parent, float y) {
    Engine::GameObject& object = Placed(name, parent, y, {600.0f, 140.0f});
    object.AddComponent<Engine::Image>().color = Engine::Color{0.2f, 0.2f, 0.3f, 1.0f};
    Label("Text", object, 0.0f, name);
    return object.AddComponent<Engine::Button>();
}

}  // namespace

void TitleScreen::Build(Engine::Scene& scene) {
    Engine::Engine& engine = Engine::Engine::Current();
    const Engine::Vector2 screen = engine.screenSize;
    Engine::GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Engine::Canvas>();
    // Children are placed from the middle of the screen: on one 1920 high, "Play" at 0 is at 960
    // and "Quit" at 760.
    root.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    root.AddComponent<Engine::RectTransform>().size = screen;
    // Added while the buttons and the notice do not exist yet. That works because they are looked
    // up in Start, which must not run before Build has finished.
    auto& title = root.AddComponent<TitleScreen>();

    Label("Title", root, 600.0f, "Encore");
    Label("Subtitle", root, 450.0f, "An interactive romance, one episode at a time");
    ButtonWithLabel("Play", root, 0.0f);
    ButtonWithLabel("Quit", root, -200.0f);

    // The notice sits on its own canvas above the title, as windows do.
    Engine::GameObject& notice = engine.CreateObject("Notice");
    notice.AddComponent<Engine::Canvas>().sortingOrder = 10;
    notice.transform.localPosition = root.transform.localPosition;
    notice.AddComponent<Engine::RectTransform>().size = screen;
    Engine::GameObject& tapArea = Placed("DialogueArea", notice, 0.0f, screen);
    // Alpha 0 keeps the image unseen, while its rectangle spans the whole screen as the surface of
    // the button, so a tap anywhere can close the notice.
    tapArea.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    tapArea.AddComponent<Engine::Button>();
    Label("Message", tapArea, 100.0f, "The story screens arrive with the next update.");
    notice.SetActive(false);
    // The notice is a root of its own and no child of the title's canvas, so Start could not find
    // it by name and gets it through this pointer.
    title.notice = &notice;
}

// Connects the buttons by the names given in Build. The lookups are not tested for null, so a
// renamed object must be renamed here too.
void TitleScreen::Start() {
    Engine::GameObject& root = gameObject();
    // The handler captures `this` and reads `notice` at the click, so the component must still be
    // alive then.
    root.FindChild("Play")->GetComponent<Engine::Button>()->onClick.Add(
        [this] { notice->SetActive(true); });
    root.FindChild("Quit")->GetComponent<Engine::Button>()->onClick.Add(
        [] { QuitRequest::Request(); });
    notice->FindChild("DialogueArea")->GetComponent<Engine::Button>()->onClick.Add([this] {
        notice->SetActive(false);
    });
}

}  // namespace Frontend
