// A group setting over a subtree of widgets: its alpha multiplies the alpha of everything below
// it, and it can make the subtree non-interactable or let taps pass through it. Groups nest; a
// group with ignoreParentGroups stops the walk at itself. A disabled group has no effect.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups enclosing `object` (its own included) let its widgets be operated.
    static bool AllowsInteraction(const GameObject& object);
    // Whether the groups enclosing `object` let the pointer hit it.
    static bool AllowsRaycasts(const GameObject& object);
    // The product of the enclosing groups' alphas: what a front end multiplies colours by.
    static float EffectiveAlpha(const GameObject& object);
};

}  // namespace Engine
