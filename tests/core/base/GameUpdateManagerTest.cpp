// The per-frame callback lists: slot reuse, the walk rules when callbacks change the list while
// it is walked, and the time scale.
#include "core/base/GameUpdateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"

namespace {

// Shared by every listener and ticker, so it shows the order of calls across them. It outlives a
// test, which is why the fixture's constructor clears it.
std::vector<std::string> g_calls;

// A listener that logs "<name> <dt>" and can run an action from inside its call.
class Listener {
public:
    explicit Listener(std::string n) : name(std::move(n)) {}
    void Tick(float dt) {
        // The first four characters keep two decimals: 0.5 is printed as 0.500000 and logged as
        // "0.50".
        g_calls.push_back(name + " " + std::to_string(dt).substr(0, 4));
        // The action stays in place after it runs, so it repeats each frame unless it clears
        // itself. Those that subscribe D do so, or D would be added again in the second frame.
        if (action) {
            action();
        }
    }
    // Bound to this object's address, so a listener must stay where it is while subscribed.
    UpdateCallback Callback() { return UpdateCallback::Bind<&Listener::Tick>(*this); }
    std::string name;
    std::function<void()> action;
};

class Ticker : public Engine::Component {
public:
    void Tick(float) { g_calls.push_back("ticker"); }
};

class GameUpdateManagerTest : public CoreFixture {
protected:
    GameUpdateManagerTest() { g_calls.clear(); }
    GameUpdateManager& updates = GameCore::utils().update();
    Listener a{"A"}, b{"B"}, c{"C"}, d{"D"};
    // One engine step walks both lists once. The default of 0.5 s is exact in binary, and so is
    // its half.
    void Frame(float dt = 0.5f) { engine->Step(dt); }
};

}  // namespace

TEST_F(GameUpdateManagerTest, ListsStartWithRoomFor512AndTimeScaleOne) {
    EXPECT_GE(updates.updateListeners.Capacity(), 512u);
    EXPECT_GE(updates.unscaledUpdateListeners.Capacity(), 512u);
    EXPECT_EQ(updates.TimeScale, 1.0f);
}

TEST_F(GameUpdateManagerTest, AnEmptiedSlotIsReusedSoOrderIsADC) {
    updates.update_Subscribe(a.Callback(), false);
    updates.update_Subscribe(b.Callback(), false);
    updates.update_Subscribe(c.Callback(), false);
    // B leaves slot 1 empty and D fills it, so the list stays at three slots and D runs between A
    // and C.
    updates.update_Unsubscribe(b.Callback());
    updates.update_Subscribe(d.Callback(), false);
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A 0.50", "D 0.50", "C 0.50"}));
    EXPECT_EQ(updates.updateListeners.SlotCount(), 3u) << "slots are never removed";
}

TEST_F(GameUpdateManagerTest, SubscribingTwiceCallsTwiceUnlessAskedToReplace) {
    updates.update_Subscribe(a.Callback(), false);
    updates.update_Subscribe(a.Callback(), false);
    Frame();
    EXPECT_EQ(g_calls.size(), 2u);

    g_calls.clear();
    // Both of A's slots are emptied before the one new registration is made, so the count drops
    // from 2 to 1.
    updates.update_Subscribe(a.Callback(), true);
    Frame();
    EXPECT_EQ(g_calls.size(), 1u) << "unsubscribeIfExist empties every equal slot first";
    EXPECT_EQ(updates.updateListeners.CountOf(a.Callback()), 1u);
}

TEST_F(GameUpdateManagerTest, CallbacksCompareByTargetAndMethod) {
    // Has the same name as a on purpose: the name plays no part in the comparison, only the target
    // and the method do.
    Listener other{"A"};
    EXPECT_EQ(a.Callback(), a.Callback());
    EXPECT_FALSE(a.Callback() == other.Callback()) << "same method, other target";
    EXPECT_FALSE(a.Callback() == UpdateCallback::Of([](float) {}));
}

// One scenario of changing the list during a walk, with the calls expected in that frame and in
// the one after it.
struct WalkCase {
    const char* name;
    // Set up a, b, c subscribed in that order, then change the list from inside b's call.
    std::function<void(GameUpdateManagerTest&, GameUpdateManager&, Listener&, Listener&, Listener&,
                       Listener&)>
        arrange;
    std::vector<std::string> firstFrame;
    std::vector<std::string> secondFrame;
};

// The parameter is an index into kWalkCases, so a case added to the table is picked up by the
// range below.
class WalkRules : public GameUpdateManagerTest, public ::testing::WithParamInterface<int> {};

