/*
 * Computes positions in two steps. Cells gives each active child an offset measured right and down
 * from the group's top-left corner, and PlaceAt turns the resulting corner into a local position
 * that accounts for the child's pivot. Arrange and ContentSize share Cells, so the reported size
 * matches the placement. Nothing is cached; each call reads the children and their sizes afresh.
 */
#include "platform/engine/widgets/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/RectTransform.h"

namespace Engine {

namespace {

Vector2 SizeOf(const GameObject& object) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    return rect == nullptr ? Vector2{} : rect->size;
}

std::vector<GameObject*> ActiveChildren(const GameObject& group) {
    std::vector<GameObject*> active;
    for (GameObject* child : group.children()) {
        if (child->activeSelf()) {
            active.push_back(child);
        }
    }
    return active;
}

Vector2 LargestSize(const std::vector<GameObject*>& children) {
    Vector2 largest;
    for (const GameObject* child : children) {
        const Vector2 size = SizeOf(*child);
        largest = {std::max(largest.x, size.x), std::max(largest.y, size.y)};
    }
    return largest;
}

// The top-left corner of the group's rectangle, in the group's local space.
Vector2 TopLeft(const GameObject& group) {
    const RectTransform* rect = group.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return {};
    }
    // Local y grows upwards and the pivot is the origin: a size of 200 by 100 with pivot (0.5,
    // 0.5) gives (-100, 50).
    return {-rect->pivot.x * rect->size.x, (1.0f - rect->pivot.y) * rect->size.y};
}

// Puts `child` so that its rectangle's top-left corner lies at `corner`.
void PlaceAt(GameObject& child, Vector2 corner) {
    const RectTransform* rect = child.GetComponent<RectTransform>();
    const Vector2 pivot = rect == nullptr ? Vector2{} : rect->pivot;
    const Vector2 size = SizeOf(child);
    // Goes from the corner to the pivot: a 40 by 20 child with pivot (0.5, 0.5) at corner (-100,
    // 50) lands on (-80, 40). Local z stays as it is.
    child.transform.localPosition.x = corner.x + pivot.x * size.x;
    child.transform.localPosition.y = corner.y - (1.0f - pivot.y) * size.y;
}

struct Cell {
    GameObject* child;
    Vector2 offset;  // from the group's top-left corner: right and down
};

// The cells of `children` in order, and the size they cover.
std::vector<Cell> Cells(const std::vector<GameObject*>& children, LayoutKind kind, float spacing,
                        int columns, Vector2* covered) {
    std::vector<Cell> cells;
    Vector2 extent;
    const Vector2 gridCell = LargestSize(children);
    // Keeps the division and remainder below from seeing zero or a negative count.
    const int perRow = std::max(columns, 1);
    Vector2 next;
    for (size_t i = 0; i < children.size(); ++i) {
        const Vector2 size = kind == LayoutKind::Grid ? gridCell : SizeOf(*children[i]);
        if (kind == LayoutKind::Grid) {
            const int column = static_cast<int>(i) % perRow;
            const int row = static_cast<int>(i) / perRow;
            // With 3 columns, index 4 falls in column 1, row 1; with 50 by 30 cells and spacing 10
            // its offset is (60, 40).
            next = {column * (gridCell.x + spacing), row * (gridCell.y + spacing)};
        }
        cells.push_back({children[i], next});
        // Measured to each cell's far edge, so no spacing is counted after the last cell.
        extent = {std::max(extent.x, next.x + size.x), std::max(extent.y, next.y + size.y)};
        if (kind == LayoutKind::Row) {
            next.x += size.x + spacing;
        } else if (kind == LayoutKind::Column) {
            next.y += size.y + spacing;
        }
    }
    *covered = extent;
    return cells;
}

}  // namespace

void LayoutGroup::Arrange() {
    const Vector2 corner = TopLeft(gameObject());
    Vector2 covered;
    for (const Cell& cell : Cells(ActiveChildren(gameObject()), kind, spacing, columns, &covered)) {
        // Offsets run down while local y runs up, hence the subtraction.
        PlaceAt(*cell.child, {corner.x + cell.offset.x, corner.y - cell.offset.y});
    }
}

Vector2 LayoutGroup::ContentSize() const {
    Vector2 covered;
    Cells(ActiveChildren(gameObject()), kind, spacing, columns, &covered);
    return covered;
}

}  // namespace Engine
