/*
 * Plays screen transitions in simulated time and reads back the material value being animated,
 * _GradientPosition for stars and _Alpha for fades. DoTransition chooses the material, shows the
 * fader, raises the "before" event and sets the start value within the call. Later frames move the
 * value to its end; then come the "after" event and the caller's callback, and the fader is hidden
 * if asked. The fixture writes all three signals to one list, so the list proves their order as
 * well as their number. The last test covers a manager that is placed in a scene.
 */
#include "core/windows/TransitionManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Image.h"

namespace {

class TransitionManagerTest : public ::testing::Test {
protected:
    TransitionManagerTest() {
        // One frame first, so that the frame time is known when a transition starts.
        engine.RunFrames(1);
        manager.onBeforeTransition.Add([this] { events.push_back("before"); });
        manager.onAfterTransition.Add([this] { events.push_back("after"); });
    }

    float Stars() const { return manager.starsMat->GetFloat("_GradientPosition"); }
    float Alpha() const { return manager.simpleMat->GetFloat("_Alpha"); }
    bool FaderShown() const { return manager.fader->gameObject().activeSelf(); }
    std::function<void()> Callback() {
        return [this] { events.push_back("callback"); };
    }

    Engine::Engine engine;
    // Initialized after the engine, so the singleton is fetched with this test's engine in place.
    TransitionManager& manager = TransitionManager::Get();
    std::vector<std::string> events;
};

class StarsOut : public TransitionManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StarsOut, UncoversFromOneToTwoOverOneAndAHalfSecondsAndHidesTheFaderWhenAsked) {
    const bool disableFader = GetParam();
    // The 0 and 1 passed here have no effect on this material: the value still runs from 1 to 2.
    manager.DoTransition(TransitionMode::Out, TransitionMaterial::Stars, 0.0f, 1.0f, disableFader,
                         Callback());

