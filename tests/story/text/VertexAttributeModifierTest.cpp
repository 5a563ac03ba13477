// The eight letter animations over a laid-out text widget: what each step does to the vertices
// and colours, and when the steps come. Letters are 18 wide and 36 high (font size 36).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Text.h"
#include "story/text/VertexAttributeModifier.h"

namespace {

using Engine::Vector3;
using Mode = VertexAttributeModifier::AnimationMode;
using Character = Engine::Text::CharacterInfo;

constexpr float kPi = 3.14159265f;

float Degrees(float radians) {
    return radians * 180.0f / kPi;
}

float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 Mid(const Vector3& a, const Vector3& b) {
    return (a + b) * 0.5f;
}

// The turn of the letter's base line, in degrees.
float BaseAngle(const Character& c) {
    const Vector3 base = c.vertices[3] - c.vertices[0];
    return Degrees(std::atan2(base.y, base.x));
}

float BaseScale(const Character& c) {
    return Length(c.vertices[3] - c.vertices[0]) /
           Length(c.layoutVertices[3] - c.layoutVertices[0]);
}

bool AsLaidOut(const Character& c) {
    return c.vertices == c.layoutVertices;
}

Vector3 RotatedAbout(const Vector3& v, const Vector3& pivot, float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float x = v.x - pivot.x;
    const float y = v.y - pivot.y;
    return {pivot.x + x * std::cos(r) - y * std::sin(r),
            pivot.y + x * std::sin(r) + y * std::cos(r), v.z};
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class VertexAttributeModifierTest : public ::testing::Test {
protected:
    VertexAttributeModifierTest() {
        object.SetActive(false);
        text = &object.AddComponent<Engine::Text>();
        modifier = &object.AddComponent<VertexAttributeModifier>();
    }

    // Activates the object, which plays `mode` on `line`.
    void Play(Mode mode, const std::string& line) {
        text->SetText(line);
        modifier->MeshAnimationMode = mode;
        object.SetActive(true);
    }

    const Character& At(int index) const { return text->characters()[index]; }
    // Frames of 10 ms divide every step period, so a step lands on the frame it is due.
    void Run(double seconds) { engine.RunFor(seconds, 0.01f); }

    Engine::Engine engine;
    Engine::GameObject& object = engine.CreateObject("Title");
    Engine::Text* text = nullptr;
    VertexAttributeModifier* modifier = nullptr;
};

TEST_F(VertexAttributeModifierTest, ColorPaintsTheNextShownLetterEveryStepSkippingBlanks) {
    Play(Mode::Color, "ab c");
    auto painted = [&](int i) { return At(i).colors[0] != Engine::Color::White(); };
    ASSERT_TRUE(painted(0));
    EXPECT_FALSE(painted(1));
    for (const Engine::Color& color : At(0).colors) {
        EXPECT_EQ(color, At(0).colors[0]);  // the whole letter
        EXPECT_LE(color.r, 254.0f / 255.0f);
        EXPECT_LE(color.g, 254.0f / 255.0f);
        EXPECT_LE(color.b, 254.0f / 255.0f);
        EXPECT_EQ(color.a, 1.0f);
    }
    Run(0.05);
    EXPECT_TRUE(painted(1));
    Run(0.05);
    EXPECT_FALSE(painted(2));  // the blank
    EXPECT_TRUE(painted(3));
    text->ResetGeometry();
    Run(0.05);
    EXPECT_TRUE(painted(0));  // back to the first
    EXPECT_FALSE(painted(1));
}

TEST_F(VertexAttributeModifierTest, ColorWaitsLongerWhileThereIsNothingToPaint) {
    Play(Mode::Color, "");
    Run(0.1);
    text->SetText("ab");
    Run(0.14);
    EXPECT_EQ(At(0).colors[0], Engine::Color::White());
    Run(0.01);  // 0.25 s
    EXPECT_NE(At(0).colors[0], Engine::Color::White());
}

TEST_F(VertexAttributeModifierTest, WaveRaisesShownLettersAlongTheCurveAndTravels) {
    modifier->CurveScale = 3.0f;
    text->maxVisibleCharacters = 3;
    Play(Mode::Wave, "abcd");
    // Step 0: letter i sits at the curve's value at i / 4.
    const float step0[] = {0.0f, 6.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) {
            ExpectNear(At(i).vertices[k], At(i).layoutVertices[k] + Vector3{0, step0[i], 0});
        }
    }
    EXPECT_TRUE(AsLaidOut(At(3)));  // not shown yet
    Run(0.025);
    for (int i = 0; i < 3; ++i) {
        const float lift = modifier->VertexCurve.Evaluate(i / 4.0f + 1.0f / 50.0f) * 3.0f;
        ExpectNear(At(i).vertices[1], At(i).layoutVertices[1] + Vector3{0, lift, 0});
    }
    EXPECT_GT(At(0).vertices[0].y, At(0).layoutVertices[0].y);
}

TEST_F(VertexAttributeModifierTest, WaveLeavesLettersPastTheRecordLimitAndEndsAfterItsSteps) {
    modifier->CurveScale = 3.0f;
    Play(Mode::Wave, std::string(1100, 'a'));
    EXPECT_FALSE(AsLaidOut(At(1000)));
    EXPECT_TRUE(AsLaidOut(At(VertexAttributeModifier::kAnimatedCharacters)));
    EXPECT_TRUE(AsLaidOut(At(1099)));
    engine.RunFor(249.9, 0.025f);
    EXPECT_TRUE(modifier->isPlaying());
    engine.RunFor(0.2, 0.025f);  // 10000 steps of 0.025 s
    EXPECT_FALSE(modifier->isPlaying());
}

TEST_F(VertexAttributeModifierTest, JitterMovesAndTurnsEachLetterWithinItsRangesEveryPeriod) {
    modifier->CurveScale = 2.0f;
    modifier->AngleMultiplier = 3.0f;
    modifier->SpeedMultiplier = 2.0f;  // a step every 0.2 s
    Play(Mode::Jitter, "ab");
    auto check = [&](int i) {
        const Character& c = At(i);
        // A rigid move: the letter keeps its size.
        EXPECT_NEAR(Length(c.vertices[3] - c.vertices[0]), 18.0f, 1e-3f);
        EXPECT_NEAR(Length(c.vertices[1] - c.vertices[0]), 36.0f, 1e-3f);
        EXPECT_LE(std::fabs(BaseAngle(c)), 15.0f + 1e-3f);
        // The turn is about the middle of the base line, so that point moves by the offset only.
        const Vector3 moved =
            Mid(c.vertices[0], c.vertices[3]) - Mid(c.layoutVertices[0], c.layoutVertices[3]);
        EXPECT_LE(std::fabs(moved.x), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(moved.y), 0.5f + 1e-4f);
    };
    check(0);
    check(1);
    EXPECT_FALSE(AsLaidOut(At(0)));
    const auto first = At(0).vertices;
    Run(0.19);
    EXPECT_EQ(At(0).vertices, first);
    Run(0.01);
    EXPECT_NE(At(0).vertices, first);
    check(0);
    check(1);
}

TEST_F(VertexAttributeModifierTest, DanglingSwingsEachLetterAboutTheMiddleOfItsTop) {
    modifier->DanglingRange = {10.0f, 10.0f};
    modifier->DanglingSpeed = {1.0f, 1.0f};
    Play(Mode::Dangling, "ab");
    struct Swing {
        int step;
        float angle;  // 10 x smooth step from -1 to 1 of the ping-pong of step / 25
    };
    const Swing swings[] = {{0, -10.0f}, {5, -7.92f}, {25, 10.0f}, {40, -2.96f}, {50, -10.0f}};
    int step = 0;
    for (const Swing& s : swings) {
        SCOPED_TRACE(s.step);
        engine.RunFor((s.step - step) * 0.05, 0.01f);
        step = s.step;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(BaseAngle(At(i)), s.angle, 1e-2f);
            ExpectNear(Mid(At(i).vertices[1], At(i).vertices[2]),
                       Mid(At(i).layoutVertices[1], At(i).layoutVertices[2]));
        }
    }
}

