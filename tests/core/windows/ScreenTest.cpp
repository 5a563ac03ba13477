// Screen-dependent services: the aspect-ratio classes (which depend on how the device writes
// decimals) and the particle overlay fitted to each scene's main camera.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/base/ResolutionManager.h"
#include "core/base/UtilsManager.h"
#include "core/windows/RenderParticlesEffect.h"

namespace {

// One screen to classify: its size, the decimal separator set before the query and the class
// expected for the two together.
struct RatioCase {
    const char* name;
    float width;
    float height;
    char separator;
    ResolutionRatio expected;
};

class ResolutionTest : public CoreFixture, public ::testing::WithParamInterface<RatioCase> {};

class OverlayTest : public CoreFixture {
protected:
    OverlayTest() {
        engine->scenes().Register(2, "WithCamera", [this](Engine::Scene&) {
            // Using the effect's own constant keeps this scene in step with the tag the effect
            // defines.
            engine->CreateObject("Main Camera").tag = RenderParticlesEffect::kMainCameraTag;
        });
        engine->scenes().Register(3, "NoCamera",
                                  [this](Engine::Scene&) { engine->CreateObject("Something"); });
    }
    // One frame of 16 ms follows each load, so the checks see the scene after an update.
    void Load(int scene) {
        engine->scenes().LoadScene(scene);
        engine->Step(0.016f);
    }
};

}  // namespace

// Both phone cases have the ratio 1080 / 1920 = 0.5625 and differ only in the separator. With a
// comma the class is NineToSixteen, with a point WTFResolution.
TEST_P(ResolutionTest, ClassifiesTheScreenAsTheDeviceFormatsItsRatio) {
    const RatioCase& test = GetParam();
    Platform::Locale::SetDecimalSeparator(test.separator);
    engine->screenSize = {test.width, test.height};
    EXPECT_EQ(GameCore::utils().resolutionManager().GetResolutionRatio(), test.expected);
}

// WTFResolution is the result for whatever matches no class: 1920 / 1080 is about 1.78, and a
// height of 0 has to end there too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionTest,
    ::testing::Values(
        RatioCase{"PhoneWithCommas", 1080, 1920, ',', ResolutionRatio::NineToSixteen},
        RatioCase{"PhoneWithPoints", 1080, 1920, '.', ResolutionRatio::WTFResolution},
        RatioCase{"TwoToThreeWithCommas", 1280, 1920, ',', ResolutionRatio::TwoToThree},
        RatioCase{"TwoToThreeWithPoints", 1280, 1920, '.', ResolutionRatio::WTFResolution},
        RatioCase{"ThreeToFourIsNeverReturned", 1536, 2048, ',', ResolutionRatio::WTFResolution},
        RatioCase{"Landscape", 1920, 1080, ',', ResolutionRatio::WTFResolution},
        RatioCase{"NoHeight", 1080, 0, ',', ResolutionRatio::WTFResolution}),
    [](const auto& info) { return std::string(info.param.name); });

using EnumUtilsTest = CoreFixture;

// The alias above gives this suite its own name without a new fixture. A value added to the enum
// or moved in it must be changed here as well.
TEST_F(EnumUtilsTest, ListsEveryValueInDeclarationOrder) {
    EXPECT_EQ(GameCore::utils().enums().GetValues<ResolutionRatio>(),
              (std::vector<ResolutionRatio>{
                  ResolutionRatio::TwoToThree, ResolutionRatio::ThreeToFour,
                  ResolutionRatio::NineToSixteen, ResolutionRatio::WTFResolution}));
}

TEST_F(OverlayTest, OverlayFollowsTheMainCameraOfEachLoadedScene) {
    // Odd sizes expose the rounding. Half the height stays 960.5 as the orthographic size, while
    // the position drops the fraction: 1081 / 2 gives 540 and 1921 / 2 gives 960.
    engine->screenSize = {1081, 1921};
    RenderParticlesEffect& particles = GameCore::utils().particles();
    // This scene must load first, while no texture exists yet, or the null check would not show
    // that nothing was fitted.
    Load(3);
    EXPECT_EQ(particles.overlayCamera.targetTexture, nullptr) << "no main camera, nothing fitted";

    Load(2);
    ASSERT_NE(particles.overlayCamera.targetTexture, nullptr);
    EXPECT_EQ(particles.overlayCamera.orthographicSize, 960.5f);
    EXPECT_EQ(particles.overlayCamera.position, (Engine::Vector3{540, 960, -15}));
    EXPECT_EQ(particles.overlayCamera.targetTexture->width, 1081);
    EXPECT_EQ(particles.overlayCamera.targetTexture->depthBits, 32);
    EXPECT_EQ(particles.overlayImage.texture, particles.overlayCamera.targetTexture);
    EXPECT_EQ(particles.overlayImage.color, Engine::Color::White());

    auto firstTexture = particles.overlayCamera.targetTexture;
    particles.SetEnabled(false);
    // This scene has a main camera, so an effect that was still listening would fit the overlay
    // again.
    Load(2);
    EXPECT_EQ(particles.overlayCamera.targetTexture, firstTexture) << "disabled: not listening";
}
