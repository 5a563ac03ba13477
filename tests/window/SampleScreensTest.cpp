// Screens of the sample drawn as pictures: the real game run headless takes screenshots, and the
// pixels that matter are read back; the heroine's layers drawn from the sample's own art.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "support/TestTempFolder.h"
#include "window/SoftwareCanvas.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A PNG read whole; empty when it cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    static Picture Read(const fs::path& file) {
        Picture p;
        int channels = 0;
        stbi_uc* pixels = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
        if (pixels != nullptr) {
            p.rgba.assign(pixels, pixels + static_cast<size_t>(p.width) * p.height * 4);
            stbi_image_free(pixels);
        }
        return p;
    }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Rgb{rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Engine::SpritePtr AsSprite() const {
        auto sprite = std::make_shared<Engine::Sprite>();
        sprite->width = width;
        sprite->height = height;
        sprite->rgba = rgba;
        return sprite;
    }
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << got.r << "," << got.g << "," << got.b << " is not "
                                         << want.r << "," << want.g << "," << want.b;
}

int RunShell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class SampleScreensTest : public ::testing::Test {
protected:
    // Draws the placeholder art of `lines` (art list lines) into the temporary folder.
    void DrawArt(const std::string& lines) {
        std::ofstream(dir / "art.txt") << lines;
        ASSERT_EQ(RunShell(std::string(ENCORE_ARTGEN_BINARY) + " " + (dir / "art.txt").string() +
                           " " + (dir / "art").string() + " > /dev/null"),
                  0);
    }

    TestTempFolder temp{"encore-window"};
    fs::path dir = temp.path();
};

// The opening to Rafe's three answers, where a screenshot is taken, then the not-enough-gems
// warning over it.
std::string ToTheAnswersAndTheWarning() {
    std::ifstream file(std::string(ENCORE_TEST_FIXTURES) + "/frontend/to_rafes_answers.txt");
    std::stringstream script;
    script << file.rdbuf() << "screenshot answers\nanswer 3\nexpect Not enough gems\n"
           << "screenshot warning\n";
    return script.str();
}

TEST_F(SampleScreensTest, TheEpisodePlayerIsDrawnWithItsBackgroundAnswersAndWindows) {
    std::ofstream(dir / "script.txt") << ToTheAnswersAndTheWarning();
    ASSERT_EQ(RunShell(std::string(ENCORE_GAME_BINARY) + " --headless --script " +
                       (dir / "script.txt").string() + " --data-dir " + (dir / "data").string() +
                       " --screenshot-dir " + (dir / "shots").string() + " > " +
                       (dir / "transcript.txt").string() + " 2>&1"),
              0);
    DrawArt("background Villa_Pool.png\n");
    const Picture answers = Picture::Read(dir / "shots" / "answers.png");
    const Picture warning = Picture::Read(dir / "shots" / "warning.png");
    const Picture background = Picture::Read(dir / "art" / "Villa_Pool.png");
    ASSERT_EQ(answers.width, 540);
    ASSERT_EQ(answers.height, 960);
    ASSERT_EQ(background.width, 540);

    // The background fills the screen: its own pixels at the left edge, sky and ground.
    EXPECT_TRUE(Near(answers.At(3, 100), background.At(3, 100), 3));
    EXPECT_TRUE(Near(answers.At(3, 950), background.At(3, 950), 3));

    // The first answer's button covers its rectangle (960 x 96, centred 420 pixels below the
    // screen's middle): a dark violet over the scene, and the scene again just left of it.
    const Rgb button = answers.At(40, 690);
    EXPECT_LT(button.r + button.g + button.b, 3 * 90);
    EXPECT_GT(button.b, button.g);
    EXPECT_FALSE(Near(button, background.At(40, 690), 10));
    EXPECT_TRUE(Near(answers.At(10, 690), background.At(10, 690), 3));

    // The warning's box lies over everything, the answers under it included.
    EXPECT_TRUE(Near(warning.At(270, 420), Rgb{26, 20, 36}, 8));
    const Rgb dimmedCorner = warning.At(3, 100);
    const Rgb corner = background.At(3, 100);
    EXPECT_LT(dimmedCorner.r + dimmedCorner.g + dimmedCorner.b,
              (corner.r + corner.g + corner.b) * 2 / 3);
}

TEST_F(SampleScreensTest, TheHeroinesLayersComposeWithHerHairTinted) {
    DrawArt(
        "figure European.png\n"
        "dress Casual.png\n"
        "hair hair_0.png\n");
    Engine::Engine engine;
    const Engine::Color tint{0.9f, 0.3f, 0.1f, 1.0f};
    // Body, dress and hair over one rectangle, as the screens place them.
    for (const char* layer : {"European", "Casual", "hair_0"}) {
        Engine::GameObject& object = engine.CreateObject(layer);
        object.transform.localPosition = Engine::Vector3{540.0f, 900.0f, 0.0f};
        object.AddComponent<Engine::RectTransform>().size = Engine::Vector2{1080.0f, 1800.0f};
        auto& image = object.AddComponent<Engine::Image>();
        image.sprite = Picture::Read(dir / "art" / (std::string(layer) + ".png")).AsSprite();
        ASSERT_GT(image.sprite->width, 0) << layer;
        if (std::string(layer) == "hair_0") {
            image.color = tint;
        }
    }
    Gui::SoftwareCanvas canvas;
    canvas.Draw(engine);
    // The figure's rectangle spans canvas rows 60 to 960, 5.625 pixels per unit of its art.
    const auto at = [&canvas](float unitX, float unitY) {
        const auto p =
            canvas.Pixel(static_cast<int>(unitX * 5.625f), 60 + static_cast<int>(unitY * 5.625f));
        return Rgb{p.r, p.g, p.b};
    };
    const Picture dress = Picture::Read(dir / "art" / "Casual.png");
    const Picture body = Picture::Read(dir / "art" / "European.png");
    // The hair's light grey carries the tint.
    EXPECT_TRUE(Near(at(48, 6),
                     Rgb{static_cast<int>(225 * 0.9f), static_cast<int>(225 * 0.3f),
                         static_cast<int>(225 * 0.1f)},
                     4));
    // The dress covers the body at the waist; the legs below show the skin.
    EXPECT_TRUE(Near(at(48, 80), dress.At(48 * 3, 80 * 3), 3));
    EXPECT_TRUE(Near(at(37, 140), body.At(37 * 3, 140 * 3), 3));
    EXPECT_FALSE(Near(dress.At(48 * 3, 80 * 3), body.At(48 * 3, 80 * 3), 10));
}

}  // namespace
