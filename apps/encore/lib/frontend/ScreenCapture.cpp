// The walk over the loaded scenes that turns widget state into screen items.
#include "frontend/ScreenCapture.h"

#include <optional>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/PointerHandler.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Selectable.h"
#include "platform/engine/widgets/Text.h"

namespace Frontend {

namespace {

struct Placed {
    ScreenItem item;
    float top = 0.0f;  // the top edge of the nearest rectangle; +inf when there is none
};

template <typename T>
T* EnabledComponent(const Engine::GameObject& object) {
    T* component = object.GetComponent<T>();
    return component != nullptr && component->enabled() ? component : nullptr;
}

bool HasPointerHandler(const Engine::GameObject& object) {
    for (const auto& c : object.components()) {
        if (!c->destroyed() && c->enabled() && dynamic_cast<Engine::PointerHandler*>(c.get())) {
            return true;
        }
    }
    return false;
}

float TopOf(const Engine::GameObject& object) {
    for (const Engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (auto* rect = EnabledComponent<Engine::RectTransform>(*o)) {
            const Engine::Rect r = rect->WorldRect();
            return r.y + r.height;
        }
    }
    return std::numeric_limits<float>::infinity();
}

std::string ColourName(const Engine::Color& c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

bool IsShown(const Engine::Text& text) {
    return text.color().a > 0.0f && text.visibleCharacterCount() > 0;
}

// A text field reads as its name and its text, with a cursor while it takes typing:
// "AccountName: Robin_". None for any other widget.
std::optional<std::string> FieldLabel(const Engine::GameObject& object) {
    const auto* field = EnabledComponent<Engine::InputField>(object);
    if (field == nullptr) {
        return std::nullopt;
    }
    return object.name + ": " + field->text() + (field->isFocused() ? "_" : "");
}

// The visible texts of a widget's subtree, joined: what its label reads.
std::string LabelOf(const Engine::GameObject& object) {
    std::string label;
    for (const Engine::Text* text : object.GetComponentsInChildren<Engine::Text>()) {
        if (!text->enabled() || !IsShown(*text) ||
            Engine::CanvasGroup::EffectiveAlpha(text->gameObject()) <= 0.0f) {
            continue;
        }
        label += (label.empty() ? "" : " ") + text->VisibleText();
    }
    if (!label.empty()) {
        return label;
    }
    const auto* image = EnabledComponent<Engine::Image>(object);
    return image != nullptr && image->sprite != nullptr ? image->sprite->name : object.name;
}

bool IsInSubtreeOf(const Engine::GameObject* object, const Engine::GameObject& root) {
    for (; object != nullptr; object = object->parent()) {
        if (object == &root) {
            return true;
        }
    }
    return false;
}

// Where a press on `object` lands: the centre of its rectangle, or the screen's centre for a
// widget placed without one.
Engine::Vector2 PressPoint(const Engine::Engine& engine, const Engine::GameObject& object) {
    const auto* rect = EnabledComponent<Engine::RectTransform>(object);
    if (rect == nullptr) {
        return Engine::Vector2{engine.screenSize.x / 2.0f, engine.screenSize.y / 2.0f};
    }
    const Engine::Rect r = rect->WorldRect();
    return Engine::Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

// Whether something on a higher canvas than `object` (a window, the blocker, a transition
// cover) lies over its press point.
bool IsCoveredFromAbove(Engine::Engine& engine, const Engine::GameObject& object) {
    const Engine::GameObject* hit = Engine::Input::Raycast(engine, PressPoint(engine, object));
    return hit != nullptr &&
           Engine::Canvas::SortingOrderOf(*hit) > Engine::Canvas::SortingOrderOf(object);
}

// Whether a press would reach the widget: it accepts the pointer and nothing covers it. With a
// rectangle it must be the topmost target at its centre; without one, only a higher canvas
// (a window, the blocker) stops it.
bool IsReachable(Engine::Engine& engine, const Engine::GameObject& object,
                 const Engine::Selectable& selectable) {
    if (!selectable.AcceptsPointer() || !Engine::CanvasGroup::AllowsRaycasts(object)) {
        return false;
    }
    if (EnabledComponent<Engine::RectTransform>(object) == nullptr) {
        return !IsCoveredFromAbove(engine, object);
    }
    return IsInSubtreeOf(Engine::Input::Raycast(engine, PressPoint(engine, object)), object);
}

// Whether a tap on the dialogue area would count. Widgets of its own canvas over it (the answers,
// the line) do not stop it.
bool IsTapReachable(Engine::Engine& engine, const Engine::GameObject& object) {
    return !IsCoveredFromAbove(engine, object);
}

class Walker {
public:
    explicit Walker(Engine::Engine& engine) : _engine(engine) {}

    void Walk(Engine::GameObject& object) {
        if (object.destroyed() || !object.activeSelf() ||
            Engine::CanvasGroup::EffectiveAlpha(object) <= 0.0f) {
            return;
        }
        if (object.name == ScreenCapture::kTapAreaName && HasPointerHandler(object)) {
            Add(object, ItemKind::Tap, "").key = IsTapReachable(_engine, object) ? '\r' : 0;
        } else if (auto* selectable = EnabledComponent<Engine::Selectable>(object)) {
            AddButton(object, *selectable);
            return;  // its texts are its label
        }
        AddWidgets(object);
        for (Engine::GameObject* child : object.children()) {
            Walk(*child);
        }
    }

    std::vector<Placed> placed;
    std::vector<bool> reachable;  // per placed item; buttons only

private:
    void AddWidgets(Engine::GameObject& object) {
        if (auto* text = EnabledComponent<Engine::Text>(object); text && IsShown(*text)) {
            Add(object, ItemKind::Text, text->VisibleText());
        }
        auto* image = EnabledComponent<Engine::Image>(object);
        if (image == nullptr || image->color.a <= 0.0f) {
            return;
        }
        if (image->filled) {
            Add(object, ItemKind::Bar, object.name).fill =
                std::clamp(image->fillAmount, 0.0f, 1.0f);
            return;
        }
        Add(object, ItemKind::Image,
            image->sprite != nullptr ? image->sprite->name : ColourName(image->color));
    }

    void AddButton(Engine::GameObject& object, const Engine::Selectable& selectable) {
        Add(object, ItemKind::Button, FieldLabel(object).value_or(LabelOf(object)));
        reachable.back() = IsReachable(_engine, object, selectable);
    }

    ScreenItem& Add(Engine::GameObject& object, ItemKind kind, std::string text) {
        Placed p;
        p.item.kind = kind;
        p.item.objectName = object.name;
        p.item.text = std::move(text);
        p.item.layer = Engine::Canvas::SortingOrderOf(object);
        p.item.object = &object;
        p.top = TopOf(object);
        placed.push_back(std::move(p));
        reachable.push_back(false);
        return placed.back().item;
    }

    Engine::Engine& _engine;
};

}  // namespace

Screen ScreenCapture::Capture() {
    Walker walker(_engine);
    for (Engine::Scene* scene : _engine.scenes().loadedScenes()) {
        const std::vector<Engine::GameObject*> roots = scene->rootObjects();
        for (Engine::GameObject* root : roots) {
            walker.Walk(*root);
        }
    }
    std::vector<Engine::GameObject*> operable;
    for (size_t i = 0; i < walker.placed.size(); ++i) {
        if (walker.reachable[i]) {
            operable.push_back(walker.placed[i].item.object);
        }
    }
    const std::vector<char> keys = _keys.Assign(operable);
    for (size_t i = 0, k = 0; i < walker.placed.size(); ++i) {
        if (walker.reachable[i]) {
            walker.placed[i].item.key = keys[k++];
        }
    }
    // Lower sorting orders first; within one, the higher top edge first; else scene order.
    std::stable_sort(walker.placed.begin(), walker.placed.end(),
                     [](const Placed& a, const Placed& b) {
                         if (a.item.layer != b.item.layer) {
                             return a.item.layer < b.item.layer;
                         }
                         return a.top > b.top;
                     });
    Screen screen;
    screen.items.reserve(walker.placed.size());
    for (Placed& p : walker.placed) {
        screen.items.push_back(std::move(p.item));
    }
    return screen;
}

bool ScreenCapture::Operate(const ScreenItem& item) {
    // The dialogue area is tapped by name: answers often lie over its centre.
    if (item.kind == ItemKind::Tap) {
        return Engine::Input::Tap(_engine, item.objectName);
    }
    // A widget with a rectangle is pressed where it is, so that exactly this one gets the press;
    // one without is tapped by name.
    if (auto* rect = EnabledComponent<Engine::RectTransform>(*item.object)) {
        const Engine::Rect r = rect->WorldRect();
        Engine::Input input(_engine);
        return input.Click(Engine::Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f});
    }
    return Engine::Input::Tap(_engine, item.objectName);
}

bool ScreenCapture::Press(const Screen& screen, char key) {
    if (key == '\r' || key == '\n' || key == ' ') {
        const ScreenItem* tap = screen.TapArea();
        return tap != nullptr && tap->key != 0 && Operate(*tap);
    }
    const ScreenItem* item = screen.ItemWithKey(key);
    return item != nullptr && Operate(*item);
}

Engine::InputField* ScreenCapture::FocusedField(const Screen& screen) {
    for (const ScreenItem& item : screen.items) {
        if (item.object == nullptr) {
            continue;
        }
        auto* field = EnabledComponent<Engine::InputField>(*item.object);
        if (field != nullptr && field->isFocused()) {
            return field;
        }
    }
    return nullptr;
}

bool ScreenCapture::Type(const Screen& screen, const std::string& text) {
    Engine::InputField* field = FocusedField(screen);
    if (field == nullptr) {
        // The first field that can be reached is focused, as a tap on it would.
        for (const ScreenItem& item : screen.items) {
            if (item.kind == ItemKind::Button && item.key != 0 && item.object != nullptr &&
                EnabledComponent<Engine::InputField>(*item.object) != nullptr) {
                field = EnabledComponent<Engine::InputField>(*item.object);
                field->ActivateInputField();
                break;
            }
        }
    }
    if (field == nullptr) {
        return false;
    }
    field->Type(text);
    field->EndEdit();
    return true;
}

bool ScreenCapture::PressNamed(const Screen& screen, const std::string& name) {
    if (name.size() == 1 && Press(screen, name[0])) {
        return true;
    }
    for (const ScreenItem& item : screen.items) {
        if (item.kind == ItemKind::Button && item.key != 0 &&
            (item.text == name || item.objectName == name)) {
            return Operate(item);
        }
    }
    return false;
}

}  // namespace Frontend
