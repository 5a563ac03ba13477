// Tween: values along the way, forward and reverse, easing, finish callbacks.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Tween.h"

namespace {

float Square(float t) {
    return t * t;
}

class TweenTest : public ::testing::Test {
protected:
    // The body runs after all member initialisers, so `tween`, `value` and `finished` are ready
    // although they are declared further down. The range covers 20 in 2 s, or 10 a second, which
    // the expected values below build on.
    TweenTest() {
        tween.duration = 2.0f;
        tween.SetFloat(10.0f, 30.0f, [this](float v) { value = v; });
        tween.AddOnFinished([this] { ++finished; });
    }

    Engine::Engine engine;
    Engine::Tween& tween = engine.CreateObject("Panel").AddComponent<Engine::Tween>();
    // Lies outside 10 to 30, so a setter that never ran shows up.
    float value = -1.0f;
    int finished = 0;
};

TEST_F(TweenTest, PlaysForwardThroughTheValuesAndFinishesOnceAtTheEnd) {
    // Applies the start value at once; no frame has run when it is checked.
    tween.ResetToBeginning();
    EXPECT_FLOAT_EQ(value, 10.0f);
    tween.PlayForward();
    engine.RunFor(0.5, 0.1f);
    EXPECT_NEAR(value, 15.0f, 1e-4);
    // 1.5 s of 2 s in total: 10 + 20 * 0.75 = 25.
    engine.RunFor(1.0, 0.1f);
    EXPECT_NEAR(value, 25.0f, 1e-4);
    EXPECT_EQ(finished, 0);
    // The last step goes past the end, yet the value must stop at exactly 30.
    engine.RunFor(0.6, 0.1f);  // crosses 2 s
    EXPECT_FLOAT_EQ(value, 30.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween.isPlaying());
    engine.RunFor(1.0, 0.1f);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, PlaysInReverseFromTheEndAndShapesProgressWithItsCurve) {
    tween.ease = &Square;
    tween.ResetToEnd();
    tween.PlayReverse();
    // Easing is applied to the position on the way, not to the time played: 10 + 20 * 0.25 = 15,
    // in reverse as well.
    engine.RunFor(1.0, 0.1f);  // progress 0.5, eased 0.25
    EXPECT_NEAR(value, 15.0f, 1e-4);
    engine.RunFor(1.05, 0.1f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, KeepsItsCallbacksForTheNextPlayUnlessToldToClearThem) {
    tween.duration = 0.1f;
    tween.PlayForward();
    engine.RunFrames(10);
    tween.PlayReverse();
    engine.RunFrames(10);
    EXPECT_EQ(finished, 2);

    // The third finish still runs the callback and then drops it, so the fourth play ends silently
    // and the count stays at 3.
    tween.clearCallbacksWhenFinished = true;
    tween.PlayForward();
    engine.RunFrames(10);
    tween.PlayReverse();
    engine.RunFrames(10);
    EXPECT_EQ(finished, 3);
}

TEST_F(TweenTest, ACallbackAddedWhileFinishingRunsAtTheNextFinish) {
    tween.duration = 0.1f;
    int later = 0;
    // The inner callback is added while the first finish is under way. Clearing must drop the
    // callbacks that belonged to that finish but keep this one, and must not run it early; so
    // `later` becomes 1 at the second finish while `finished` stays 1.
    tween.AddOnFinished([&] { tween.AddOnFinished([&] { ++later; }); });
    tween.clearCallbacksWhenFinished = true;
    tween.PlayForward();
    engine.RunFrames(10);
    EXPECT_EQ(later, 0);
    tween.PlayReverse();
    engine.RunFrames(10);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ATweenPlacedDisabledStillPlaysWhenAsked) {
    // Asking it to play has to be enough, without enabling it again: 1 s of 2 s gives 20.
    tween.SetEnabled(false);
    tween.PlayForward();
    engine.RunFor(1.0, 0.1f);
    EXPECT_NEAR(value, 20.0f, 1e-4);
}

TEST_F(TweenTest, PingPongTurnsAtEachEndAndNeverFinishes) {
    tween.style = Engine::Tween::Style::PingPong;
    tween.PlayForward();
    // Reaches 30 at 2 s, then falls by 10 a second for 0.5 s to 25.
    engine.RunFor(2.5, 0.1f);  // to the end and 0.5 s back
    EXPECT_NEAR(value, 25.0f, 1e-3);
    EXPECT_FALSE(tween.playingForward());
    EXPECT_EQ(finished, 0);
}

TEST_F(TweenTest, ColoursStayBetweenTheirEndsAndPositionsMoveTheObject) {
    Engine::Color color;
    tween.SetColor(Engine::Color::Clear(), Engine::Color::White(),
                   [&](const Engine::Color& c) { color = c; });
    // Sample(1.0) becomes 1.5, which a colour must hold at its end value. Sample(0.5) becomes
    // 0.75, so the position below is 75 and not 50.
    tween.ease = [](float t) { return t * 1.5f; };  // overshoots
    tween.Sample(1.0f);
    EXPECT_EQ(color, Engine::Color::White());

    tween.SetPosition({0, 0, 0}, {100, 0, 0});
    tween.Sample(0.5f);
    EXPECT_FLOAT_EQ(tween.gameObject().transform.localPosition.x, 75.0f);
}

}  // namespace
