// The pattern every screen is built with: a manager placed in the scene builds its factory, which
// makes the model with the shared player, finds the view and constructs the controller.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/PlayerManager.h"
#include "core/player/SceneFactory.h"
#include "core/player/SceneManagerBase.h"
#include "core/player/SceneModel.h"
#include "core/player/SceneView.h"

namespace {

using Managers::PlayerManager::PlayerManager;
using Model::PlayerStates::EpisodePlayerState;

class TestModel : public Model::Scenes::SceneModel {};

class TestView : public SceneView<TestModel> {};

class TestController {
public:
    TestController(TestView& view, TestModel& model) : view(view), model(model) {
        // Controllers set their view up when they are made; the view already has its model.
        sawModelOnView = view.Model == &model;
    }
    TestView& view;
    TestModel& model;
    bool sawModelOnView = false;
};

class TestFactory : public SceneFactory<TestModel, TestView, TestController> {};
class TestManager : public SceneManagerBase<TestFactory> {};

class ScenePatternTest : public CoreFixture {
protected:
    ScenePatternTest() {
        engine->scenes().Register(0, "GameManager", [this](Engine::Scene&) {
            engine->CreateObject("GameManager").AddComponent<PlayerManager>();
        });
        engine->scenes().Register(3, "EpisodePlayer", [this](Engine::Scene&) {
            // The manager comes first: the view exists by the time it wakes, as in a built scene.
            engine->CreateObject("Manager").AddComponent<TestManager>();
            engine->CreateObject("Canvas").AddComponent<TestView>();
        });
    }
    void Load(int scene) {
        engine->scenes().LoadScene(scene);
        engine->Step(0.016f);
    }
};

}  // namespace

TEST_F(ScenePatternTest, LoadingASceneBuildsModelViewAndControllerAroundTheSharedPlayer) {
    Load(0);
    engine->DontDestroyOnLoad(*engine->Find("GameManager"));
    Load(3);
    auto* manager = engine->FindObjectOfType<TestManager>();
    ASSERT_NE(manager, nullptr);
    TestFactory& factory = *manager->factory();
    ASSERT_NE(factory.controller(), nullptr);
    EXPECT_TRUE(factory.controller()->sawModelOnView);
    EXPECT_EQ(&factory.controller()->view, engine->FindObjectOfType<TestView>());
    EXPECT_EQ(factory.view()->Model, factory.model());
    EXPECT_EQ(factory.model()->player, PlayerManager::FromGameManager()->_player.get());
}

TEST_F(ScenePatternTest, ModelStateReadsThePlayerAndWritingItIsAFullTransition) {
    Load(0);
    engine->DontDestroyOnLoad(*engine->Find("GameManager"));
    Load(3);
    TestModel& model = *engine->FindObjectOfType<TestManager>()->factory()->model();
    EXPECT_EQ(model.State(), nullptr);
    model.SetState(std::make_shared<EpisodePlayerState>());
    EXPECT_EQ(model.State(), model.player->State());
    engine->Step(0.016f);  // the episode state reloads scene 3: a fresh model
    TestModel& reloaded = *engine->FindObjectOfType<TestManager>()->factory()->model();
    EXPECT_NE(reloaded.player->StateAs<EpisodePlayerState>(), nullptr)
        << "the state outlives the scene";
}

TEST_F(ScenePatternTest, ASceneWithoutThePlayerObjectBuildsNothingAndSaysWhy) {
    Load(3);
    EXPECT_EQ(engine->FindObjectOfType<TestManager>()->factory()->controller(), nullptr);
    EXPECT_TRUE(Logged("no PlayerManager on \"GameManager\""));
}
