// An on/off switch: a tap flips it; listeners hear every change of the value.
#pragma once

#include "platform/engine/Signal.h"
#include "platform/engine/widgets/Selectable.h"

namespace Engine {

class Toggle : public Selectable {
public:
    Signal<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    // Notifies the listeners when the value changes.
    void SetIsOn(bool value);
    // For code that draws a stored setting without reacting to it.
    void SetIsOnWithoutNotify(bool value) { _isOn = value; }

    void OnPointerClick(const PointerEvent& event) override;

private:
    bool _isOn = false;
};

}  // namespace Engine
