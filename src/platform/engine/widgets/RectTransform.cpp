/*
 * Works out a widget's screen rectangle afresh on each call by walking from the object up to its
 * root.
 */
#include "platform/engine/widgets/RectTransform.h"

#include "platform/engine/GameObject.h"

namespace Engine {

Rect RectTransform::WorldRect() const {
    // Fold from the object up: position = parentPosition + parentScale * localPosition.
    Vector2 position{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
        const Transform& t = o->transform;
        // The first pass yields the object's own local position. A local x of 10 under a parent at
        // 100 with scale 2 becomes 10 * 2 + 100 = 120.
        position = Vector2{position.x * t.localScale.x + t.localPosition.x,
                           position.y * t.localScale.y + t.localPosition.y};
        scale = Vector2{scale.x * t.localScale.x, scale.y * t.localScale.y};
    }
    const float width = size.x * scale.x;
    const float height = size.y * scale.y;
    return Rect{position.x - pivot.x * width, position.y - pivot.y * height, width, height};
}

}  // namespace Engine
