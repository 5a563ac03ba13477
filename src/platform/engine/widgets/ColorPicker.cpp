/*
 * Stores a pick before notifying, and ignores one equal to the current colour.
 */
#include "platform/engine/widgets/ColorPicker.h"

namespace Engine {

void ColorPicker::Pick(const Color& color) {
    if (color == _color) {
        return;
    }
    _color = color;
    onColorChanged(_color);
}

}  // namespace Engine
