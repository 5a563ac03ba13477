// The walk over the loaded scenes that turns widget state into screen items.
#include "frontend/ScreenCapture.h"

#include <optional>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>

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
#include "platform/engine/widgets/Toggle.h"
#include "platform/engine/widgets/WidgetRole.h"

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

const Engine::PointerHandler* PointerHandlerOf(const Engine::GameObject& object) {
    for (const auto& c : object.components()) {
        if (c->destroyed() || !c->enabled()) {
            continue;
        }
        if (const auto* handler = dynamic_cast<const Engine::PointerHandler*>(c.get())) {
            return handler;
        }
    }
    return nullptr;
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

bool IsShown(const Engine::Text& text) {
    return text.color().a > 0.0f && text.visibleCharacterCount() > 0;
}

bool IsShownInGroup(const Engine::Text& text) {
    return text.enabled() && IsShown(text) &&
           Engine::CanvasGroup::EffectiveAlpha(text.gameObject()) > 0.0f &&
           text.gameObject().activeInHierarchy();
}

// A sprite's name in words: "Villa_Pool" reads "Villa pool", "Lifeguard" "lifeguard" when
// `lower`.
std::string InWords(const std::string& spriteName, bool lower) {
    std::string words;
    for (size_t i = 0; i < spriteName.size(); ++i) {
        const char c = spriteName[i] == '_' || spriteName[i] == '-' ? ' ' : spriteName[i];
        // A word's first letter is lowered ("Villa pool"), its others kept ("MidnightDessert").
        const bool wordStart = i == 0 || words.back() == ' ';
        const bool lowered = wordStart && (lower || i > 0);
        words += lowered ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    return words;
}

// The visible texts of a button's subtree, joined: what its label reads; its price texts apart.
struct ButtonTexts {
    std::string label;
    std::string price;
};

ButtonTexts TextsOf(const Engine::GameObject& object) {
    ButtonTexts texts;
    for (const Engine::Text* text : object.GetComponentsInChildren<Engine::Text>()) {
        if (!IsShownInGroup(*text)) {
            continue;
        }
        std::string& into = Engine::WidgetRole::Of(text->gameObject()) == Engine::Role::Price
                                ? texts.price
                                : texts.label;
        into += (into.empty() ? "" : " ") + text->VisibleText();
    }
    return texts;
}

std::string FallbackLabel(const Engine::GameObject& object, const Engine::WidgetRole* mark) {
    if (mark != nullptr && !mark->label.empty()) {
        return mark->label;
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

// The object's own enabled role mark, if it has one.
const Engine::WidgetRole* OwnMark(const Engine::GameObject& object) {
    return EnabledComponent<Engine::WidgetRole>(object);
}

// Where the key assigner knows a button by: its scene and object path, stable across runs.
std::string IdentityOf(const Engine::GameObject& object) {
    std::string path = object.name;
    for (const Engine::GameObject* o = object.parent(); o != nullptr; o = o->parent()) {
        path = o->name + "/" + path;
    }
    return (object.scene() != nullptr ? object.scene()->name : std::string()) + ":" + path;
}

class Walker {
public:
    explicit Walker(Engine::Engine& engine) : _engine(engine) {}

    // `window`: the window the object lies in; `role`: the role it inherits from above.
    void Walk(Engine::GameObject& object, const Engine::GameObject* window, Engine::Role role) {
        if (object.destroyed() || !object.activeSelf() ||
            Engine::CanvasGroup::EffectiveAlpha(object) <= 0.0f) {
            return;
        }
        const Engine::WidgetRole* mark = OwnMark(object);
        role = mark != nullptr ? mark->role : role;
        if (role == Engine::Role::Decoration) {
            return;
        }
        if (window == nullptr && (role == Engine::Role::Window || StartsHigherCanvas(object))) {
            window = &object;
        }
        _window = window;
        _role = role;
        if (mark != nullptr && (role == Engine::Role::Person || role == Engine::Role::Heroine)) {
            AddPerson(object, *mark);
        }
        const Engine::PointerHandler* handler =
            object.name == ScreenCapture::kTapAreaName ? PointerHandlerOf(object) : nullptr;
        if (handler != nullptr) {
            ScreenItem& tap = Add(object, ItemKind::Tap, "");
            tap.key = '\r';
            tap.pressable = handler->TakesClickNow() && IsTapReachable(_engine, object);
        } else if (auto* selectable = EnabledComponent<Engine::Selectable>(object)) {
            AddButton(object, *selectable, mark);
            return;  // its texts are its label
        }
        AddWidgets(object);
        for (Engine::GameObject* child : object.children()) {
            Walk(*child, window, role);
        }
    }

    std::vector<Placed> placed;
    std::vector<KeyAssigner::Button> buttons;  // the buttons of `placed`, in order
    std::vector<size_t> buttonItems;           // their indices in `placed`

private:
    static bool StartsHigherCanvas(const Engine::GameObject& object) {
        return EnabledComponent<Engine::Canvas>(object) != nullptr &&
               Engine::Canvas::SortingOrderOf(object) > 0;
    }

    void AddWidgets(Engine::GameObject& object) {
        if (auto* text = EnabledComponent<Engine::Text>(object); text && IsShown(*text)) {
            Add(object, ItemKind::Text, text->VisibleText()).complete =
                text->visibleCharacterCount() >= text->characterCount();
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
        // Other images are shown only as scenery, or as words the picture says (a message, a
        // title): the figures are their people's items, and unmarked images are decoration as
        // far as words go.
        const bool says = _role == Engine::Role::Scenery || _role == Engine::Role::Message ||
                          _role == Engine::Role::Title;
        if (says && image->sprite != nullptr) {
            const Engine::WidgetRole* mark = Engine::WidgetRole::Find(object);
            Add(object, ItemKind::Image,
                !mark->label.empty() ? mark->label : InWords(image->sprite->name, false));
        }
    }

    // One item for a figure: its name and the sprites of its own images (not those of people
    // marked inside it, nor its decoration). Nobody is on stage while none has a sprite.
    void AddPerson(Engine::GameObject& object, const Engine::WidgetRole& mark) {
        std::vector<std::string> facets;
        for (const Engine::Image* image : object.GetComponentsInChildren<Engine::Image>()) {
            const Engine::GameObject& holder = image->gameObject();
            if (!image->enabled() || image->sprite == nullptr || image->color.a <= 0.0f ||
                Engine::WidgetRole::Find(holder) != &mark ||
                Engine::CanvasGroup::EffectiveAlpha(holder) <= 0.0f) {
                continue;
            }
            facets.push_back(InWords(image->sprite->name, true));
        }
        if (facets.empty()) {
            return;
        }
        Add(object, ItemKind::Person, mark.label).facets = std::move(facets);
    }

    void AddButton(Engine::GameObject& object, const Engine::Selectable& selectable,
                   const Engine::WidgetRole* mark) {
        ButtonTexts texts = TextsOf(object);
        if (texts.label.empty()) {
            texts.label =
                FallbackLabel(object, mark != nullptr ? mark : Engine::WidgetRole::Find(object));
        }
        ScreenItem& item = Add(object, ItemKind::Button, texts.label);
        item.price = std::move(texts.price);
        item.pressable = IsReachable(_engine, object, selectable);
        if (const auto* toggle = dynamic_cast<const Engine::Toggle*>(&selectable)) {
            item.on = toggle->isOn();
        } else if (const Engine::WidgetRole* found = Engine::WidgetRole::Find(object)) {
            item.on = found->on;
        }
        // Buttons of one name under one parent are told apart by their order.
        std::string identity = IdentityOf(object);
        if (const int twins = _identities[identity]++; twins > 0) {
            identity += "#" + std::to_string(twins);
        }
        buttons.push_back({identity, item.text, object.name});
        buttonItems.push_back(placed.size() - 1);
    }

    ScreenItem& Add(Engine::GameObject& object, ItemKind kind, std::string text) {
        Placed p;
        p.item.kind = kind;
        p.item.role = _role;
        p.item.objectName = object.name;
        p.item.text = std::move(text);
        p.item.layer = Engine::Canvas::SortingOrderOf(object);
        p.item.window = _window;
        p.item.object = &object;
        p.top = TopOf(object);
        placed.push_back(std::move(p));
        return placed.back().item;
    }

    Engine::Engine& _engine;
    const Engine::GameObject* _window = nullptr;
    Engine::Role _role = Engine::Role::None;
    std::map<std::string, int> _identities;
};

}  // namespace

Screen ScreenCapture::Capture() {
    Walker walker(_engine);
    for (Engine::Scene* scene : _engine.scenes().loadedScenes()) {
        const std::vector<Engine::GameObject*> roots = scene->rootObjects();
        for (Engine::GameObject* root : roots) {
            walker.Walk(*root, nullptr, Engine::Role::None);
        }
    }
    const std::vector<char> keys = _keys.Assign(walker.buttons);
    for (size_t i = 0; i < keys.size(); ++i) {
        walker.placed[walker.buttonItems[i]].item.key = keys[i];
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
        return tap != nullptr && tap->pressable && Operate(*tap);
    }
    const ScreenItem* item = screen.ItemWithKey(key);
    return item != nullptr && Operate(*item);
}

const ScreenItem* ScreenCapture::Named(const Screen& screen, const std::string& name) {
    if (name.size() == 1) {
        if (const ScreenItem* item = screen.ButtonWithKey(name[0])) {
            return item;
        }
    }
    // A pressable one first, when several read the same.
    const ScreenItem* found = nullptr;
    for (const ScreenItem& item : screen.items) {
        if (item.kind != ItemKind::Button || (item.text != name && item.objectName != name)) {
            continue;
        }
        if (item.pressable) {
            return &item;
        }
        found = found != nullptr ? found : &item;
    }
    return found;
}

const ScreenItem* ScreenCapture::PressableNamed(const Screen& screen, const std::string& name) {
    const ScreenItem* item = Named(screen, name);
    return item != nullptr && item->pressable ? item : nullptr;
}

bool ScreenCapture::PressNamed(const Screen& screen, const std::string& name) {
    const ScreenItem* item = PressableNamed(screen, name);
    return item != nullptr && Operate(*item);
}

}  // namespace Frontend
