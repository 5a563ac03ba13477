// Easing curves: values along each curve, clamping, repeated passes and the curves that leave 0..1.
#include "ui/Ease.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Leaves room for float rounding, since the table holds rounded decimals; tests that need an exact
// result use EXPECT_EQ instead.
constexpr float kTolerance = 1e-5f;
// Two points lie in each half, because the in-out curves change formula midway: easeInOut_x3 gives
// 4 * 0.25^3 = 0.0625 at 0.25, but 1 - 4 * 0.4^3 = 0.744 at 0.6. The order must match the values
// of each CurveCase.
constexpr std::array<float, 5> kPoints = {0.25f, 0.4f, 0.6f, 0.75f, 1.0f};

struct CurveCase {
    EaseType type;
    std::array<float, 5> values;  // at kPoints
};

// Expected values worked out from the curve formulas in double precision.
const CurveCase kCurves[] = {
    {EaseType::linear, {0.25f, 0.4f, 0.6f, 0.75f, 1.0f}},
    {EaseType::easeIn_x2, {0.0625f, 0.16f, 0.36f, 0.5625f, 1.0f}},
    {EaseType::easeOut_x2, {0.4375f, 0.64f, 0.84f, 0.9375f, 1.0f}},
    {EaseType::easeInOut_x2, {0.125f, 0.32f, 0.68f, 0.875f, 1.0f}},
    {EaseType::easeIn_x3, {0.015625f, 0.064f, 0.216f, 0.421875f, 1.0f}},
    {EaseType::easeOut_x3, {0.578125f, 0.784f, 0.936f, 0.984375f, 1.0f}},
    {EaseType::easeInOut_x3, {0.0625f, 0.256f, 0.744f, 0.9375f, 1.0f}},
    {EaseType::easeIn_x4, {0.00390625f, 0.0256f, 0.1296f, 0.316406f, 1.0f}},
    {EaseType::easeOut_x4, {0.683594f, 0.8704f, 0.9744f, 0.996094f, 1.0f}},
    {EaseType::easeInOut_x4, {0.03125f, 0.2048f, 0.7952f, 0.96875f, 1.0f}},
    {EaseType::easeIn_x5, {0.000976562f, 0.01024f, 0.07776f, 0.237305f, 1.0f}},
    {EaseType::easeOut_x5, {0.762695f, 0.92224f, 0.98976f, 0.999023f, 1.0f}},
    {EaseType::easeInOut_x5, {0.015625f, 0.16384f, 0.83616f, 0.984375f, 1.0f}},
    {EaseType::custom_easeInOverSize, {0.0984375f, 0.336f, 0.8316f, 1.18125f, 1.05f}},
    {EaseType::custom_easeInOverSize_x15, {0.403136f, 0.879254f, 1.39877f, 1.49383f, 1.00886f}},
    {EaseType::custom_easeInDown, {0.0667969f, 0.2304f, 0.5832f, 0.854297f, 0.9f}},
    {EaseType::custom_easeUpDown_c2, {0.111328f, 0.3648f, 0.8208f, 1.00195f, 0.0f}},
    {EaseType::custom_easeUpDownPeaks_c3, {0.5f, 0.72f, 0.32f, 0.125f, 0.0f}},
};

// Every defined type, and values outside the enumeration, which behave as linear.
const EaseType kAllTypes[] = {
    EaseType::linear,
    EaseType::easeIn_x2,
    EaseType::easeOut_x2,
    EaseType::easeInOut_x2,
    EaseType::easeIn_x3,
    EaseType::easeOut_x3,
    EaseType::easeInOut_x3,
    EaseType::easeIn_x4,
    EaseType::easeOut_x4,
    EaseType::easeInOut_x4,
    EaseType::easeIn_x5,
    EaseType::easeOut_x5,
    EaseType::easeInOut_x5,
    EaseType::custom_easeInOverSize,
    EaseType::custom_easeInOverSize_x15,
    EaseType::custom_easeInDown,
    EaseType::custom_easeUpDown_c2,
    EaseType::custom_easeUpDownPeaks_c3,
    static_cast<EaseType>(18),
    static_cast<EaseType>(-1),
};

TEST(EaseTest, EveryCurveHasItsValuesAlongTheWay) {
    for (const CurveCase& curve : kCurves) {
        for (size_t i = 0; i < kPoints.size(); ++i) {
            EXPECT_NEAR(Ease::Do(kPoints[i], curve.type, 1), curve.values[i], kTolerance)
                << "type " << static_cast<int>(curve.type) << " at " << kPoints[i];
        }
    }
}

TEST(EaseTest, InputIsClampedBeforeTheCurve) {
    for (EaseType type : kAllTypes) {
        EXPECT_EQ(Ease::Do(-3.0f, type, 1), 0.0f) << static_cast<int>(type);
        // Compared with the curve's own end rather than with 1, since some custom curves end
        // elsewhere: custom_easeInDown at 0.9, custom_easeUpDown_c2 at 0.
        EXPECT_EQ(Ease::Do(1.7f, type, 1), Ease::Do(1.0f, type, 1)) << static_cast<int>(type);
    }
    // Without clamping, 1 - (1 - 1.7)^2 would give 0.51.
    EXPECT_EQ(Ease::Do(1.7f, EaseType::easeOut_x2, 1), 1.0f);
}

