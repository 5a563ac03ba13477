// Widgets inside a loaded scene: a button tapped by name drives the scene's animator, whose state
// hook moves the screen on, the way story screens are wired.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"

namespace {

TEST(SceneWidgetsTest, ATappedButtonSetsATriggerWhoseStateHookRunsOnTheNextFrame) {
    Engine::Engine engine;
    std::vector<std::string> entered;
    engine.scenes().Register(3, "Episode", [&](Engine::Scene&) {
        auto controller = std::make_shared<Engine::AnimatorController>();
        controller->AddState("Line", 0.0f)
            .transitions.push_back(Engine::AnimatorTransition::OnTrigger("Click", "NextLine"));
        controller->AddState("NextLine", 0.0f);
        auto& animator = engine.CreateObject("GlobalAnimator").AddComponent<Engine::Animator>();
        animator.SetController(controller);
        animator.stateEntered.Add([&](const std::string& state) { entered.push_back(state); });
        auto& button = engine.CreateObject("TapZone").AddComponent<Engine::Button>();
        button.onClick.Add([&animator] { animator.SetTrigger("Click"); });
    });

    EXPECT_FALSE(Engine::Input::Tap(engine, "TapZone")) << "the scene is not loaded yet";
    engine.scenes().LoadScene(3);
    engine.RunFrames(2);  // loaded at the end of the first frame; the animator starts in the second
    EXPECT_EQ(entered, (std::vector<std::string>{"Line"}));

    ASSERT_TRUE(Engine::Input::Tap(engine, "TapZone"));
    EXPECT_EQ(entered.size(), 1u);
    engine.RunFrames(1);
    EXPECT_EQ(entered, (std::vector<std::string>{"Line", "NextLine"}));
}

}  // namespace
