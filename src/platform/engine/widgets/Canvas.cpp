/*
 * Finds an object's sorting order by walking from the object up through its parents; the nearest
 * enabled canvas overrides those further out.
 */
#include "platform/engine/widgets/Canvas.h"

#include "platform/engine/GameObject.h"

namespace Engine {

int Canvas::SortingOrderOf(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        const Canvas* canvas = o->GetComponent<Canvas>();
        if (canvas != nullptr && canvas->enabled()) {
            return canvas->sortingOrder;
        }
    }
    return 0;
}

}  // namespace Engine
