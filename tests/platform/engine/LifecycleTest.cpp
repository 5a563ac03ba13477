// Component hooks, activity, destruction and object lookup.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"

namespace {

// Hooks get no pointer to the test, so the components below append to this shared log, and the
// tests compare it as a whole. An extra, missing or reordered hook call therefore fails a test.
// The log outlives each engine, so it has to be emptied before a test and between the phases of
// one.
std::vector<std::string> g_calls;

// Turns each overridden hook into one log entry made of the label and the hook name, so several
// components can share the log and still be told apart.
class Recorder : public Engine::Component {
public:
    explicit Recorder(std::string label) : _label(std::move(label)) {}

protected:
    void Awake() override { g_calls.push_back(_label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(_label + ".OnEnable"); }
    void Start() override { g_calls.push_back(_label + ".Start"); }
    void Update(float) override { g_calls.push_back(_label + ".Update"); }
    void OnDisable() override { g_calls.push_back(_label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(_label + ".OnDestroy"); }
    // One hook yields two different entries: true logs ".Pause" and false logs ".Resume".
    void OnApplicationPause(bool paused) override {
        g_calls.push_back(_label + (paused ? ".Pause" : ".Resume"));
    }

private:
    std::string _label;
};

// Logs its label on each Update and application pause: the two kinds of walk over components.
class Listener : public Engine::Component {
public:
    explicit Listener(std::string label) : _label(std::move(label)) {}

protected:
    void Update(float) override { Heard(); }
    void OnApplicationPause(bool) override { Heard(); }
    // Both walks end in this one virtual, so a subclass that overrides it acts in either walk and
    // the same expected list serves both.
    virtual void Heard() { g_calls.push_back(_label); }

private:
    std::string _label;
};

// A listener that changes the objects the first time it is reached, in the middle of the walk.
class Mutator : public Listener {
public:
    // The change is stored and runs later, in the middle of a walk, so what it captures by
    // reference must still exist then.
    explicit Mutator(std::function<void()> change)
        : Listener("mutator"), _change(std::move(change)) {}

protected:
    void Heard() override {
        // Logging comes first, so "mutator" stands ahead of whatever the change makes other
        // components log.
        Listener::Heard();
        // The exchange empties _change before the call, so a later or nested visit finds an empty
        // function, which tests false, and just logs.
        if (auto change = std::exchange(_change, nullptr)) {
            change();
        }
    }

private:
    std::function<void()> _change;
};

// Googletest builds a new fixture for each test, which gives each one a fresh engine; the global
// log has no such reset, hence the clear in SetUp.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine::Engine engine;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderAcrossFramesAndDestroyWaitsForTheEndOfTheFrame) {
    Engine::GameObject& object = engine.CreateObject("A");
    object.AddComponent<Recorder>("a");
    // On an active object Awake and OnEnable run inside AddComponent, before the first frame.
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable"}));

    // Two frames give one Start and two Updates: Start runs once, ahead of the first Update.
    engine.Step(0.016f);
    engine.Step(0.016f);
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));

    g_calls.clear();
    engine.Destroy(object);
    EXPECT_TRUE(g_calls.empty()) << "destroy is deferred";
    EXPECT_EQ(engine.Find("A"), nullptr) << "but the object is no longer found";
    engine.Step(0.016f);
    // There is no a.Update here: once its destroy has been asked for, the component is not updated
    // in the frame that removes it.
    EXPECT_EQ(g_calls, (Calls{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivationAndChildrenFollowTheirParent) {
    Engine::GameObject& parent = engine.CreateObject("Parent");
    // The parent is switched off before the child exists, so the Recorder is added under an
    // inactive parent and even its Awake is held back.
    parent.SetActive(false);
    Engine::GameObject& child = engine.CreateObject("Child", &parent);
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(g_calls.empty());
    // The child's own flag was not touched; the parent alone makes it inactive.
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"c.Awake", "c.OnEnable"}));
    // Switching off and on again adds OnDisable and OnEnable but no second Awake.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));

    g_calls.clear();
    // The child's own flag goes off first, which logs the one OnDisable. The parent's later
    // changes add nothing, because the child is inactive whatever the parent does.
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable"})) << "an inactive child stays asleep";
}

TEST_F(LifecycleTest, ApplicationNoticesReachOnlyActiveComponents) {
    engine.CreateObject("On").AddComponent<Recorder>("on");
    Engine::GameObject& off = engine.CreateObject("Off");
    off.AddComponent<Recorder>("off");
    off.SetActive(false);
    // Drops the Awake, OnEnable and OnDisable entries from the set-up, so that just the notices
    // are compared.
    g_calls.clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    EXPECT_EQ(g_calls, (Calls{"on.Pause", "on.Resume"}));
}

