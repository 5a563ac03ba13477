/*
 * Combines the widget's own flag, its component state and its enclosing CanvasGroups into one
 * answer.
 */
#include "platform/engine/widgets/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

}  // namespace Engine
