// Fitting the 9:16 screen into windows of any shape, and clicks mapped back.
#include <gtest/gtest.h>

#include "window/ScreenMapping.h"

namespace {

// A window size in pixels and the mapping expected for it: output pixels per engine unit, and the
// width of the left bar and height of the top one.
struct FitCase {
    const char* what;
    int width;
    int height;
    float scale;
    float offsetX;
    float offsetY;
};

class ScreenMappingFitTest : public ::testing::TestWithParam<FitCase> {};

// The smaller of the two ratios wins: for 1000 x 960, min(1000 / 1080, 960 / 1920) = 0.5, so the
// picture is 540 wide and each side bar is (1000 - 540) / 2 = 230.
TEST_P(ScreenMappingFitTest, ScalesToFitAndCentresWithBars) {
    const FitCase& c = GetParam();
    const auto m = Gui::ScreenMapping::Fit({1080.0f, 1920.0f}, c.width, c.height);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.what;
    EXPECT_FLOAT_EQ(m.offsetX, c.offsetX) << c.what;
    EXPECT_FLOAT_EQ(m.offsetY, c.offsetY) << c.what;
    // A round trip lands where it started, and the picture's corners are on it.
    const Engine::Vector2 p{300.0f, 1500.0f};
    // Engine y grows upwards and output y downwards, so in the 1000 x 960 window this point lands
    // at (380, 210).
    const Engine::Vector2 out = m.ToOutput(p);
    const Engine::Vector2 back = m.ToEngine(out.x, out.y);
    EXPECT_NEAR(back.x, p.x, 0.01f) << c.what;
    EXPECT_NEAR(back.y, p.y, 0.01f) << c.what;
    EXPECT_TRUE(m.OnPicture(c.offsetX + 1.0f, c.offsetY + 1.0f)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScreenMappingFitTest,
    ::testing::Values(FitCase{"the same proportion", 540, 960, 0.5f, 0.0f, 0.0f},
                      FitCase{"wider: bars left and right", 1000, 960, 0.5f, 230.0f, 0.0f},
                      FitCase{"taller: bars above and below", 540, 1200, 0.5f, 0.0f, 120.0f}));

TEST(ScreenMappingTest, TheTopOfTheEngineScreenIsTheTopOfThePictureAndBarsAreNotOnIt) {
    const auto m = Gui::ScreenMapping::Fit({1080.0f, 1920.0f}, 1000, 960);
    const Engine::Vector2 topLeft = m.ToOutput({0.0f, 1920.0f});
    EXPECT_FLOAT_EQ(topLeft.x, 230.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 0.0f);
    EXPECT_FALSE(m.OnPicture(100.0f, 400.0f));  // the left bar
    // The picture ends at 230 + 540 = 770.
    EXPECT_FALSE(m.OnPicture(900.0f, 400.0f));  // the right bar
}

// A fit to no area has no usable scale, so even the origin must count as off the picture.
TEST(ScreenMappingTest, AWindowWithNoAreaMapsNothing) {
    const auto m = Gui::ScreenMapping::Fit({1080.0f, 1920.0f}, 0, 0);
    EXPECT_FALSE(m.OnPicture(0.0f, 0.0f));
}

}  // namespace
