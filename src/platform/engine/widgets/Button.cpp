/*
 * Puts taps and clicks from code through the same interactable check.
 */
#include "platform/engine/widgets/Button.h"

namespace Engine {

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    onClick();
    return true;
}

}  // namespace Engine
