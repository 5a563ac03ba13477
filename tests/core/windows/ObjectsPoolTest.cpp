/*
 * Checks a pool that hands out copies of a prefab, or empty named objects, and takes them back for
 * reuse. Storing an object deactivates it, moves it under a holder in the persistent scene and
 * queues it by name. A later request for that name takes the oldest queued object and activates
 * it, and a new one is made only when none is left. After Clear the pool refuses requests until
 * Reset. The build counter tells a reused copy from a new one, and captured log lines show the
 * refusals.
 */
#include "core/windows/ObjectsPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/base/SingletonRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Image.h"
#include "platform/services/LogSink.h"

namespace {

using Engine::GameObject;

// Each test starts from a new pool, made on the test's own engine.
struct FreshSingletons {
    FreshSingletons() { SingletonRegistry::DropAll(); }
    ~FreshSingletons() { SingletonRegistry::DropAll(); }
};

class ObjectsPoolTest : public ::testing::Test {
protected:
    ObjectsPoolTest() {
        // The writer captures the fixture, so it must be removed before the fixture's members go.
        Platform::LogSink::SetWriter([this](std::string_view line) { logs.emplace_back(line); });
    }
    // A destructor body runs before the members are destroyed, so lines logged during teardown
    // cannot reach a dead vector.
    ~ObjectsPoolTest() override { Platform::LogSink::SetWriter({}); }