// A, B and C hold slots 0, 1 and 2, and B makes the change from slot 1. An emptied slot 2 that is
// refilled is still ahead and runs in the same frame; a refilled slot 0 is already behind and
// waits. A callback appended at slot 3 waits too, because the walk does not go past the slots it
// began with. The event bus differs here: it does call a handler appended during a raise.
const WalkCase kWalkCases[] = {
    {"unsubscribing itself stops at once",
     [](auto&, GameUpdateManager& u, Listener&, Listener& b, Listener&, Listener&) {
         b.action = [&u, &b] { u.update_Unsubscribe(b.Callback()); };
     },
     {"A 0.50", "B 0.50", "C 0.50"},
     {"A 0.50", "C 0.50"}},
    {"unsubscribing a later one skips it in the same walk",
     [](auto&, GameUpdateManager& u, Listener&, Listener& b, Listener& c, Listener&) {
         b.action = [&u, &c] { u.update_Unsubscribe(c.Callback()); };
     },
     {"A 0.50", "B 0.50"},
     {"A 0.50", "B 0.50"}},
    {"an appended callback runs from the next frame",
     [](auto&, GameUpdateManager& u, Listener&, Listener& b, Listener&, Listener& d) {
         b.action = [&u, &b, &d] {
             u.update_Subscribe(d.Callback(), false);
             b.action = nullptr;
         };
     },
     {"A 0.50", "B 0.50", "C 0.50"},
     {"A 0.50", "B 0.50", "C 0.50", "D 0.50"}},
    {"a callback put into an emptied later slot runs in the same walk",
     [](auto&, GameUpdateManager& u, Listener&, Listener& b, Listener& c, Listener& d) {
         b.action = [&u, &b, &c, &d] {
             u.update_Unsubscribe(c.Callback());
             u.update_Subscribe(d.Callback(), false);
             b.action = nullptr;
         };
     },
     {"A 0.50", "B 0.50", "D 0.50"},
     {"A 0.50", "B 0.50", "D 0.50"}},
    {"a callback put into an emptied earlier slot waits for the next walk",
     [](auto&, GameUpdateManager& u, Listener& a, Listener& b, Listener&, Listener& d) {
         b.action = [&u, &a, &b, &d] {
             u.update_Unsubscribe(a.Callback());
             u.update_Subscribe(d.Callback(), false);
             b.action = nullptr;
         };
     },
     {"A 0.50", "B 0.50", "C 0.50"},
     {"D 0.50", "B 0.50", "C 0.50"}},
};

TEST_P(WalkRules, ChangesDuringAWalk) {
    const WalkCase& test = kWalkCases[GetParam()];
    SCOPED_TRACE(test.name);
    updates.update_Subscribe(a.Callback(), false);
    updates.update_Subscribe(b.Callback(), false);
    updates.update_Subscribe(c.Callback(), false);
    // Only prepares B's action; the list itself changes once B is called in the first frame.
    test.arrange(*this, updates, a, b, c, d);
    // The frame in which the change happens; the second one shows the state that remains.
    Frame();
    EXPECT_EQ(g_calls, test.firstFrame);
    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, test.secondFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkRules,
                         ::testing::Range(0, static_cast<int>(std::size(kWalkCases))));

TEST_F(GameUpdateManagerTest, TimeScaleAppliesToTheScaledListOnlyAndUnscaledRunsFirst) {
    updates.TimeScale = 0.5f;
    updates.update_Subscribe(a.Callback(), false);
    updates.update_Subscribe_Unscaled(b.Callback(), false);
    // The scaled list gets 0.5 * 0.5 = 0.25 and the unscaled one the full 0.5. B was subscribed
    // last yet runs first, because the unscaled list is walked before the scaled one.
    Frame(0.5f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B 0.50", "A 0.25"}));

    // Each list has its own unsubscribe call, and A in the scaled list is not affected by this
    // one.
    updates.update_Unsubscribe_Unscaled(b.Callback());
    g_calls.clear();
    Frame(0.5f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A 0.25"}));
}

TEST_F(GameUpdateManagerTest, ACallbackOfADestroyedComponentIsDroppedNotCalled) {
    Engine::GameObject& object = engine->CreateObject("Ticker");
    Ticker& ticker = object.AddComponent<Ticker>();
    updates.update_Subscribe(UpdateCallback::Bind<&Ticker::Tick>(ticker), false);
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ticker"}));

    // Destruction takes effect at the end of the next frame, so the ticker may still be called
    // once more. The log is cleared after that frame, and only the one following it must be
    // silent.
    engine->Destroy(object);
    Frame();  // destroyed at the end of this frame, after its last call
    g_calls.clear();
    Frame();
    EXPECT_TRUE(g_calls.empty());
    // A takes over the ticker's slot 0, so the count stays at 1 and does not grow to 2.
    updates.update_Subscribe(a.Callback(), false);
    EXPECT_EQ(updates.updateListeners.SlotCount(), 1u) << "its slot was emptied and reused";
}