// What a component changes while a walk runs: objects and components it adds are first reached
// by the next walk, even on an object the walk has not reached yet; what it destroys or
// deactivates ahead of the walk is not reached.
TEST_F(LifecycleTest, ChangesDuringAWalkShowFromTheNextWalk) {
    // Each case runs the same scene through one kind of walk: a frame reaches Update, a notice
    // reaches OnApplicationPause.
    const struct {
        const char* walk;
        std::function<void(Engine::Engine&)> run;
    } walks[] = {
        {"frame", [](Engine::Engine& e) { e.Step(0.016f); }},
        {"notice", [](Engine::Engine& e) { e.SendApplicationPause(true); }},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.walk);
        g_calls.clear();
        // A separate engine per case keeps the objects of the first case out of the second.
        Engine::Engine local;
        // The order of creation matters: the Mutator sits on First, so Second and Hidden still lie
        // ahead of the walk when the change runs.
        Engine::GameObject& first = local.CreateObject("First");
        Engine::GameObject& second = local.CreateObject("Second");
        Engine::GameObject& hidden = local.CreateObject("Hidden");
        second.AddComponent<Listener>("kept");
        Listener& doomed = second.AddComponent<Listener>("doomed");
        hidden.AddComponent<Listener>("hidden");
        // This component is added last but expected first, since the walk reaches First before
        // Second however late its component came.
        first.AddComponent<Mutator>([&] {
            second.AddComponent<Listener>("added");
            local.CreateObject("Third").AddComponent<Listener>("created");
            // Destroys one component and leaves its object alone, so "kept" on the same object
            // must still be reached.
            local.Destroy(doomed);
            hidden.SetActive(false);
        });

        walk.run(local);
        // Of the six listeners two are heard: "added" and "created" are too new, "doomed" is
        // destroyed and "hidden" is inactive.
        EXPECT_EQ(g_calls, (Calls{"mutator", "kept"}));
        g_calls.clear();
        // The Mutator's change is spent by now, so the second walk adds nothing further and
        // "added" and "created" appear once each.
        walk.run(local);
        EXPECT_EQ(g_calls, (Calls{"mutator", "kept", "added", "created"}));
    }
}

