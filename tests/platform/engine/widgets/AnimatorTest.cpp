// Animator: the order and frame of state hooks, trigger and exit-time transitions, Play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/CanvasGroup.h"

namespace {

using Log = std::vector<std::string>;

// Drives animator state machines and clip playback with fixed time steps and compares what
// listeners recorded with the expected order. The fixture tests fill the shared controller first,
// then call MakeAnimator, which attaches a recording hook to the states present and returns an
// animator that enters its first state in the next engine update. Hooks and signal listeners write
// into one log, so a comparison of that log fixes their relative order as well as their content.
// The last tests need no fixture: they check a controller's own list of problems and play clips
// through the Animation component.
class RecordingHook : public Engine::StateMachineBehaviour {
public:
    explicit RecordingHook(Log& log) : _log(log) {}
    void OnStateEnter(Engine::Animator&, const std::string& state) override {
        _log.push_back("hook enter " + state);
    }
    void OnStateExit(Engine::Animator&, const std::string& state) override {
        _log.push_back("hook exit " + state);
    }

private:
    Log& _log;
};

class AnimatorTest : public ::testing::Test {
protected:
    // Every state carries a recording hook, and the animator's listeners record too.
    Engine::Animator& MakeAnimator() {
        // Only states already in the controller get a hook, so a test has to add its states before
        // it calls this. A state added later would still log its "enter" and "exit" lines but not
        // the "hook" ones.
        for (auto& state : controller->states) {
            state.behaviours.push_back(std::make_shared<RecordingHook>(log));
        }
        Engine::Animator& animator = engine.CreateObject("Global").AddComponent<Engine::Animator>();
        animator.SetController(controller);
        // These listeners append to the same log as the hooks, which is how the tests see that a
        // state's hook runs before the matching signal.
        animator.stateEntered.Add([this](const std::string& s) { log.push_back("enter " + s); });
        animator.stateExited.Add([this](const std::string& s) { log.push_back("exit " + s); });
        return animator;
    }

