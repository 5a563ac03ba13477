// The picture drawn from widgets built in the test: sprites, tints, fill amounts, canvas order,
// hidden groups and the typewriter's visible characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "window/SoftwareCanvas.h"

namespace {

using Rgb = Gui::SoftwareCanvas::Rgb;

Engine::SpritePtr Solid(uint8_t r, uint8_t g, uint8_t b, int width = 4, int height = 4) {
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->name = "solid";
    sprite->width = width;
    sprite->height = height;
    for (int i = 0; i < width * height; ++i) {
        sprite->rgba.insert(sprite->rgba.end(), {r, g, b, 255});
    }
    return sprite;
}

bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult PixelIs(const Gui::SoftwareCanvas& canvas, int x, int y, Rgb want) {
    const Rgb got = canvas.Pixel(x, y);
    if (Near(got, want)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g) << ","
           << int(got.b) << ", wanted " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// The engine's screen is 1080 x 1920; the canvas draws it at half size.
class FrameRendererTest : public ::testing::Test {
protected:
    // An object covering the engine rectangle from (x, y) (bottom-left) of the size given.
    Engine::GameObject& Placed(const char* name, float x, float y, float w, float h,
                               Engine::GameObject* parent = nullptr) {
        Engine::GameObject& object = engine.CreateObject(name, parent);
        object.transform.localPosition = Engine::Vector3{x + w / 2.0f, y + h / 2.0f, 0.0f};
        object.AddComponent<Engine::RectTransform>().size = Engine::Vector2{w, h};
        return object;
    }
    Engine::Image& Picture(const char* name, float x, float y, float w, float h,
                           Engine::SpritePtr sprite = nullptr) {
        auto& image = Placed(name, x, y, w, h).AddComponent<Engine::Image>();
        image.sprite = std::move(sprite);
        return image;
    }
    void Draw() { canvas.Draw(engine); }

    Engine::Engine engine;
    Gui::SoftwareCanvas canvas;
};

TEST_F(FrameRendererTest, SpritesFillTheirRectanglesTintedByTheirColour) {
    Picture("Background", 0, 0, 1080, 1920, Solid(200, 40, 40));
    Engine::Image& tinted = Picture("Tinted", 100, 100, 200, 200, Solid(255, 255, 255));
    tinted.color = Engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    Picture("Panel", 600, 100, 200, 200).color = Engine::Color{0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_TRUE(canvas.error().empty()) << canvas.error();
    Draw();

    EXPECT_TRUE(PixelIs(canvas, 2, 2, {200, 40, 40}));      // top-left corner
    EXPECT_TRUE(PixelIs(canvas, 100, 860, {0, 255, 0}));    // the tinted sprite
    EXPECT_TRUE(PixelIs(canvas, 350, 860, {0, 0, 255}));    // a panel without a sprite
    EXPECT_TRUE(PixelIs(canvas, 100, 700, {200, 40, 40}));  // above the tinted one
}

TEST_F(FrameRendererTest, AlphaBlendsOverWhatLiesBelow) {
    Picture("Background", 0, 0, 1080, 1920, Solid(0, 0, 200));
    Picture("Shade", 0, 0, 1080, 1920).color = Engine::Color{1.0f, 1.0f, 1.0f, 0.5f};
    Draw();
    const Rgb mid = canvas.Pixel(270, 480);
    EXPECT_NEAR(mid.r, 128, 3);
    EXPECT_NEAR(mid.b, 228, 3);
}

TEST_F(FrameRendererTest, AFilledImageShowsOnlyItsFilledPart) {
    Picture("Background", 0, 0, 1080, 1920, Solid(0, 0, 0));
    Engine::Image& bar = Picture("Bar", 0, 0, 1000, 100, Solid(255, 255, 0));
    bar.filled = true;
    bar.fillAmount = 0.25f;
    Draw();
    EXPECT_TRUE(PixelIs(canvas, 50, 940, {255, 255, 0}));  // within the first quarter
    EXPECT_TRUE(PixelIs(canvas, 300, 940, {0, 0, 0}));     // past it
}

TEST_F(FrameRendererTest, AHigherCanvasIsDrawnOverALaterObjectOfALowerOne) {
    Engine::GameObject& window = Placed("Window", 0, 0, 1080, 1920);
    window.AddComponent<Engine::Canvas>().sortingOrder = 10;
    window.AddComponent<Engine::Image>().sprite = Solid(255, 255, 255);
    Picture("Later", 0, 0, 1080, 1920, Solid(255, 0, 0));  // later in scene order, canvas 0
    Draw();
    EXPECT_TRUE(PixelIs(canvas, 270, 480, {255, 255, 255}));
}

TEST_F(FrameRendererTest, HiddenGroupsAndInactiveObjectsDrawNothing) {
    Picture("Background", 0, 0, 1080, 1920, Solid(10, 10, 10));
    Engine::Image& faded = Picture("Faded", 0, 0, 540, 1920, Solid(255, 0, 0));
    faded.gameObject().AddComponent<Engine::CanvasGroup>().alpha = 0.0f;
    Picture("Inactive", 540, 0, 540, 1920, Solid(0, 255, 0)).gameObject().SetActive(false);
    Draw();
    EXPECT_TRUE(PixelIs(canvas, 100, 480, {10, 10, 10}));
    EXPECT_TRUE(PixelIs(canvas, 400, 480, {10, 10, 10}));
}

// How many pixels of the rectangle (x0, y0)-(x1, y1) are bright: letters drawn in white.
int BrightPixels(const Gui::SoftwareCanvas& canvas, int x0, int y0, int x1, int y1) {
    int bright = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb p = canvas.Pixel(x, y);
            bright += p.r > 150 && p.g > 150 && p.b > 150 ? 1 : 0;
        }
    }
    return bright;
}

TEST_F(FrameRendererTest, TextShowsOnlyTheCharactersTheTypewriterRevealed) {
    Picture("Background", 0, 0, 1080, 1920, Solid(0, 0, 0));
    // One line of 20 characters of 40 pixels: each 20 engine pixels (10 on the canvas) wide.
    Engine::Text& text = Placed("Line", 0, 1800, 1080, 120).AddComponent<Engine::Text>();
    text.SetFontSize(40.0f);
    text.SetText("MMMMMMMMMMMMMMMMMMMM");
    text.maxVisibleCharacters = 10;
    Draw();
    // The line's top is at canvas row 0; letters lie in the first 30 rows.
    EXPECT_GT(BrightPixels(canvas, 0, 0, 100, 30), 100);  // the first ten letters
    EXPECT_EQ(BrightPixels(canvas, 110, 0, 220, 30), 0);  // the hidden ten
}

TEST_F(FrameRendererTest, RichTextColoursEachCharacter) {
    Picture("Background", 0, 0, 1080, 1920, Solid(0, 0, 0));
    Engine::Text& text = Placed("Line", 0, 1800, 1080, 120).AddComponent<Engine::Text>();
    text.SetFontSize(40.0f);
    text.SetText("<color=#FF0000>MMMM</color>MMMM");
    Draw();
    int red = 0;
    int white = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            const Rgb p = canvas.Pixel(x, y);
            red += (x < 40 && p.r > 150 && p.g < 60) ? 1 : 0;
            white += (x >= 40 && p.r > 150 && p.g > 150) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 30);
    EXPECT_GT(white, 30);
}

}  // namespace