TEST(EaseTest, TypesOutsideTheEnumerationAreLinear) {
    for (int value : {18, 100, -1}) {
        EXPECT_EQ(Ease::Do(0.3f, static_cast<EaseType>(value), 1), 0.3f) << value;
        // Four passes still give exactly 0.3, so the linear fallback must return its input without
        // any arithmetic that rounds.
        EXPECT_EQ(Ease::Do(0.3f, static_cast<EaseType>(value), 4), 0.3f) << value;
    }
}

TEST(EaseTest, NoPassReturnsTheClampedInput) {
    for (EaseType type : kAllTypes) {
        for (int mult : {0, -2}) {
            EXPECT_EQ(Ease::Do(0.3f, type, mult), 0.3f);
            // Shows that clamping happens even when no pass runs, and that the curve is then left
            // out: custom_easeUpDown_c2 would turn 1 into 0.
            EXPECT_EQ(Ease::Do(1.7f, type, mult), 1.0f);
            EXPECT_EQ(Ease::Do(-0.5f, type, mult), 0.0f);
        }
    }
}

TEST(EaseTest, RepeatedPassesFeedEachResultIntoTheNext) {
    for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) {
        const float once = Ease::Do(t, EaseType::easeInOut_x3, 1);
        EXPECT_FLOAT_EQ(Ease::Do(t, EaseType::easeInOut_x3, 2),
                        Ease::Do(once, EaseType::easeInOut_x3, 1));
    }
    // The first pass gives 4 * 0.3^3 = 0.108, the second 4 * 0.108^3 = 0.00503885. A fixed number
    // is needed here, as the comparison above would also hold if both sides were wrong in the same
    // way.
    EXPECT_NEAR(Ease::Do(0.3f, EaseType::easeInOut_x3, 2), 0.00503885f, kTolerance);
    EXPECT_EQ(Ease::Do(0.6f, EaseType::linear, 5), 0.6f);
    EXPECT_EQ(Ease::Do(0.5f, EaseType::easeIn_x2), 0.25f);  // one pass unless told otherwise
}

TEST(EaseTest, OnlyTheFirstPassSeesAClampedValue) {
    // 0.8 overshoots to 1.2544; the second pass takes that value as it is.
    EXPECT_NEAR(Ease::Do(0.8f, EaseType::custom_easeInOverSize, 1), 1.2544f, kTolerance);
    // Clamping between passes would feed 1 into the second one and give 1.05. The curve falls
    // steeply beyond 1, which magnifies the first pass's rounding, hence the wider tolerance.
    EXPECT_NEAR(Ease::Do(0.8f, EaseType::custom_easeInOverSize, 2), -1.44247f, 1e-4f);
}

// Scans the curve in steps of 0.001 and keeps the first highest value. The peak starts at 0, so a
// curve that never rises above 0 leaves peakAt at 0 and fails.
TEST(EaseTest, UpDownCurveReturnsToZeroAndPeaksNearThreeQuarters) {
    float peak = 0.0f;
    float peakAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float a = static_cast<float>(i) / 1000.0f;
        const float value = Ease::Do(a, EaseType::custom_easeUpDown_c2, 1);
        if (value > peak) {
            peak = value;
            peakAt = a;
        }
    }
    EXPECT_EQ(Ease::Do(0.0f, EaseType::custom_easeUpDown_c2, 1), 0.0f);
    EXPECT_EQ(Ease::Do(1.0f, EaseType::custom_easeUpDown_c2, 1), 0.0f);
    // Two scan steps of slack, because the curve is almost flat at its top and rounding may favour
    // a neighbouring step.
    EXPECT_NEAR(peakAt, 0.75f, 0.002f);
    EXPECT_NEAR(peak, 1.00195f, kTolerance);
}

// The expected values fit 8t^2 up to 0.3 and 2(1 - t)^2 after it, which meet the join at 0.72 and
// 0.98. The point 0.3 itself belongs to the rising part.
TEST(EaseTest, PeaksCurveJumpsAtPointThree) {
    const EaseType peaks = EaseType::custom_easeUpDownPeaks_c3;
    EXPECT_EQ(Ease::Do(0.0f, peaks, 1), 0.0f);
    EXPECT_NEAR(Ease::Do(0.3f, peaks, 1), 0.72f, kTolerance);
    // The falling part has already dropped to about 0.9797 here, so the tolerance is wider than
    // the usual one.
    EXPECT_NEAR(Ease::Do(0.3001f, peaks, 1), 0.98f, 1e-3f);
    EXPECT_EQ(Ease::Do(1.0f, peaks, 1), 0.0f);
}

}  // namespace