TEST_F(VertexAttributeModifierTest, RevealTurnsLettersEdgeOnOneAfterAnotherThenBack) {
    Play(Mode::Reveal, "a b");
    // The drawn width of a letter turned by `degrees` about its vertical middle.
    auto width = [](float degrees) { return 18.0f * std::cos(degrees * kPi / 180.0f); };
    auto drawnWidth = [&](int i) { return At(i).vertices[3].x - At(i).vertices[0].x; };
    EXPECT_NEAR(drawnWidth(0), width(15), 1e-3f);
    EXPECT_NEAR(Mid(At(0).vertices[0], At(0).vertices[3]).x, 9.0f, 1e-4f);
    engine.RunFrames(5);
    EXPECT_NEAR(drawnWidth(0), 0.0f, 1e-3f);
    EXPECT_TRUE(AsLaidOut(At(2)));
    engine.RunFrames(1);  // the blank takes no frame
    EXPECT_NEAR(drawnWidth(2), width(15), 1e-3f);
    engine.RunFrames(5);
    EXPECT_NEAR(drawnWidth(2), 0.0f, 1e-3f);
    // A frame to end the pass, 0.1 s between passes, then the first letter turns back.
    engine.RunFrames(6);
    EXPECT_NEAR(drawnWidth(0), 0.0f, 1e-3f);
    engine.RunFrames(1);
    EXPECT_NEAR(drawnWidth(0), width(75), 1e-3f);
    engine.RunFrames(5);
    EXPECT_NEAR(drawnWidth(0), 18.0f, 1e-3f);
}

// Checks that every shown letter of each line is turned by one angle per line about the line's
// middle, within `maxAngle`, and returns the angles per line.
std::vector<float> LineAngles(const Engine::Text& text, float maxAngle) {
    std::vector<float> angles;
    for (int i = 0; i < text.characterCount(); ++i) {
        const Character& c = text.characters()[i];
        if (!c.isVisible) {
            continue;
        }
        if (static_cast<int>(angles.size()) <= c.line) {
            angles.push_back(BaseAngle(c));
        }
        EXPECT_NEAR(BaseAngle(c), angles[c.line], 1e-3f) << "letter " << i;
        EXPECT_LE(std::fabs(angles[c.line]), maxAngle + 1e-3f);
    }
    return angles;
}

