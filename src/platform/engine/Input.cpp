/*
 * Finds the widget under a pointer and sends it pointer events. Raycast picks the topmost hit
 * object over all loaded scenes, and AcceptingHandlerAbove climbs from there to the handler that
 * takes the press. PointerDown remembers that handler in _pressed, which PointerMove and PointerUp
 * then use; Click and Tap send a whole press at once and leave that state alone.
 */
#include "platform/engine/Input.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PointerHandler.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

namespace Engine {

namespace {

// One component seen through two types: the component for weak references and comparison, the
// handler for calls. Both are null when nothing was found.
struct Target {
    Component* component = nullptr;
    PointerHandler* handler = nullptr;
};

Target HandlerOn(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (c->destroyed() || !c->enabled()) {
            continue;
        }
        if (auto* handler = dynamic_cast<PointerHandler*>(c.get())) {
            return Target{c.get(), handler};
        }
    }
    return {};
}

// The nearest handler from `object` up; none when it does not accept the pointer.
Target AcceptingHandlerAbove(GameObject* object) {
    for (GameObject* o = object; o != nullptr; o = o->parent()) {
        Target target = HandlerOn(*o);
        if (target.handler == nullptr) {
            continue;
        }
        // The first handler met decides. If it refuses, the search ends instead of passing the
        // press to a handler further up.
        return target.handler->AcceptsPointer() ? target : Target{};
    }
    return {};
}

bool DrawsRaycastTarget(const GameObject& object) {
    const Image* image = object.GetComponent<Image>();
    if (image != nullptr && image->enabled() && image->raycastTarget) {
        return true;
    }
    const Text* text = object.GetComponent<Text>();
    if (text != nullptr && text->enabled() && text->raycastTarget) {
        return true;
    }
    // An enabled handler makes its object a target even without an Image or Text.
    return HandlerOn(object).handler != nullptr;
}

bool IsHitBy(const GameObject& object, Vector2 position) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    return rect != nullptr && rect->enabled() && rect->WorldRect().Contains(position) &&
           DrawsRaycastTarget(object) && CanvasGroup::AllowsRaycasts(object);
}

struct Hit {
    GameObject* object = nullptr;
    int order = 0;
};

// Depth first in scene order; a later object at the same or a higher sorting order is on top.
void FindTopmost(GameObject& object, Vector2 position, Hit& best) {
    // The own flag is enough, because the descent stops at an inactive ancestor and never gets to
    // what lies below it.
    if (object.destroyed() || !object.activeSelf()) {
        return;
    }
    if (IsHitBy(object, position)) {
        const int order = Canvas::SortingOrderOf(object);
        // Equal orders go to the later object: 0 then 0 picks the second, while 5 then 0 keeps the
        // first. Children come after their parent, so they win a tie with it.
        if (best.object == nullptr || order >= best.order) {
            best = Hit{&object, order};
        }
    }
    // Children are tried even if the parent was missed, since they may lie outside its rectangle.
    for (GameObject* child : object.children()) {
        FindTopmost(*child, position, best);
    }
}

void Press(const Target& target, const PointerEvent& event) {
    // Any of these hooks may destroy the component, so the weak reference is asked before each
    // further call.
    WeakRef<Component> alive(target.component);
    target.handler->OnPointerDown(event);
    if (alive) {
        target.handler->OnPointerUp(event);
    }
    if (alive) {
        target.handler->OnPointerClick(event);
    }
}

PointerEvent EventAtCentreOf(const GameObject& object) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return PointerEvent{};
    }
    const Rect r = rect->WorldRect();
    // A rectangle at (10, 20) sized 40 by 10 gives (30, 25).
    return PointerEvent{Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f}};
}

}  // namespace

GameObject* Input::Raycast(Engine& engine, Vector2 position) {
    // Shared by all scenes, so at equal sorting order a later scene covers an earlier one.
    Hit best;
    for (Scene* scene : engine.scenes().loadedScenes()) {
        // Copy: a root list is not changed by a raycast, but stay safe against future callers.
        const std::vector<GameObject*> roots = scene->rootObjects();
        for (GameObject* root : roots) {
            FindTopmost(*root, position, best);
        }
    }
    return best.object;
}

void Input::PointerDown(Vector2 position) {
    // Set before the handler is called, so that it already sees the pointer as held.
    _engine.pointer = Engine::PointerState{.held = true, .position = position};
    Target target = AcceptingHandlerAbove(Raycast(_engine, position));
    _pressed.Reset(target.component);
    if (target.handler != nullptr) {
        target.handler->OnPointerDown(PointerEvent{position});
    }
}

void Input::PointerMove(Vector2 position) {
    _engine.pointer.position = position;
    if (!_engine.pointer.held) {
        return;
    }
    // Also covers a press that no handler took: the cast of a null pointer is null.
    if (auto* handler = dynamic_cast<PointerHandler*>(_pressed.Get())) {
        handler->OnPointerDrag(PointerEvent{position});
    }
}

void Input::PointerUp(Vector2 position) {
    _engine.pointer = Engine::PointerState{.held = false, .position = position};
    Component* pressed = _pressed.Get();
    // Cleared before any hook runs, so that a press begun inside one is not wiped afterwards.
    _pressed.Reset();
    if (pressed == nullptr) {
        return;
    }
    auto* handler = dynamic_cast<PointerHandler*>(pressed);
    WeakRef<Component> alive(pressed);
    handler->OnPointerUp(PointerEvent{position});
    // The release goes to the pressed handler wherever the pointer is, but the click needs the
    // same one under it. The raycast follows OnPointerUp, so changes made there count.
    Target over = AcceptingHandlerAbove(Raycast(_engine, position));
    if (alive && over.component == pressed) {
        handler->OnPointerClick(PointerEvent{position});
    }
}

bool Input::Click(Vector2 position) {
    Target target = AcceptingHandlerAbove(Raycast(_engine, position));
    if (target.handler == nullptr) {
        return false;
    }
    Press(target, PointerEvent{position});
    return true;
}

bool Input::Tap(Engine& engine, std::string_view objectName) {
    for (PointerHandler* handler : engine.FindObjectsOfType<PointerHandler>()) {
        // PointerHandler is not itself a Component, so the cast crosses to the component side of
        // the same object.
        auto* component = dynamic_cast<Component*>(handler);
        if (component == nullptr || !component->enabled()) {
            continue;
        }
        const GameObject& object = component->gameObject();
        if (object.name != objectName || !handler->AcceptsPointer() ||
            !CanvasGroup::AllowsRaycasts(object)) {
            // A candidate that refuses is skipped and the next of that name is tried. No raycast
            // is made, so a widget covered by another can still be tapped.
            continue;
        }
        Press(Target{component, handler}, EventAtCentreOf(object));
        return true;
    }
    return false;
}

}  // namespace Engine
