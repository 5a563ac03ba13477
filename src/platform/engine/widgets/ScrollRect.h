// A scroll view: a content object moved within a viewport. The scroll position is normalized per
// axis, 0..1 (0: left / bottom, 1: right / top); front ends place the content from it and from the
// content's size. Listeners hear every change of the position.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Math.h"
#include "platform/engine/Signal.h"

namespace Engine {

class GameObject;

class ScrollRect : public Component {
public:
    WeakRef<GameObject> content;
    bool horizontal = false;
    bool vertical = true;
    Signal<Vector2> onValueChanged;

    Vector2 normalizedPosition() const { return _position; }
    // Clamped to 0..1 on each axis; an axis that does not scroll keeps its value.
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return _position.x; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, _position.y}); }
    float verticalNormalizedPosition() const { return _position.y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({_position.x, y}); }
    // A drag by the player, in normalized units.
    void ScrollBy(Vector2 delta) { SetNormalizedPosition(_position + delta); }

private:
    Vector2 _position{0.0f, 1.0f};  // starts at the top
};

}  // namespace Engine
