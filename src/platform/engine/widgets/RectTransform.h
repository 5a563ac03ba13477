// The rectangle a widget covers, for hit testing and for front ends that draw it. The rectangle's
// pivot sits at the object's position; positions add up from the root with each parent's scale
// (rotation is ignored). Screen space: pixels, origin at the bottom-left, y up.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

struct Rect {
    float x = 0.0f;  // left
    float y = 0.0f;  // bottom
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

class RectTransform : public Component {
public:
    Vector2 size{100.0f, 100.0f};
    // Where the object's position lies within the rectangle: (0, 0) bottom-left, (0.5, 0.5) centre.
    Vector2 pivot{0.5f, 0.5f};

    // The rectangle in screen space.
    Rect WorldRect() const;
};

}  // namespace Engine