    Engine::Engine engine;
    std::shared_ptr<Engine::AnimatorController> controller =
        std::make_shared<Engine::AnimatorController>();
    Log log;
};

TEST_F(AnimatorTest, ATriggerRunsTheOldStateExitHooksThenTheNewStateEnterHooksInTheNextUpdate) {
    // No test on this fixture sets defaultState, and the state added first is the one the first
    // update enters. The order of the AddState calls therefore matters.
    controller->AddState("Idle", 1.0f)
        .transitions.push_back(Engine::AnimatorTransition::OnTrigger("Character speak", "Speak"));
    controller->AddState("Speak", 1.0f);
    Engine::Animator& animator = MakeAnimator();
    // Setting the controller enters nothing: the name stays empty until the first step, and then
    // Idle's enter hook runs.
    EXPECT_EQ(animator.currentStateName(), "");

    engine.Step(0.016f);
    EXPECT_EQ(log, (Log{"hook enter Idle", "enter Idle"}));

    log.clear();
    animator.SetTrigger("Character speak");
    EXPECT_TRUE(log.empty()) << "nothing happens before the animator's next update";
    engine.Step(0.016f);
    EXPECT_EQ(log, (Log{"hook exit Idle", "exit Idle", "hook enter Speak", "enter Speak"}));
    EXPECT_EQ(animator.currentStateName(), "Speak");
    EXPECT_FALSE(animator.IsTriggerSet("Character speak")) << "taking the transition consumes it";
}

TEST_F(AnimatorTest, ATriggerWaitsUntilAStateThatUsesItIsReachedAndTakesOneTransitionPerUpdate) {
    controller->AddState("Intro", 0.5f)
        .transitions.push_back(Engine::AnimatorTransition::AtExitTime(1.0f, "Idle"));
    controller->AddState("Idle", 1.0f)
        .transitions.push_back(Engine::AnimatorTransition::OnTrigger("Click", "Out"));
    controller->AddState("Out", 1.0f);
    Engine::Animator& animator = MakeAnimator();
    // Set before the first update, while no state is current. The trigger has to survive Intro,
    // which has no transition that uses it.
    animator.SetTrigger("Click");

    // Four updates of 0.1 s bring Intro to 0.4 of its 0.5 s, so the fifth is the one that reaches
    // exit time 1.0.
    engine.RunFor(0.4, 0.1f);
    EXPECT_EQ(animator.currentStateName(), "Intro");
    EXPECT_TRUE(animator.IsTriggerSet("Click"));
    engine.Step(0.1f);  // Intro reaches its end: one transition, to Idle
    EXPECT_EQ(animator.currentStateName(), "Idle");
    engine.Step(0.1f);  // the next update sees the waiting trigger
    EXPECT_EQ(animator.currentStateName(), "Out");
    EXPECT_FALSE(animator.IsTriggerSet("Click"));
}

struct ExitTimeCase {
    float clipLength;
    float exitTime;
    double stillInFirst;  // seconds after which the first state still runs
    double inSecond;      // seconds after which the second state runs
};

class AnimatorExitTimeTest : public AnimatorTest,
                             public ::testing::WithParamInterface<ExitTimeCase> {};

TEST_P(AnimatorExitTimeTest, LeavesAtTheExitTimeOfTheClipLength) {
    const ExitTimeCase c = GetParam();
    controller->AddState("First", c.clipLength)
        .transitions.push_back(Engine::AnimatorTransition::AtExitTime(c.exitTime, "Second"));
    controller->AddState("Second", 1.0f);
    Engine::Animator& animator = MakeAnimator();

    // Frames of 0.01 s are finer than the 0.02 s margin on either side of the expected change, so
    // rounding to whole frames cannot move the change out of the window.
    engine.RunFor(c.stillInFirst, 0.01f);
    EXPECT_EQ(animator.currentStateName(), "First");
    // The engine carries on from where the first run stopped, so only the difference is run: for
    // the first case 0.52 - 0.48 = 0.04 s.
    engine.RunFor(c.inSecond - c.stillInFirst, 0.01f);
    EXPECT_EQ(animator.currentStateName(), "Second");
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorExitTimeTest,
                         ::testing::Values(ExitTimeCase{0.5f, 1.0f, 0.48, 0.52},
                                           ExitTimeCase{2.0f, 0.5f, 0.98, 1.02},
                                           ExitTimeCase{1.0f, 2.0f, 1.98, 2.02}));

TEST_F(AnimatorTest, AZeroLengthStateIsLeftInTheUpdateAfterItWasEntered) {
    controller->AddState("Flash", 0.0f)
        .transitions.push_back(Engine::AnimatorTransition::AtExitTime(1.0f, "Idle"));
    controller->AddState("Idle", 1.0f);
    Engine::Animator& animator = MakeAnimator();
    engine.Step(0.016f);
    EXPECT_EQ(log, (Log{"hook enter Flash", "enter Flash"}));
    // A clip of length zero has no fraction to compute, so it counts as finished as soon as it is
    // entered. Exit time 1.0 is thus already met, yet the change waits for the next update because
    // entering the state used up this one.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
    engine.Step(0.016f);
    EXPECT_EQ(log, (Log{"hook enter Flash", "enter Flash", "hook exit Flash", "exit Flash",
                        "hook enter Idle", "enter Idle"}));
}

TEST_F(AnimatorTest, AChainOfExitTimeStatesLastsTheSumOfItsClips) {
    controller->AddState("A", 0.25f)
        .transitions.push_back(Engine::AnimatorTransition::AtExitTime(1.0f, "B"));
    controller->AddState("B", 0.22f)
        .transitions.push_back(Engine::AnimatorTransition::AtExitTime(1.0f, "C"));
    controller->AddState("C", 1.0f);
    Engine::Animator& animator = MakeAnimator();

    engine.RunFor(0.4, 0.1f);
    EXPECT_EQ(animator.currentStateName(), "B");
    // The time left over at a change carries into the next state. A ends at 0.25 s but is left in
    // the update at 0.3 s, so B starts with 0.05 s behind it and has 0.25 s at this step, more
    // than its 0.22 s. Counted from its own entry, B would have only 0.2 s and would still be
    // running.
    engine.Step(0.1f);  // 0.5 s: past 0.25 + 0.22, though B itself was entered only at 0.3 s
    EXPECT_EQ(animator.currentStateName(), "C");
}

TEST_F(AnimatorTest, ConditionsOverBoolsAndIntegersMustAllHold) {
    using Mode = Engine::AnimatorConditionMode;
    Engine::AnimatorTransition toOpen;
    toOpen.destination = "Open";
    // Greater is strict: with the threshold 1, a value of 1 keeps the state closed and 2 opens it.
    toOpen.conditions = {{Mode::IsTrue, "unlocked"}, {Mode::Greater, "keys", 1}};
    controller->AddState("Closed", 1.0f).transitions.push_back(toOpen);
    controller->AddState("Open", 1.0f);
    Engine::Animator& animator = MakeAnimator();

    animator.SetBool("unlocked", true);
    animator.SetInteger("keys", 1);
    // More than one frame, because the first only enters Closed. The later ones evaluate the
    // conditions, where the bool holds and the integer does not.
    engine.RunFrames(3);
    EXPECT_EQ(animator.currentStateName(), "Closed");
    animator.SetInteger("keys", 2);
    engine.RunFrames(1);
    EXPECT_EQ(animator.currentStateName(), "Open");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndAHookThatPlaysDuringAChangeWins) {
    controller->AddState("Idle", 1.0f)
        .transitions.push_back(Engine::AnimatorTransition::OnTrigger("Go", "Next"));
    controller->AddState("Next", 1.0f);
    controller->AddState("Elsewhere", 2.0f);
    Engine::Animator& animator = MakeAnimator();
    engine.Step(0.016f);

    log.clear();
    // An unknown state is refused without leaving the current one: the log compared below contains
    // nothing from this call.
    EXPECT_FALSE(animator.Play("Missing"));
    // The second argument is a normalized start time, here 0.5 of the clip. The exit and enter
    // hooks run inside the call, as no step comes between it and the check.
    EXPECT_TRUE(animator.Play("Elsewhere", 0.5f));
    EXPECT_EQ(log, (Log{"hook exit Idle", "exit Idle", "hook enter Elsewhere", "enter Elsewhere"}));
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);