    EXPECT_EQ(manager.fader->material, manager.starsMat);
    EXPECT_TRUE(FaderShown());
    EXPECT_FLOAT_EQ(Stars(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"before"}));

    // Half of the 1.5 s gives 1 + 0.75 / 1.5 = 1.5. After 0.7 s more it is 1 + 1.45 / 1.5, about
    // 1.9667.
    engine.RunFor(0.75);
    EXPECT_NEAR(Stars(), 1.5f, 1e-4f);
    engine.RunFor(0.7);
    EXPECT_NEAR(Stars(), 1.9667f, 1e-3f);
    EXPECT_TRUE(FaderShown());
    EXPECT_EQ(events.size(), 1u);

    engine.RunFor(0.1);  // crosses 1.5 s
    // About 1.55 s have passed, yet the value stops at exactly 2, so no tolerance is needed.
    EXPECT_EQ(Stars(), 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after", "callback"}));
    EXPECT_EQ(FaderShown(), !disableFader);
    EXPECT_FALSE(manager.transitionRoutine.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Transitions, StarsOut, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FaderHidden" : "FaderKept"; });

// Start and end values per material and mode. The custom values passed (5 → 7) must never be
// used; the scene's start values are varied to catch a formula that assumes 0.
struct RangeCase {
    const char* label;
    TransitionMaterial material;
    TransitionMode mode;
    float sceneStart;  // starsStartValue or fadeStartValue
    // Selects the material and parameter to read. It is a field of its own because the unknown
    // material does not say which one the manager will use.
    bool fadeParameter;
    float start;
    float end;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.label;
}

class TransitionRange : public TransitionManagerTest,
                        public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TransitionRange, AnimatesFromItsStartToItsEndValue) {
    const RangeCase& c = GetParam();
    // Both start values are set, so a case does not depend on which of them its material reads.
    manager.starsStartValue = c.sceneStart;
    manager.fadeStartValue = c.sceneStart;
    // Matters only to the case with material value 7, which falls back to this default.
    manager.defaultTransMaterial = TransitionMaterial::Fade;
    manager.DoTransition(c.mode, c.material, 5.0f, 7.0f, false, {});

    auto value = [&] { return c.fadeParameter ? Alpha() : Stars(); };
    EXPECT_EQ(manager.fader->material, c.fadeParameter ? manager.simpleMat : manager.starsMat);
    EXPECT_FLOAT_EQ(value(), c.start);
    engine.RunFor(0.75);
    // Half the time gives the midpoint of the range. For StarsOutFromQuarter that is (1 + 1.75) /
    // 2 = 1.375.
    EXPECT_NEAR(value(), (c.start + c.end) / 2, 1e-4f);
    engine.RunFor(0.8);
    EXPECT_EQ(value(), c.end);
}

// Out is where the scene's start value shows. Stars run from 1 to 2 minus that value, so 0.25 ends
// at 1.75; a fade runs from 1 down to the value itself, so 0.2 ends at 0.2.
INSTANTIATE_TEST_SUITE_P(
    Transitions, TransitionRange,
    ::testing::Values(
        RangeCase{"StarsIn", TransitionMaterial::Stars, TransitionMode::In, 0, false, 0, 1},
        RangeCase{"StarsInOut", TransitionMaterial::Stars, TransitionMode::InOut, 0, false, 0, 1},
        RangeCase{"StarsOut", TransitionMaterial::Stars, TransitionMode::Out, 0, false, 1, 2},
        RangeCase{"StarsOutFromQuarter", TransitionMaterial::Stars, TransitionMode::Out, 0.25f,
                  false, 1, 1.75f},
        RangeCase{"FadeIn", TransitionMaterial::Fade, TransitionMode::In, 0, true, 0, 1},
        RangeCase{"FadeInOut", TransitionMaterial::Fade, TransitionMode::InOut, 0, true, 0, 1},
        RangeCase{"FadeOut", TransitionMaterial::Fade, TransitionMode::Out, 0, true, 1, 0},
        RangeCase{"FadeOutToFifth", TransitionMaterial::Fade, TransitionMode::Out, 0.2f, true, 1,
                  0.2f},
        RangeCase{"UnknownMaterialRunsTheDefault", static_cast<TransitionMaterial>(7),
                  TransitionMode::In, 0, true, 0, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TransitionManagerTest, ZeroDurationEndsWithinTheCallAndHidesTheFaderAtTheEndOfTheFrame) {
    manager.fadeTransitionTime = 0.0f;
    manager.DoTransition(TransitionMode::In, TransitionMaterial::Fade, 0.0f, 1.0f, true,
                         Callback());

    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after", "callback"}));
    // The signals have already fired, but the fader stays visible until a frame has run. Code that
    // reacts to the callback still finds it active.
    EXPECT_TRUE(FaderShown());
    engine.RunFrames(1);
    EXPECT_FALSE(FaderShown());
}

TEST_F(TransitionManagerTest, ChangeImageSwapsTheSprite) {
    auto& background = engine.CreateObject("Background").AddComponent<Engine::Image>();
    auto sprite = std::make_shared<Engine::Sprite>(Engine::Sprite{"beach", 4, 4, {}});

    manager.ChangeImage(&background, sprite);
    // A null image has to be accepted and ignored, leaving the first image's sprite as it was.
    manager.ChangeImage(nullptr, sprite);

    EXPECT_EQ(background.sprite, sprite);
}

// Uses a plain test with its own engine because the fixture calls Get() at once, and here the
// manager placed by the scene has to be the first.
TEST(TransitionManagerPlacement, TheFirstSceneCopySurvivesLoadsAndLaterCopiesRemoveThemselves) {
    Engine::Engine engine;
    engine.scenes().Register(1, "Menu", [](Engine::Scene&) {
        Engine::Engine& e = Engine::Engine::Current();
        Engine::GameObject& ui = e.CreateObject("UI");
        // Nested under another object on purpose, so that the checks below can see the manager's
        // object detached from it.
        Engine::GameObject& holder = e.CreateObject("Transitions", &ui);
        TransitionManager& placed = holder.AddComponent<TransitionManager>();
        placed.fader = &e.CreateObject("Fader", &holder).AddComponent<Engine::Image>();
    });
    engine.scenes().LoadScene(1);
    engine.RunFrames(1);
    // A weak reference shows after the second load whether this very copy is still alive.
    Engine::WeakRef<TransitionManager> first(engine.FindObjectOfType<TransitionManager>());
    ASSERT_TRUE(first);

    // The second load builds another manager, and the frames after it give that copy time to
    // remove itself.
    engine.scenes().LoadScene(1);
    engine.RunFrames(2);

    ASSERT_TRUE(first);
    EXPECT_EQ(engine.FindObjectsOfType<TransitionManager>(),
              (std::vector<TransitionManager*>{first.Get()}));
    // The survivor has become a root object in the persistent scene, which keeps it from going
    // away with the UI object of the old scene.
    EXPECT_EQ(first->gameObject().parent(), nullptr);
    EXPECT_EQ(first->gameObject().scene(), &engine.scenes().persistentScene());
    EXPECT_EQ(&TransitionManager::Get(), first.Get());
    // The fader is a child of the manager's object and has to survive the load along with it.
    EXPECT_TRUE(first->fader);
}

}  // namespace
