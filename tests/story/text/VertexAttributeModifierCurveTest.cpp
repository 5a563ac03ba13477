// The effect curve: Hermite segments through its keys, repeating outside the keyed range.
#include <gtest/gtest.h>

#include "story/text/VertexAttributeModifierCurve.h"

namespace {

TEST(VertexAttributeModifierCurveTest, TwoHumpsPassesItsKeysAndRepeats) {
    const VertexAttributeModifierCurve curve = VertexAttributeModifierCurve::TwoHumps();
    struct Point {
        float time;
        float value;
        float slope;
    };
    // Flat tangents: halfway between two keys the value is their mean and the slope is
    // 1.5 x rise / segment width.
    const Point points[] = {
        {0.0f, 0.0f, 0.0f},     {0.125f, 1.0f, 12.0f}, {0.25f, 2.0f, 0.0f},
        {0.375f, 1.0f, -12.0f}, {0.5f, 0.0f, 0.0f},    {0.875f, 1.0f, -12.0f},
        {1.125f, 1.0f, 12.0f},  {1.25f, 2.0f, 0.0f},   {-0.875f, 1.0f, 12.0f},
        {-0.25f, 2.0f, 0.0f},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.time);
        EXPECT_NEAR(curve.Evaluate(p.time), p.value, 1e-5f);
        EXPECT_NEAR(curve.Slope(p.time), p.slope, 1e-4f);
    }
}

TEST(VertexAttributeModifierCurveTest, TangentsShapeTheSegments) {
    // Tangents of 1 on a rise of 1 over 1 make a straight line.
    const VertexAttributeModifierCurve line({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    EXPECT_NEAR(line.Evaluate(0.3f), 0.3f, 1e-6f);
    EXPECT_NEAR(line.Slope(0.3f), 1.0f, 1e-5f);
    EXPECT_EQ(VertexAttributeModifierCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(VertexAttributeModifierCurve({{0.2f, 7.0f}}).Evaluate(3.0f), 7.0f);
}

}  // namespace
