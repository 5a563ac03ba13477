// Places the active children of its object in a row, a column or a grid, so that a screen that
// makes its buttons at run time (pickers, carousels of choices) need not compute positions.
//
// Cells start at the top-left corner of the group's own rectangle (its RectTransform; the object's
// position when it has none) and follow the children's order: a row goes right, a column down, a
// grid fills `columns` cells left to right, then the next row down. A child's cell is the size of
// its RectTransform (none: an empty cell); grid cells all take the largest child's size. Inactive
// children take no cell. The group arranges itself every frame, so children made, removed or
// switched on show in place from the next frame; Arrange() does it at once.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

enum class LayoutKind { Row = 0, Column = 1, Grid = 2 };

class LayoutGroup : public Component {
public:
    LayoutKind kind = LayoutKind::Row;
    // Between neighbouring cells, across and down.
    float spacing = 0.0f;
    // Grid only: cells per row (taken as 1 when lower).
    int columns = 1;

    void Arrange();
    // The size the arranged cells cover, spacing included (zero without active children).
    Vector2 ContentSize() const;

protected:
    void Start() override { Arrange(); }
    void Update(float) override { Arrange(); }
};

}  // namespace Engine
