// The two singleton templates, the registries that hand them out, and the components that make
// scene objects persistent.
#include <gtest/gtest.h>

#include "analytics/AnalyticsManager.h"
#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "core/CoreFixture.h"
#include "core/base/ApplicationEvents.h"
#include "core/base/DontDestroy.h"
#include "core/base/EnumUtils.h"
#include "core/base/GameCore.h"
#include "core/base/GameObjectExtensions.h"
#include "core/base/UtilsManager.h"
#include "core/base/YieldsManager.h"
#include "core/flow/StartServices.h"
#include "core/windows/TransitionManager.h"
#include "data/TimeManager.h"
#include "social/FacebookManager.h"
#include "social/InitAppleAuth.h"

namespace {

// Checks how shared objects come to exist, who gets them and when they go. A plain singleton lives
// in the registry until DropAll, while a component singleton is a scene object: a copy already
// placed is used, otherwise one is created that persists across loads. Get creates on demand and
// Peek only looks, so tests about creation by others use Peek. Scene changes go through
// LoadAndStep, which requests a load and steps a frame so that it takes effect.
class Counted : public ASingleton<Counted> {
public:
    // Static, so the counts outlive the instance and can show that a second one was made; a test
    // has to zero them itself.
    static inline int created = 0;
    static inline int resets = 0;
    Counted() { ++created; }
    void Reset() override { ++resets; }
};

// A scene-placed persistent singleton: the first copy stays, later copies remove themselves.
class PlacedOnce : public Engine::Component {
protected:
    void Awake() override {
        if (!GameObjectExtensions::DestroyIfSingletonExist(*this)) {
            // Detaching comes first, so the object cannot go down with a parent that stays in the
            // scene.
            gameObject().SetParent(nullptr);
            Engine::Engine::Current().DontDestroyOnLoad(gameObject());
        }
    }
};

class SingletonTest : public CoreFixture {
protected:
    // These scenes build nothing, so loading one shows only what survived from before.
    SingletonTest() {
        engine->scenes().Register(1, "Preloader", [](Engine::Scene&) {});
        engine->scenes().Register(2, "MainMenu", [](Engine::Scene&) {});
    }
    void LoadAndStep(int scene) {
        engine->scenes().LoadScene(scene);
        engine->Step(0.016f);
    }
};

}  // namespace

// Asking twice must give one construction and one Reset. After DropAll the next Get raises the
// construction count to 2.
TEST_F(SingletonTest, PlainSingletonIsCreatedOnceAndResetOnCreation) {
    Counted::created = Counted::resets = 0;
    Counted& first = Counted::Get();
    EXPECT_EQ(&Counted::Get(), &first);
    EXPECT_EQ(Counted::created, 1);
    EXPECT_EQ(Counted::resets, 1);

    SingletonRegistry::DropAll();
    EXPECT_FALSE(Counted::Exists());
    Counted::Get();
    EXPECT_EQ(Counted::created, 2) << "a dropped singleton is created afresh";
}

TEST_F(SingletonTest, ComponentServiceIsCreatedOnceNamedAfterItsTypeAndSurvivesSceneLoads) {
    NewInternetManager& first = GameCore::server();
    NewInternetManager& second = GameCore::server();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.gameObject().name, "NewInternetManager");
    EXPECT_EQ(engine->FindObjectsOfType<NewInternetManager>().size(), 1u);

    LoadAndStep(2);
    EXPECT_EQ(&GameCore::server(), &first) << "the created object survives the load";
    // The flag on the owning scene is what sets a created service apart from a placed one.
    EXPECT_TRUE(first.gameObject().scene()->persistent);
}

// The lookup prefers a copy in the scene, which keeps its object's name and is not made
// persistent. Once scene 2 replaces that scene, the next call has to create a service named after
// its type.
TEST_F(SingletonTest, ComponentPlacedInASceneIsTakenAsItIsAndGoesWithItsScene) {
    engine->scenes().Register(3, "Episode", [this](Engine::Scene&) {
        engine->CreateObject("PlacedServer").AddComponent<NewInternetManager>();
    });
    LoadAndStep(3);
    NewInternetManager& placed = GameCore::server();
    EXPECT_EQ(placed.gameObject().name, "PlacedServer");
    EXPECT_FALSE(placed.gameObject().scene()->persistent);

    LoadAndStep(2);
    NewInternetManager& replacement = GameCore::server();
    EXPECT_EQ(replacement.gameObject().name, "NewInternetManager")
        << "the placed copy went with its scene, so a new one is made";
}