// The middle of the laid-out box of a line's letters.
Vector3 LineMiddle(const Engine::Text& text, int line) {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Character& c : text.characters()) {
        if (c.line != line || !c.isVisible) {
            continue;
        }
        for (const Vector3& v : c.layoutVertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    }
    return {(minX + maxX) / 2, (minY + maxY) / 2, 0};
}

TEST_F(VertexAttributeModifierTest, ShakeATurnsEachLineAndScalesEachLetterAboutTheLineMiddle) {
    modifier->RotationMultiplier = 40.0f;  // up to 10 degrees
    modifier->ScaleMultiplier = 5.0f;      // 0.99 .. 1.01
    Play(Mode::ShakeA, "ab\ncd");
    const std::vector<float> angles = LineAngles(*text, 10.0f);
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_NE(angles[0], angles[1]);
    for (const int i : {0, 1, 3, 4}) {
        SCOPED_TRACE(i);
        const Character& c = At(i);
        const float scale = BaseScale(c);
        EXPECT_GE(scale, 0.99f - 1e-4f);
        EXPECT_LE(scale, 1.01f + 1e-4f);
        const Vector3 middle = LineMiddle(*text, c.line);
        for (int k = 0; k < 4; ++k) {
            ExpectNear(c.vertices[k], RotatedAbout(middle + (c.layoutVertices[k] - middle) * scale,
                                                   middle, angles[c.line]));
        }
    }
    const auto first = At(0).vertices;
    Run(0.09);
    EXPECT_EQ(At(0).vertices, first);
    Run(0.01);
    EXPECT_NE(At(0).vertices, first);
}

TEST_F(VertexAttributeModifierTest, ShakeBScalesLettersAboutTheirOwnMiddleAndTurnsEachLine) {
    modifier->RotationMultiplier = 10.0f;
    modifier->ScaleMultiplier = 0.5f;
    Play(Mode::ShakeB, "ab\ncd");
    const std::vector<float> angles = LineAngles(*text, 10.0f);
    ASSERT_EQ(angles.size(), 2u);
    for (const int i : {0, 1, 3, 4}) {
        SCOPED_TRACE(i);
        const Character& c = At(i);
        EXPECT_GE(BaseScale(c), 0.5f - 1e-4f);
        EXPECT_LE(BaseScale(c), 1.5f + 1e-4f);
        // Scaling about its own middle keeps that point; the line's turn then carries it round.
        ExpectNear(Mid(c.vertices[0], c.vertices[2]),
                   RotatedAbout(Mid(c.layoutVertices[0], c.layoutVertices[2]),
                                LineMiddle(*text, c.line), angles[c.line]));
    }
    const auto first = At(0).vertices;
    Run(0.09);
    EXPECT_EQ(At(0).vertices, first);
    Run(0.01);
    EXPECT_NE(At(0).vertices, first);
}

TEST_F(VertexAttributeModifierTest, WarpBendsTheTextAlongTheCurveAndTiltsLettersToItsSlope) {
    modifier->CurveScale = 10.0f;
    Play(Mode::Warp, "abcd");
    // Four letters span 72 units; their base middles sit at 1/8, 3/8, 5/8 and 7/8 of the width,
    // where the curve is 1 and its slope +-12 per width, so each tilts by atan(12 x 10 / 72).
    const float tilt = Degrees(std::atan(120.0f / 72.0f));
    const float tilts[] = {tilt, -tilt, tilt, -tilt};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(BaseAngle(At(i)), tilts[i], 1e-2f);
        ExpectNear(Mid(At(i).vertices[0], At(i).vertices[3]),
                   Mid(At(i).layoutVertices[0], At(i).layoutVertices[3]) + Vector3{0, 10, 0});
    }
    // The curve is read again every step.
    modifier->CurveScale = 0.0f;
    Run(0.025);
    EXPECT_TRUE(AsLaidOut(At(0)));
}

TEST_F(VertexAttributeModifierTest, PlayingAnotherModeOrStoppingStartsFromTheLayout) {
    modifier->PlayOnEnable = false;
    Play(Mode::Jitter, "ab");
    EXPECT_FALSE(modifier->isPlaying());
    EXPECT_TRUE(AsLaidOut(At(0)));

    modifier->PlayAnimation(Mode::Jitter);
    Run(0.3);
    modifier->PlayAnimation(Mode::Wave);  // wave moves letters up and down only
    Run(0.5);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(At(0).vertices[k].x, At(0).layoutVertices[k].x);
    }
    modifier->Stop();
    EXPECT_FALSE(modifier->isPlaying());
    EXPECT_TRUE(AsLaidOut(At(0)));
    Run(0.5);
    EXPECT_TRUE(AsLaidOut(At(0)));
}

}  // namespace
