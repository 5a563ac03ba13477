// A colour-picking widget: the colour it shows and an event for each colour the player picks.
// Screens set the starting colour without hearing it back; the front end reports picks.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

namespace Engine {

class ColorPicker : public Component {
public:
    Signal<const Color&> onColorChanged;

    const Color& color() const { return _color; }
    // The starting colour; listeners are not told.
    void SetColor(const Color& color) { _color = color; }
    // A pick by the player: listeners hear it when the colour changes.
    void Pick(const Color& color);

private:
    Color _color = Color::White();
};

}  // namespace Engine
