// LayoutGroup: where rows, columns and grids put their children, from the group's top-left corner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/LayoutGroup.h"
#include "platform/engine/widgets/RectTransform.h"

namespace {

using Engine::LayoutKind;
using Engine::Rect;

// Lays out children of different sizes in rows, columns and grids and checks their world
// rectangles and the size of the content. MakeGroup creates a group and appends its children to a
// shared list, from which RectOf reads positions by index. The layout is applied either by calling
// Arrange directly or by running a frame. In these coordinates y grows upwards, so a lower cell
// has a smaller top.
class LayoutGroupTest : public ::testing::Test {
protected:
    // A group of 100 x 60 centred on (200, 300) with children of the given sizes.
    Engine::LayoutGroup& MakeGroup(LayoutKind kind, std::vector<Engine::Vector2> sizes) {
        Engine::GameObject& object = engine.CreateObject("Group");
        object.transform.localPosition = {200.0f, 300.0f, 0.0f};
        object.AddComponent<Engine::RectTransform>().size = {100.0f, 60.0f};
        auto& group = object.AddComponent<Engine::LayoutGroup>();
        group.kind = kind;
        group.spacing = 5.0f;
        group.columns = 2;
        for (size_t i = 0; i < sizes.size(); ++i) {
            Engine::GameObject& child = engine.CreateObject("Child " + std::to_string(i), &object);
            children.push_back(&child.AddComponent<Engine::RectTransform>());
            children.back()->size = sizes[i];
        }
        return group;
    }

    Rect RectOf(size_t child) const { return children[child]->WorldRect(); }

    Engine::Engine engine;
    std::vector<Engine::RectTransform*> children;
};

// A rectangle's y is its bottom edge, so the top is y plus the height.
void ExpectCorner(const Rect& rect, float left, float top) {
    EXPECT_FLOAT_EQ(rect.x, left);
    EXPECT_FLOAT_EQ(rect.y + rect.height, top);
}

TEST_F(LayoutGroupTest, CellsFollowTheChildrenFromTheTopLeftCorner) {
    // The group's top-left corner is (150, 330).
    struct Case {
        LayoutKind kind;
        std::vector<std::pair<float, float>> corners;  // left, top of each child
        Engine::Vector2 content;
    };
    // With a spacing of 5, the row starts its children at 150, 150 + 20 + 5 = 175 and 175 + 35 + 5
    // = 215. Its content is 105 wide, more than the group's 100, and does not wrap. The column's
    // tops are 330, 330 - 10 - 5 = 315 and 315 - 20 - 5 = 290.
    const Case cases[] = {
        {LayoutKind::Row, {{150, 330}, {175, 330}, {215, 330}}, {105, 20}},
        {LayoutKind::Column, {{150, 330}, {150, 315}, {150, 290}}, {40, 45}},
        // Cells of the largest child (40 x 20), two a row.
        {LayoutKind::Grid, {{150, 330}, {195, 330}, {150, 305}}, {85, 45}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.kind));
        // MakeGroup appends, so without this RectOf would still return the children of the
        // previous case.
        children.clear();
        Engine::LayoutGroup& group = MakeGroup(test.kind, {{20, 10}, {35, 20}, {40, 5}});
        group.Arrange();
        for (size_t i = 0; i < test.corners.size(); ++i) {
            ExpectCorner(RectOf(i), test.corners[i].first, test.corners[i].second);
        }
        EXPECT_EQ(group.ContentSize(), test.content);
    }
}

TEST_F(LayoutGroupTest, InactiveChildrenTakeNoCellAndChangesShowFromTheNextFrame) {
    Engine::LayoutGroup& group = MakeGroup(LayoutKind::Row, {{20, 10}, {20, 10}, {20, 10}});
    children[1]->gameObject().SetActive(false);
    engine.RunFrames(1);
    // The last child moves up into the second cell: 150 + 20 + 5 = 175. With the middle child back
    // it returns to 200.
    ExpectCorner(RectOf(2), 175, 330);

    children[1]->gameObject().SetActive(true);
    engine.RunFrames(1);
    ExpectCorner(RectOf(1), 175, 330);
    ExpectCorner(RectOf(2), 200, 330);
    // Three widths and two gaps: 3 * 20 + 2 * 5 = 70.
    EXPECT_EQ(group.ContentSize(), (Engine::Vector2{70, 10}));
}

TEST_F(LayoutGroupTest, AGroupWithoutChildrenCoversNothing) {
    EXPECT_EQ(MakeGroup(LayoutKind::Grid, {}).ContentSize(), (Engine::Vector2{}));
}

}  // namespace
