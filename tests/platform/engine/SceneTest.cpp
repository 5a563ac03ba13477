// Scene loads and unloads, their notices, and objects that survive loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace {

// Shared by the components and the scene notices, so one list shows how waking, destruction and
// notices are ordered against each other. SetUp empties it for each test.
std::vector<std::string> g_log;

// Logs its wake-up and whether its scene-mate already existed at that point.
class Finder : public Engine::Component {
protected:
    void Awake() override {
        g_log.push_back(std::string("awake ") +
                        (Engine::Engine::Current().Find("View") ? "sees View" : "no View"));
    }
    void OnDestroy() override { g_log.push_back("destroyed " + gameObject().name); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        auto& scenes = engine.scenes();
        // The builders create objects through the fixture's engine, hence the captured this; they
        // run when a scene is loaded, not here.
        scenes.Register(0, "GameManager",
                        [this](Engine::Scene&) { engine.CreateObject("GameManager"); });
        scenes.Register(2, "MainMenu", [this](Engine::Scene&) {
            // Manager is created before View on purpose: its Awake can see View only if waking
            // waits until the whole builder has run.
            engine.CreateObject("Manager").AddComponent<Finder>();
            engine.CreateObject("View");
        });
        scenes.Register(7, "CharacterChanger",
                        [this](Engine::Scene&) { engine.CreateObject("Changer"); });
        scenes.sceneLoaded.Add([](Engine::Scene& s, Engine::LoadSceneMode mode) {
            g_log.push_back("loaded " + s.name +
                            (mode == Engine::LoadSceneMode::Additive ? " additive" : ""));
        });
        scenes.sceneUnloaded.Add([](Engine::Scene& s) { g_log.push_back("unloaded " + s.name); });
    }
    Engine::Engine engine;
};

}  // namespace

TEST_F(SceneTest, LoadsApplyAtTheEndOfTheFrameAndObjectsWakeAfterTheWholeSceneIsBuilt) {
    auto op = engine.scenes().LoadScene(2);
    EXPECT_FALSE(op->isDone);
    // LoadScene just queues the request, so nothing is built until the step.
    EXPECT_EQ(engine.Find("Manager"), nullptr);
    engine.Step(0.016f);
    EXPECT_TRUE(op->isDone);
    // The first load also replaces the scene the engine began with, and that notice leads the
    // list.
    EXPECT_EQ(g_log, (std::vector<std::string>{"unloaded ", "awake sees View", "loaded MainMenu"}));
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex, 2);
}

TEST_F(SceneTest, SingleLoadsReplaceScenesButKeepPersistentObjects) {
    engine.scenes().LoadScene(0);
    engine.Step(0.016f);
    // The object exists only after the step above, so it cannot be marked as persistent, or
    // dereferenced, any earlier.
    engine.DontDestroyOnLoad(*engine.Find("GameManager"));
    engine.scenes().LoadScene(2);
    engine.Step(0.016f);
    g_log.clear();

    engine.scenes().LoadScene("CharacterChanger", Engine::LoadSceneMode::Additive);
    engine.Step(0.016f);
    EXPECT_NE(engine.Find("Manager"), nullptr) << "an additive load keeps the scene below";
    EXPECT_NE(engine.Find("Changer"), nullptr);

    auto op = engine.scenes().UnloadSceneAsync("CharacterChanger");
    EXPECT_NE(engine.Find("Changer"), nullptr) << "unloads are applied at the end of the frame";
    engine.Step(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.Find("Changer"), nullptr);

    // Replaces MainMenu and builds a second GameManager beside the persistent one.
    engine.scenes().LoadScene(0);
    engine.Step(0.016f);
    EXPECT_EQ(engine.Find("Manager"), nullptr);
    EXPECT_NE(engine.Find("GameManager"), nullptr);
    // Manager's destruction is logged before the notice that its scene is unloaded. View and
    // Changer carry no Finder, so their removal leaves no entry.
    EXPECT_EQ(g_log, (std::vector<std::string>{"loaded CharacterChanger additive",
                                               "unloaded CharacterChanger", "destroyed Manager",
                                               "unloaded MainMenu", "loaded GameManager"}));
    // One persistent scene and the new one; nothing left over from the replaced scenes.
    EXPECT_EQ(engine.scenes().loadedScenes().size(), 2u);
}