TEST_F(LifecycleTest, FindsByNameTypeAndChildPath) {
    Engine::GameObject& root = engine.CreateObject("Scroll");
    Engine::GameObject& viewport = engine.CreateObject("Viewport", &root);
    Engine::GameObject& content = engine.CreateObject("Content", &viewport);
    content.AddComponent<Recorder>("r");

    // The path starts at the children of the object searched, so the root's own name is not part
    // of it.
    EXPECT_EQ(root.Find("Viewport/Content"), &content);
    EXPECT_EQ(root.Find("Viewport/Missing"), nullptr);
    // The engine-wide search takes a bare name and finds the object two levels down.
    EXPECT_EQ(engine.Find("Content"), &content);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), content.GetComponent<Recorder>());
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), content.GetComponent<Recorder>());

    // Content's own flag stays on, but its inactive parent is enough to hide it from both lookups.
    // Passing true to FindObjectOfType brings inactive objects back in.
    viewport.SetActive(false);
    EXPECT_EQ(engine.Find("Content"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, FindsActiveTaggedObjectsInCreationOrderUntilTheirDestroyIsAsked) {
    // Row carries no "Star" tag; it is there to be a parent. Second has no parent, so the expected
    // order runs across levels of the tree.
    Engine::GameObject& row = engine.CreateObject("Row");
    Engine::GameObject& first = engine.CreateObject("First", &row);
    Engine::GameObject& hidden = engine.CreateObject("Hidden", &row);
    Engine::GameObject& second = engine.CreateObject("Second");
    Engine::GameObject& other = engine.CreateObject("Other", &row);
    for (Engine::GameObject* object : {&first, &hidden, &second}) {
        object->tag = "Star";
    }
    other.tag = "Plain";
    // Hidden keeps its tag, so its absence from the results comes from being inactive.
    hidden.SetActive(false);

    EXPECT_EQ(engine.FindWithTag("Star"), &first);
    EXPECT_EQ(engine.FindGameObjectsWithTag("Star"),
              (std::vector<Engine::GameObject*>{&first, &second}));
    EXPECT_EQ(engine.FindWithTag("star"), nullptr);  // tags match exactly

    // No frame runs after this, so first still exists; the lookup skips it as soon as the destroy
    // is asked for.
    engine.Destroy(first);
    EXPECT_EQ(engine.FindWithTag("Star"), &second);
    // The object tagged "Plain" is active itself, and drops out because its parent is not.
    row.SetActive(false);
    EXPECT_EQ(engine.FindGameObjectsWithTag("Plain"), std::vector<Engine::GameObject*>{});
}

TEST_F(LifecycleTest, WeakReferencesClearWhenTheTargetIsDestroyed) {
    Engine::GameObject& object = engine.CreateObject("A");
    Engine::WeakRef<Engine::GameObject> ref(&object);
    Engine::WeakRef<Recorder> component(&object.AddComponent<Recorder>("a"));
    engine.Destroy(object);
    // The object lives until the end of the frame, so the reference still holds here. The next
    // Step clears the reference to the object and the one to its component.
    EXPECT_TRUE(ref);
    engine.Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(component);
}

TEST_F(LifecycleTest, PrefabTreesWakeTogetherOnceBuilt) {
    Engine::Prefab prefab{
        "Card", [](Engine::GameObject& root) {
            root.AddComponent<Recorder>("root");
            // The builder is handed just the root, so it reaches the engine through Current() to
            // create the child.
            Engine::Engine::Current().CreateObject("Face", &root).AddComponent<Recorder>("face");
        }};
    Engine::GameObject& card = engine.Instantiate(prefab);
    EXPECT_EQ(card.name, "Card");
    EXPECT_NE(card.Find("Face"), nullptr);
    // The root's Awake and OnEnable both come before the child's Awake: hooks are paired per
    // component, not run as all Awakes and then all OnEnables.
    EXPECT_EQ(g_calls, (Calls{"root.Awake", "root.OnEnable", "face.Awake", "face.OnEnable"}));
}

TEST_F(LifecycleTest, PostedWorkFromAnotherThreadRunsOnTheNextFrame) {
    int ran = 0;
    std::thread worker([&] { engine.Post([&] { ++ran; }); });
    // Joining first makes sure the work is already queued, so the 0 below shows that Post does not
    // run it by itself.
    worker.join();
    EXPECT_EQ(ran, 0);
    engine.Step(0.016f);
    EXPECT_EQ(ran, 1);
}

// Waiting on the manual clock for work another thread delivers: true once it arrived, false when
// the real-time limit passes first.
TEST_F(LifecycleTest, RunUntilWaitsInRealTimeForWorkFromAnotherThread) {
    bool arrived = false;
    std::thread worker([&] { engine.Post([&] { arrived = true; }); });
    // The ten seconds are a ceiling for a slow machine, since the wait ends once the predicate
    // holds.
    EXPECT_TRUE(engine.RunUntil([&] { return arrived; }, 10.0));
    worker.join();
    // This predicate cannot become true, so the call ends by its limit of 0.05 s.
    EXPECT_FALSE(engine.RunUntil([] { return false; }, 0.05));
}

// The real-time loop does not hold an answer back until the next frame: work posted while it
// waits runs before that frame, and work that keeps posting more does not hold the frame up.
TEST_F(LifecycleTest, TheRealTimeLoopRunsPostedWorkWhileItWaitsForTheNextFrame) {
    engine.SetTargetFrameRate(2);  // half a second between frames: ample for a post to arrive
    std::atomic<bool> posted{false};
    bool ranBeforeSecondFrame = false;
    int ran = 0;
    // The lambda posts itself through this variable, which it captures by reference, so the
    // variable has to outlive the loop.
    std::function<void()> again = [&] {
        ++ran;
        engine.Post(again);  // each run asks for another at once
    };
    std::thread worker;
    int frames = 0;
    engine.RunRealTime([&] {
        if (frames == 0) {
            // The worker starts in the first frame, so its posts arrive during the half second
            // before the second.
            worker = std::thread([&] {
                engine.Post([&] { posted = true; });
                engine.Post(again);
            });
        } else if (frames == 1) {
            // Read at the start of the second frame, so it is true only if the posted work ran
            // during the wait.
            ranBeforeSecondFrame = posted;
        }
        // The test looks at the old count and then raises it: 0 and 1 continue, 2 stops, which
        // leaves frames at 3.
        return frames++ < 2;
    });
    worker.join();
    EXPECT_TRUE(ranBeforeSecondFrame);
    // How often the work repeats depends on timing, so the test asks just for more than one run.
    EXPECT_GT(ran, 1);
    EXPECT_EQ(frames, 3);  // the loop still reached its end
}