    animator.Play("Idle");
    // Limits the redirect to one exit of Idle, so the Play call inside the listener cannot set off
    // another one.
    bool redirected = false;
    // Added after the fixture's own listener, so "exit Idle" is logged before the redirect
    // happens.
    animator.stateExited.Add([&](const std::string& state) {
        if (state == "Idle" && !redirected) {
            redirected = true;
            animator.Play("Elsewhere");
        }
    });
    log.clear();
    animator.SetTrigger("Go");
    engine.Step(0.016f);
    // The trigger was leading to Next when the listener called Play. Next is never entered, and
    // Idle's exit is not reported a second time.
    EXPECT_EQ(animator.currentStateName(), "Elsewhere");
    EXPECT_EQ(log, (Log{"hook exit Idle", "exit Idle", "hook enter Elsewhere", "enter Elsewhere"}));
}

// Problems lists the bad default state before the bad transition, and the vector comparison
// depends on that order. No engine or animator is needed to check a controller.
TEST(AnimatorControllerTest, ReportsUnknownDefaultAndDestinations) {
    Engine::AnimatorController controller;
    controller.defaultState = "Start";
    controller.AddState("Idle", 1.0f)
        .transitions.push_back(Engine::AnimatorTransition::OnTrigger("Go", "Nowhere"));
    EXPECT_EQ(
        controller.Problems(),
        (std::vector<std::string>{"default state 'Start' does not exist",
                                  "transition from 'Idle' leads to unknown state 'Nowhere'"}));
}

TEST(AnimationTest, PlaysANamedClipForItsLengthThenStops) {
    Engine::Engine engine;
    auto& animation = engine.CreateObject("Illustration").AddComponent<Engine::Animation>();
    animation.AddClip({"IllustrationFadeIn", 0.5f});
    Log finished;
    animation.clipFinished.Add([&](const std::string& clip) { finished.push_back(clip); });

    EXPECT_FALSE(animation.Play("Missing"));
    EXPECT_TRUE(animation.Play("IllustrationFadeIn"));
    // The two runs add up to 0.52 s, so they bracket the clip's end at 0.5 s.
    engine.RunFor(0.48);
    EXPECT_TRUE(animation.IsPlaying("IllustrationFadeIn"));
    engine.RunFor(0.04);
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_EQ(finished, (Log{"IllustrationFadeIn"}));
}

TEST(AnimationTest, AFadingClipMovesTheGroupAlphaAndLeavesItAtItsEnd) {
    Engine::Engine engine;
    Engine::GameObject& frame = engine.CreateObject("ItemFrame");
    auto& group = frame.AddComponent<Engine::CanvasGroup>();
    group.alpha = 0.0f;
    auto& animation = frame.AddComponent<Engine::Animation>();
    // The fade's two numbers are the alpha at the start and at the end of the clip.
    animation.AddClip({"ShowItemFrame", 0.5f, false, Engine::AnimationClip::Fade{0.0f, 1.0f}});
    animation.AddClip({"HideItemFrame", 0.5f, false, Engine::AnimationClip::Fade{1.0f, 0.0f}});
    animation.AddClip({"Wobble", 0.5f});

    ASSERT_TRUE(animation.Play("ShowItemFrame"));
    engine.RunFor(0.25);
    // Halfway through the 0.5 s the alpha is near 0.5. It rises by 2 per second, so the tolerance
    // of 0.05 allows for 0.025 s of frame rounding.
    EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
    engine.RunFor(0.5);
    // Compared exactly although the run goes well past the clip's end: the last value must be the
    // fade's end itself, not an interpolated value close to it.
    EXPECT_EQ(group.alpha, 1.0f);
    animation.Play("Wobble");  // no fade: the frame stays shown
    engine.RunFor(0.6);
    EXPECT_EQ(group.alpha, 1.0f);
    animation.Play("HideItemFrame");
    EXPECT_EQ(group.alpha, 1.0f);  // from its first value, not from wherever it was
    engine.RunFor(0.6);
    EXPECT_EQ(group.alpha, 0.0f);
}

}  // namespace
