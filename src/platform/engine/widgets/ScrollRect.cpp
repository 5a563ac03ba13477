/*
 * Position changes pass through one setter that clamps, compares and then notifies.
 */
#include "platform/engine/widgets/ScrollRect.h"

#include <algorithm>

namespace Engine {

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    Vector2 next{horizontal ? std::clamp(position.x, 0.0f, 1.0f) : _position.x,
                 vertical ? std::clamp(position.y, 0.0f, 1.0f) : _position.y};
    if (next == _position) {
        return;
    }
    // Stored before notifying, so listeners read the new value.
    _position = next;
    onValueChanged(_position);
}

}  // namespace Engine
