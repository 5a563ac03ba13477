// A push button: click listeners run when the player taps it (through Input) or code clicks it.
#pragma once

#include "platform/engine/Signal.h"
#include "platform/engine/widgets/Selectable.h"

namespace Engine {

class Button : public Selectable {
public:
    Signal<> onClick;

    // Runs the click listeners when the button is interactable; returns whether it did.
    bool Click();

    void OnPointerClick(const PointerEvent& event) override { Click(); }
};

}  // namespace Engine
