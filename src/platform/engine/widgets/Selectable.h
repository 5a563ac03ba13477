// Base of the widgets a player operates (Button, Toggle, InputField): the interactable flag and the
// rule that decides whether a press reaches the widget.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/widgets/PointerHandler.h"

namespace Engine {

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;

    // Interactable, enabled, active in the hierarchy, and no enclosing CanvasGroup forbids it.
    bool IsInteractable() const;
    bool AcceptsPointer() const override { return IsInteractable(); }
};

}  // namespace Engine
