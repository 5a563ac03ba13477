// Placing the front end's screen objects.
#include "ui/ScreenLayout.h"

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

namespace Ui {

namespace {

constexpr Engine::Vector2 kLabelSize{900.0f, 120.0f};
constexpr Engine::Vector2 kButtonSize{600.0f, 140.0f};
constexpr Engine::Color kButtonColor{0.2f, 0.2f, 0.3f, 1.0f};

}  // namespace

Engine::GameObject& ScreenLayout::FullScreenCanvas(const char* name, int sortingOrder) {
    Engine::Engine& engine = Engine::Current();
    // The size is copied when the canvas is built; nothing here follows a later change of the
    // screen.
    const Engine::Vector2 screen = engine.screenSize;
    Engine::GameObject& root = engine.CreateObject(name);
    root.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
    // Half the screen size puts the root's origin at the centre: a 1080 by 1920 screen gives (540,
    // 960). Children can then be placed by their offset from the middle.
    root.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    root.AddComponent<Engine::RectTransform>().size = screen;
    return root;
}

Engine::GameObject& ScreenLayout::Placed(const char* name, Engine::GameObject& parent, float y,
                                         Engine::Vector2 size) {
    // x = 0 keeps the object on the parent's vertical centre line; the overload taking a point
    // does the building, so both forms stay alike.
    return Placed(name, parent, Engine::Vector2{0.0f, y}, size);
}

Engine::GameObject& ScreenLayout::Placed(const char* name, Engine::GameObject& parent,
                                         Engine::Vector2 at, Engine::Vector2 size) {
    Engine::GameObject& object = Engine::Current().CreateObject(name, &parent);
    // The position is local to the parent. Under an unscaled root at (540, 960), `at` = (0, 200)
    // lands at (540, 1160).
    object.transform.localPosition = Engine::Vector3{at.x, at.y, 0.0f};
    object.AddComponent<Engine::RectTransform>().size = size;
    return object;
}

Engine::Text& ScreenLayout::Label(const char* name, Engine::GameObject& parent, float y,
                                  const std::string& text) {
    return Label(name, parent, Engine::Vector2{0.0f, y}, text);
}

Engine::Text& ScreenLayout::Label(const char* name, Engine::GameObject& parent, Engine::Vector2 at,
                                  const std::string& text) {
    auto& label = Placed(name, parent, at, kLabelSize).AddComponent<Engine::Text>();
    label.SetText(text);
    // A label lies over its parent's area, and on a button over the button itself, so it must not
    // become the target of the tap.
    label.raycastTarget = false;
    return label;
}

Engine::Button& ScreenLayout::LabelledButton(const char* name, Engine::GameObject& parent, float y,
                                             const std::string& label) {
    return LabelledButton(name, parent, Engine::Vector2{0.0f, y}, label);
}

Engine::Button& ScreenLayout::LabelledButton(const char* name, Engine::GameObject& parent,
                                             Engine::Vector2 at, const std::string& label) {
    // The image and the button share this one object, while the label is a child of it, so moving
    // or hiding the object takes all three along.
    Engine::GameObject& object = Placed(name, parent, at, kButtonSize);
    object.AddComponent<Engine::Image>().color = kButtonColor;
    // Height 0 centres the label on the button. The caller gets back just the button; the label
    // can be found as its child named "Text".
    Label("Text", object, 0.0f, label);
    return object.AddComponent<Engine::Button>();
}

}  // namespace Ui