TEST_F(SingletonTest, DestroyedServiceIsReplacedByANewOne) {
    Engine::GameObject* firstObject = &GameCore::config().gameObject();
    engine->Destroy(*firstObject);
    // The step lets the destruction go through before the service is asked for again.
    engine->Step(0.016f);
    ConfigurationManager& second = GameCore::config();
    EXPECT_FALSE(second.destroyed());
    EXPECT_EQ(engine->FindObjectsOfType<ConfigurationManager>().size(), 1u);
}

// Compares addresses, so equal results mean one object reached by two routes.
TEST_F(SingletonTest, BothRegistriesHandOutTheSameTransitionManager) {
    EXPECT_EQ(&GameCore::utils().transition(), &GameCore::transition());
    EXPECT_EQ(&GameCore::utils(), &UtilsManager::Get());
    EXPECT_EQ(&GameCore::yields(), &YieldsManager::Get());
}

// A carrier connection still counts as connected; only NotReachable turns the answer to false.
TEST_F(SingletonTest, InternetIsConnectedUnlessThePlatformSaysNotReachable) {
    EXPECT_TRUE(GameCore::utils().isInternetConnected());
    Platform::Network::SetReachability(
        Platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(GameCore::utils().isInternetConnected());
    Platform::Network::SetReachability(Platform::NetworkReachability::NotReachable);
    EXPECT_FALSE(GameCore::utils().isInternetConnected());
}

TEST_F(SingletonTest, StartServicesCreateThemselvesAfterTheFirstSceneLoadOnly) {
    // Installing the hook creates nothing by itself, as the null check before the load shows.
    StartServices::InstallHook(*engine);
    EXPECT_EQ(AnalyticsManager::Peek(), nullptr);
    LoadAndStep(1);
    EXPECT_NE(AnalyticsManager::Peek(), nullptr);
    EXPECT_NE(FacebookManager::Peek(), nullptr);
    EXPECT_NE(InitAppleAuth::Peek(), nullptr);
    EXPECT_NE(NewInternetManager::Peek(), nullptr);
    EXPECT_NE(TimeManager::Peek(), nullptr);
    EXPECT_NE(EnumUtils::Peek(), nullptr);

    // Removing one service makes a second run of the hook visible: it would create the service
    // again during the next load.
    engine->Destroy(AnalyticsManager::Peek()->gameObject());
    LoadAndStep(2);
    EXPECT_EQ(AnalyticsManager::Peek(), nullptr) << "the hook runs after the first load only";
}

TEST_F(SingletonTest, DontDestroyDetachesItsObjectAndKeepsItAcrossLoads) {
    engine->scenes().Register(3, "WithUi", [this](Engine::Scene&) {
        Engine::GameObject& canvas = engine->CreateObject("Canvas");
        // The component sits on a child on purpose, so the test can tell detaching from merely
        // keeping the whole Canvas tree.
        engine->CreateObject("Fader", &canvas).AddComponent<DontDestroy>();
        engine->CreateObject("Events").AddComponent<ApplicationEvents>();
    });
    LoadAndStep(3);
    LoadAndStep(2);
    Engine::GameObject* fader = engine->Find("Fader");
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->parent(), nullptr);
    EXPECT_EQ(engine->Find("Canvas"), nullptr) << "its old parent went with the scene";
    EXPECT_NE(engine->Find("Events"), nullptr);
}

// Three loads of scene 3 build three copies. The first has moved out of its scene by then, and the
// two later ones remove themselves on waking.
TEST_F(SingletonTest, ScenePlacedPersistentSingletonKeepsTheFirstCopyOnly) {
    engine->scenes().Register(3, "Menu", [this](Engine::Scene&) {
        engine->CreateObject("Fader").AddComponent<PlacedOnce>();
    });
    LoadAndStep(3);
    Engine::GameObject* first = engine->Find("Fader");
    LoadAndStep(3);
    LoadAndStep(3);
    auto copies = engine->FindObjectsOfType<PlacedOnce>();
    ASSERT_EQ(copies.size(), 1u);
    // A count of one would also hold if the newest copy had won, so the address shows that the
    // original stayed.
    EXPECT_EQ(&copies[0]->gameObject(), first);
}
