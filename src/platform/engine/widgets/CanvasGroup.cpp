#include "platform/engine/widgets/CanvasGroup.h"

#include "platform/engine/GameObject.h"

namespace Engine {

namespace {
// Calls `visit` for each enabled group from `object` up, stopping at ignoreParentGroups or when
// `visit` returns false. Returns false when a visit did.
template <typename Visit>
bool WalkGroups(const GameObject& object, Visit visit) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (group == nullptr || !group->enabled()) {
            continue;
        }
        if (!visit(*group)) {
            return false;
        }
        if (group->ignoreParentGroups) {
            return true;
        }
    }
    return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    return WalkGroups(object, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    return WalkGroups(object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    WalkGroups(object, [&alpha](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

}  // namespace Engine
