// Marking and looking up widget roles.
#include "platform/engine/widgets/WidgetRole.h"

#include "platform/engine/GameObject.h"

namespace Engine {

WidgetRole& WidgetRole::Mark(GameObject& object, Role role, std::string label) {
    WidgetRole* mark = object.GetComponent<WidgetRole>();
    // An existing mark is reused, so marking again changes the role instead of adding a second
    // component.
    if (mark == nullptr) {
        mark = &object.AddComponent<WidgetRole>();
    }
    mark->role = role;
    // An empty label leaves the earlier one in place.
    if (!label.empty()) {
        mark->label = std::move(label);
    }
    return *mark;
}

const WidgetRole* WidgetRole::Find(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        const WidgetRole* mark = o->GetComponent<WidgetRole>();
        // A disabled or destroyed mark is passed over, and the search goes on to the parent.
        if (mark != nullptr && mark->enabled() && !mark->destroyed()) {
            return mark;
        }
    }
    return nullptr;
}

// An enabled mark with Role::None also ends the search, hiding marks above it.
Role WidgetRole::Of(const GameObject& object) {
    const WidgetRole* mark = Find(object);
    return mark != nullptr ? mark->role : Role::None;
}

}  // namespace Engine