    // Must stay the first member. Old singletons are then dropped before this engine exists, and
    // the pool reference, the last member, is taken with the new engine in place. On teardown this
    // member goes last, after the engine.
    FreshSingletons fresh;
    Engine::Engine engine;
    std::vector<std::string> logs;
    int builds = 0;
    // The builder renames its root, as a careless prefab might.
    Engine::Prefab coin{"Coin", [this](GameObject& root) {
                            ++builds;
                            // The tests expect the copy to be called "Coin" again, since that is
                            // the name it is queued and requested under.
                            root.name = "Coin(Clone)";
                            root.AddComponent<Engine::Image>();
                        }};
    GameObject& canvas = engine.CreateObject("Canvas");
    ObjectsPool& pool = ObjectsPool::Get();
};

TEST_F(ObjectsPoolTest, StoringTheSameObjectTwiceQueuesItOnce) {
    GameObject* coinObject = pool.GetOrCreateObject(&coin, &canvas);
    ASSERT_NE(coinObject, nullptr);
    EXPECT_EQ(coinObject->name, "Coin");
    EXPECT_EQ(coinObject->parent(), &canvas);

    pool.Store(coinObject);
    // A second entry would make both requests below return the same object to two users.
    pool.Store(coinObject);

    EXPECT_EQ(pool.QueuedCount("Coin"), 1u);
    EXPECT_FALSE(coinObject->activeSelf());
    EXPECT_EQ(coinObject->parent(), pool.Holder());
    EXPECT_EQ(pool.Holder()->name, "PoolObjectHolder");
    EXPECT_EQ(pool.Holder()->scene(), &engine.scenes().persistentScene());

    EXPECT_EQ(pool.GetOrCreateObject(&coin, &canvas), coinObject);
    // The previous request emptied the queue, so this one runs the builder again and builds goes
    // from 1 to 2.
    GameObject* second = pool.GetOrCreateObject(&coin, &canvas);
    EXPECT_NE(second, coinObject);
    EXPECT_EQ(builds, 2);
}

// The ways of handing objects back, each of which must keep the order they were given in.
struct StoreWay {
    const char* label;
    std::function<void(ObjectsPool&, GameObject*, GameObject*)> store;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoreWay. A failing case then prints its label instead of raw bytes.
void PrintTo(const StoreWay& way, std::ostream* out) {
    *out << way.label;
}

class ObjectsPoolReuseOrder : public ObjectsPoolTest,
                              public ::testing::WithParamInterface<StoreWay> {};

TEST_P(ObjectsPoolReuseOrder, ReusesStoredCopiesInStoreOrderThenMakesANewOne) {
    GameObject* first = pool.GetOrCreateObject(&coin, &canvas);
    GameObject* second = pool.GetOrCreateObject(&coin, &canvas);
    // A parent other than the canvas shows that a reused copy is moved to the parent of the new
    // request.
    GameObject& other = engine.CreateObject("Other");
    GetParam().store(pool, first, second);

    // The queue holds first, then second. Two requests empty it in that order, and the third has
    // to build.
    GameObject* a = pool.GetOrCreateObject(&coin, &other);
    // The typed form returns a component of the object handed out, so the check below compares its
    // owner.
    Engine::Image* b = pool.GetOrCreateObject<Engine::Image>(&coin, &other);
    GameObject* c = pool.GetOrCreateObject(&coin, &other);

    EXPECT_EQ(a, first);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(&b->gameObject(), second);
    EXPECT_EQ(second->parent(), &other);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(second->activeInHierarchy());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, first);
    EXPECT_NE(c, second);
    EXPECT_EQ(c->name, "Coin");
    // Two builds come from the setup and one from c.
    EXPECT_EQ(builds, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Pool, ObjectsPoolReuseOrder,
    ::testing::Values(StoreWay{"OneByOne",
                               [](ObjectsPool& pool, GameObject* a, GameObject* b) {
                                   pool.Store(a);
                                   pool.Store(b);
                               }},
                      StoreWay{"ListOfObjects",
                               [](ObjectsPool& pool, GameObject* a, GameObject* b) {
                                   std::vector<GameObject*> list{a, b};
                                   pool.Store(list);
                                   // Storing a list also empties it, so the caller keeps no
                                   // pointers to objects that may be handed out again.
                                   EXPECT_TRUE(list.empty());
                               }},
                      StoreWay{"ListOfComponents",
                               [](ObjectsPool& pool, GameObject* a, GameObject* b) {
                                   // Given components, the pool stores the objects that carry
                                   // them; the prefab's builder added these images.
                                   std::vector<Engine::Image*> list{
                                       a->GetComponent<Engine::Image>(),
                                       b->GetComponent<Engine::Image>()};
                                   pool.Store(list);
                                   EXPECT_TRUE(list.empty());
                               }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ObjectsPoolTest, WithoutParentANewCopyGoesUnderTheHolderAndAReusedOneStaysPut) {
    GameObject* made = pool.GetOrCreateObject(&coin);
    EXPECT_EQ(made->parent(), pool.Holder());

    GameObject* placed = pool.GetOrCreateObject(&coin, &canvas);
    pool.Store(placed);
    placed->SetParent(&canvas);  // moved after storing: the pool leaves it there

    // The object made first was never stored, so this one is the only entry in the queue.
    EXPECT_EQ(pool.GetOrCreateObject(&coin), placed);
    EXPECT_EQ(placed->parent(), &canvas);
    EXPECT_TRUE(placed->activeSelf());
}

TEST_F(ObjectsPoolTest, ByNameReusesOrMakesAnEmptyObjectUnderTheHolder) {
    GameObject* made = pool.GetOrCreateObject(std::string_view("Spark"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Spark");
    EXPECT_EQ(made->parent(), pool.Holder());
    EXPECT_TRUE(made->components().empty());

    pool.Store(made);
    EXPECT_EQ(pool.GetOrCreateObject(std::string_view("Spark")), made);
    EXPECT_TRUE(made->activeSelf());
}

TEST_F(ObjectsPoolTest, AQueuedObjectDestroyedElsewhereIsNeverHandedOut) {
    GameObject* doomed = pool.GetOrCreateObject(&coin, &canvas);
    pool.Store(doomed);
    engine.Destroy(*doomed);
    // The frame lets the destruction take effect, so the next request meets a queue entry whose
    // object no longer exists.
    engine.RunFrames(1);

    GameObject* fresh = pool.GetOrCreateObject(&coin, &canvas);

    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
    // The dead entry was passed over and a second copy built.
    EXPECT_EQ(builds, 2);
}

TEST_F(ObjectsPoolTest, WithoutTemplateLogsAndReturnsNothing) {
    EXPECT_EQ(pool.GetOrCreateObject(static_cast<const Engine::Prefab*>(nullptr), &canvas),
              nullptr);
    EXPECT_EQ(pool.GetOrCreateObject<Engine::Image>(nullptr), nullptr);
    ASSERT_EQ(logs.size(), 2u);
    // The text is compared exactly, markup and spelling included, so it can change only together
    // with the pool's message.
    EXPECT_EQ(logs[0],
              "<color=#FF0000>[ObjectsPool] :: GetOrCreateObject :: Object tamplete is "
              "null</color>");
    EXPECT_EQ(logs[1], logs[0]);
}

TEST_F(ObjectsPoolTest, AfterClearRequestsFailStoresDoNothingAndQueuedObjectsAreGone) {
    // Weak references let the test ask whether the objects still exist without touching freed
    // memory.
    Engine::WeakRef<GameObject> queued(pool.GetOrCreateObject(&coin, &canvas));
    pool.Store(queued.Get());
    Engine::WeakRef<GameObject> holder(pool.Holder());
    GameObject& loose = engine.CreateObject("Coin", &canvas);

    pool.Clear();
    engine.RunFrames(1);
    EXPECT_FALSE(queued);
    EXPECT_FALSE(holder);

    // Each form of request has to fail in the same way and name the object asked for.
    const std::vector<std::function<GameObject*()>> requests{
        [&] { return pool.GetOrCreateObject(&coin, &canvas); },
        [&] { return pool.GetOrCreateObject(&coin); },
        [&] { return pool.GetOrCreateObject(std::string_view("Coin")); },
    };
    for (const auto& request : requests) {
        // Clearing first ties the single expected line to this request alone.
        logs.clear();
        EXPECT_EQ(request(), nullptr);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0],
                  "<color=#FF0000>[ObjectsPool] :: GetOrCreateObject :: Pool destroyed, but you "
                  "are still truing to create object - Coin</color>");
    }
    // The one build is the copy made before Clear; the refused requests never reached the builder.
    EXPECT_EQ(builds, 1);

    pool.Store(&loose);
    EXPECT_TRUE(loose.activeSelf());
    EXPECT_EQ(loose.parent(), &canvas);
    // A null holder shows that neither the requests nor Store made a new one after Clear.
    EXPECT_EQ(pool.Holder(), nullptr);

    pool.Reset();  // a new pool serves again
    ASSERT_NE(pool.GetOrCreateObject(&coin, &canvas), nullptr);
    EXPECT_EQ(pool.Holder()->name, "PoolObjectHolder");
}

}  // namespace
