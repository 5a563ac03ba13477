// Pointer input routed to the widget under the pointer, and taps on named widgets, so that front
// ends (a real pointer) and tests (a name) press widgets the same way.
//
// A press goes to the topmost raycast target under the pointer: an active object with a
// RectTransform containing the point, an Image or Text that is a raycast target or a pointer
// handler, and no enclosing CanvasGroup that lets raycasts through. Topmost: the highest Canvas
// sorting order, then the latest in scene order (loaded scenes in load order, depth first). The
// press goes to the nearest enabled PointerHandler from that object up. A handler that does not
// accept the pointer (a non-interactable button) swallows the press: it does not reach what lies
// below. A click is a down and an up on the same handler.
//
// Tap(engine, name) presses a named object without a position: the first active object of that
// name (in creation order) with a handler that accepts the pointer and no enclosing group that lets
// raycasts through. It sends down, up and click, like a real press.
#pragma once

#include <string_view>

#include "platform/engine/LifeToken.h"
#include "platform/engine/Math.h"

namespace Engine {

class Component;
class Engine;
class GameObject;

class Input {
public:
    explicit Input(Engine& engine) : _engine(engine) {}

    // A press, a move while pressed, a release. They keep the engine's pointer state: held from
    // the down to the up, at the last position given. A move goes to the handler that took the
    // down, as a drag.
    void PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position);
    // Down then up at one point; true when a handler got the click.
    bool Click(Vector2 position);

    // The topmost raycast target under `position`; nullptr when there is none.
    static GameObject* Raycast(Engine& engine, Vector2 position);
    // True when a handler named `objectName` was found and clicked.
    static bool Tap(Engine& engine, std::string_view objectName);

private:
    Engine& _engine;
    WeakRef<Component> _pressed;
};

}  // namespace Engine
