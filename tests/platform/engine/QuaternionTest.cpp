// Quaternion rotations: Euler angles in and out, and normalised interpolation along the shorter
// arc.
#include <gtest/gtest.h>

#include "platform/engine/Quaternion.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// Rotations are compared by the angle between them instead of number by number, because different
// Euler triples can describe the same rotation and float arithmetic leaves small errors.
constexpr float kTolerance = 0.01f;  // degrees

struct EulerCase {
    Vector3 euler;
};

class EulerRoundTripTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTripTest, ReadsBackTheSameRotation) {
    const Quaternion q = Quaternion::FromEuler(GetParam().euler);
    // ToEuler may return another triple than the one given, so it is converted back and the two
    // rotations are compared.
    const Quaternion back = Quaternion::FromEuler(q.ToEuler());
    EXPECT_LT(Quaternion::Angle(q, back), kTolerance);
}

// With a pitch of 90 the y and z turns share one axis, so that triple is not unique.
INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTripTest,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{30, 0, 0}},
                                           EulerCase{{0, 45, 0}}, EulerCase{{0, 0, 300}},
                                           EulerCase{{20, 40, 60}}, EulerCase{{-35, 170, 10}},
                                           EulerCase{{90, 30, 0}}));

TEST(QuaternionTest, ToEulerGivesSingleAxisAnglesAsTheyWereGiven) {
    const Vector3 pitch = Quaternion::FromEuler({30, 0, 0}).ToEuler();
    // The check on x rules out equal rotations written differently, such as (180, 20, 180) for a
    // yaw of 200.
    const Vector3 yaw = Quaternion::FromEuler({0, 200, 0}).ToEuler();
    EXPECT_NEAR(pitch.x, 30.0f, kTolerance);
    EXPECT_NEAR(yaw.y, 200.0f, kTolerance);
    EXPECT_NEAR(yaw.x, 0.0f, kTolerance);
}

TEST(QuaternionTest, AppliesZThenXThenY) {
    // Rolling about z by 90 then pitching about x by 90 is not the same as the other order.
    const Quaternion zxy = Quaternion::FromEuler({90, 0, 90});
    // In a product the right-hand factor applies first, here z and then x.
    const Quaternion expected =
        Quaternion::FromEuler({90, 0, 0}) * Quaternion::FromEuler({0, 0, 90});
    const Quaternion other = Quaternion::FromEuler({0, 0, 90}) * Quaternion::FromEuler({90, 0, 0});
    EXPECT_LT(Quaternion::Angle(zxy, expected), kTolerance);
    EXPECT_GT(Quaternion::Angle(zxy, other), 1.0f);
}

TEST(QuaternionTest, NlerpRunsFromStartToEndAlongTheShorterArc) {
    const Quaternion a = Quaternion::FromEuler({0, 350, 0});
    const Quaternion b = Quaternion::FromEuler({0, 10, 0});

    EXPECT_LT(Quaternion::Angle(Quaternion::Nlerp(a, b, 0.0f), a), kTolerance);
    EXPECT_LT(Quaternion::Angle(Quaternion::Nlerp(a, b, 1.0f), b), kTolerance);
    // Halfway between 350 and 10 is 0, not 180; past the ends it stays at the ends.
    EXPECT_LT(Quaternion::Angle(Quaternion::Nlerp(a, b, 0.5f), Quaternion::Identity()), kTolerance);
    // A factor of 1.5 acts as 1.
    EXPECT_LT(Quaternion::Angle(Quaternion::Nlerp(a, b, 1.5f), b), kTolerance);
    const Quaternion blended = Quaternion::Nlerp(a, b, 0.3f);
    // The dot product with itself is the squared length. Plain linear mixing of two different unit
    // quaternions would come out shorter than 1.
    EXPECT_NEAR(blended.Dot(blended), 1.0f, 1e-5f);
}

}  // namespace
