/*
 * Taps go through SetIsOn, so they notify just as changes from code do.
 */
#include "platform/engine/widgets/Toggle.h"

namespace Engine {

void Toggle::SetIsOn(bool value) {
    if (_isOn == value) {
        return;
    }
    // Stored first, so listeners read the new value.
    _isOn = value;
    onValueChanged(value);
}

void Toggle::OnPointerClick(const PointerEvent& event) {
    if (IsInteractable()) {
        SetIsOn(!_isOn);
    }
}

}  // namespace Engine
