// The event bus: slot order and reuse, identity of handlers, and what a raise sees when handlers
// subscribe or unsubscribe while it runs.
#include "core/base/EventsManager.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "core/base/GameEvents.h"
#include "core/base/SingletonRegistry.h"

namespace {

using Log = std::vector<std::string>;

// The record most tests raise; its value shows that a handler received the raised record itself.
// Pong exists to prove that record types are kept apart.
struct Ping : IEventInfo {
    explicit Ping(int v = 0) : value(v) {}
    int value;
};
struct Pong : IEventInfo {};

// Records its name when called, then runs its one-shot action (if any) from inside the raise.
class Probe {
public:
    // The log is held by reference and shared between probes, so it shows the order of calls
    // across all of them.
    Probe(std::string name, Log& log) : _name(std::move(name)), _log(log) {}

    void OnPing(const Ping& e) {
        _log.push_back(_name);
        lastValue = e.value;
        if (action) {
            // Moved out and cleared before it runs, so the action happens once even if it leads to
            // another raise that reaches this probe.
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
    void OnPong(const Pong&) { _log.push_back(_name + "-pong"); }

    // Builds a new handler on each call. Unsubscribing with it still works because handlers
    // compare by receiver and method, not by object.
    EventHandler<Ping> Handler() { return EventHandler<Ping>::Bind<&Probe::OnPing>(*this); }
    EventHandler<Pong> PongHandler() { return EventHandler<Pong>::Bind<&Probe::OnPong>(*this); }

    std::function<void()> action;
    int lastValue = -1;

private:
    std::string _name;
    Log& _log;
};

int gFreeCalls = 0;
void FreePing(Ping) {
    ++gFreeCalls;
}

class EventsManagerTest : public ::testing::Test {
protected:
    // The bus is a singleton and this fixture does not build on CoreFixture, so it drops the
    // singletons itself, both before and after each test, to keep subscriptions from leaking
    // between tests.
    void SetUp() override { SingletonRegistry::DropAll(); }
    void TearDown() override { SingletonRegistry::DropAll(); }

    EventsManager& Bus() { return EventsManager::Get(); }

    void SubscribeAll(std::initializer_list<Probe*> probes) {
        for (Probe* p : probes) {
            Bus().Subscribe(p->Handler());
        }
    }

    // Clears the log first, so the result holds the calls of this one raise and nothing earlier.
    Log Raise(int value = 1) {
        log.clear();
        Bus().Trigger(Ping(value));
        return log;
    }

    // Declared before the probes because they take a reference to it.
    Log log;
    Probe a{"A", log}, b{"B", log}, c{"C", log}, d{"D", log};
};

TEST_F(EventsManagerTest, CallsEveryHandlerInSlotOrderWithTheRaisedRecord) {
    SubscribeAll({&a, &b, &c});

    EXPECT_EQ(Raise(7), (Log{"A", "B", "C"}));
    EXPECT_EQ(c.lastValue, 7);
}

TEST_F(EventsManagerTest, NewRegistrationTakesTheLowestEmptiedSlot) {
    SubscribeAll({&a, &b, &c});
    // A, B and C hold slots 0, 1 and 2. Removing B empties slot 1, D moves into it, and the order
    // becomes A, D, C.
    Bus().Unsubscribe(b.Handler());
    Bus().Subscribe(d.Handler());

    EXPECT_EQ(Raise(), (Log{"A", "D", "C"}));
}

TEST_F(EventsManagerTest, DuplicateRegistrationsAreCalledOncePerSlotAndRemovedOneAtATime) {
    SubscribeAll({&a, &b, &a});
    EXPECT_EQ(Bus().CountOf(a.Handler()), 2u);
    EXPECT_EQ(Raise(), (Log{"A", "B", "A"}));

    // Removes the first match only. A held slots 0 and 2, so slot 0 empties and the remaining call
    // comes after B.
    Bus().Unsubscribe(a.Handler());
    EXPECT_EQ(Raise(), (Log{"B", "A"}));

    Bus().Unsubscribe(a.Handler());
    Bus().Unsubscribe(a.Handler());  // nothing left to remove
    EXPECT_EQ(Raise(), (Log{"B"}));
}

TEST_F(EventsManagerTest, SubscribeWithUnsubscribeKeepsExactlyOneRegistration) {
    Bus().Subscribe(a.Handler(), true);  // not registered yet: simply registers
    Bus().Subscribe(b.Handler());
    // The flag removes the existing registration before adding the new one. That empties slot 0,
    // the lowest free slot, so A keeps its place ahead of B however often this is repeated.
    Bus().Subscribe(a.Handler(), true);
    Bus().Subscribe(a.Handler(), true);

    EXPECT_EQ(Bus().CountOf(a.Handler()), 1u);
    EXPECT_EQ(Raise(), (Log{"A", "B"}));  // A went back into its own emptied slot 0
}

TEST_F(EventsManagerTest, TypesWithoutSubscribersHaveNoListAndTypesDoNotMix) {
    // Raising, unsubscribing and clearing must all cope with a type nobody has subscribed to, and
    // none of them may create a list for it as a side effect.
    Bus().Trigger(Ping(1));
    Bus().Unsubscribe(a.Handler());
    Bus().ClearEventsOf<Ping>();
    EXPECT_FALSE(Bus().HasListFor<Ping>());

    Bus().Subscribe(a.PongHandler());
    EXPECT_EQ(Raise(), Log{});
    EXPECT_FALSE(Bus().HasListFor<Ping>());
    EXPECT_TRUE(Bus().HasListFor<Pong>());
}

TEST_F(EventsManagerTest, HandlerThatUnsubscribesItselfStillLetsTheOthersRun) {
    SubscribeAll({&a, &b, &c});
    // B empties its own slot while the raise stands on it. The slots do not shift, so C is still
    // reached in this raise.
    b.action = [&] { Bus().Unsubscribe(b.Handler()); };

    EXPECT_EQ(Raise(), (Log{"A", "B", "C"}));
    EXPECT_EQ(Raise(), (Log{"A", "C"}));
}

TEST_F(EventsManagerTest, HandlerUnsubscribedBeforeItIsReachedIsNotCalled) {
    SubscribeAll({&a, &b, &c});
    // The raise looks at each slot when it gets there, not at a copy taken at the start, so C is
    // gone by the time slot 2 comes up.
    a.action = [&] { Bus().Unsubscribe(c.Handler()); };

    EXPECT_EQ(Raise(), (Log{"A", "B"}));
}

// Where a handler subscribed during a raise lands decides whether that raise calls it.
struct MidRaiseCase {
    const char* name;
    int emptiedSlot;  // slot of A, B, C emptied before the raise; -1 for none
    int subscriber;   // index of the probe that subscribes D while it runs
    Log firstRaise;
    Log secondRaise;
};

class MidRaiseSubscriptionTest : public EventsManagerTest,
                                 public ::testing::WithParamInterface<MidRaiseCase> {};

// Raises twice: the first result shows whether the running raise picks D up, the second shows the
// slot D ended in.
TEST_P(MidRaiseSubscriptionTest, FollowsTheSlotOfTheNewHandler) {
    const MidRaiseCase& tc = GetParam();
    std::array<Probe*, 3> probes = {&a, &b, &c};
    SubscribeAll({&a, &b, &c});
    if (tc.emptiedSlot >= 0) {
        Bus().Unsubscribe(probes[tc.emptiedSlot]->Handler());
    }
    probes[tc.subscriber]->action = [&] { Bus().Subscribe(d.Handler()); };

    EXPECT_EQ(Raise(), tc.firstRaise);
    EXPECT_EQ(Raise(), tc.secondRaise);
}

// With no empty slot, D is appended at slot 3 and still reached. With C's slot 2 emptied and A
// running in slot 0, D lands ahead of the walk and is called. With A's slot 0 emptied and B
// running in slot 1, D lands behind it and waits for the next raise. The case names become test
// names, so they must be plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidRaiseSubscriptionTest,
    ::testing::Values(
        MidRaiseCase{"AppendedAtTheEnd", -1, 1, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        MidRaiseCase{"EmptiedSlotAfterTheRunningOne", 2, 0, {"A", "B", "D"}, {"A", "B", "D"}},
        MidRaiseCase{"EmptiedSlotBeforeTheRunningOne", 0, 1, {"B", "C"}, {"D", "B", "C"}}),
    [](const ::testing::TestParamInfo<MidRaiseCase>& info) { return info.param.name; });

TEST_F(EventsManagerTest, HandlerAppendedPastTheReservedRoomIsCalledInTheSameRaise) {
    // The 17th registration moves the slots while the 16th handler is running.
    Log expected;
    // Held by pointer because the handlers are bound to the probes' addresses, which must not
    // change as this vector grows.
    std::vector<std::unique_ptr<Probe>> probes;
    for (size_t i = 0; i < EventsManager::kInitialSlots; ++i) {
        probes.push_back(std::make_unique<Probe>("P" + std::to_string(i), log));
        Bus().Subscribe(probes.back()->Handler());
        expected.push_back("P" + std::to_string(i));
    }
    // Only the last probe subscribes D, so every reserved slot is taken by then and the list has
    // to grow in the middle of the raise.
    probes.back()->action = [&] { Bus().Subscribe(d.Handler()); };
    expected.push_back("D");

    EXPECT_EQ(Raise(), expected);
}

TEST_F(EventsManagerTest, DestroyedComponentIsSkippedInsteadOfCalled) {
    // Derives from Component so that the bus can tell when the receiver's life has ended.
    struct Counter : Engine::Component {
        void OnPing(Ping) { ++calls; }
        int calls = 0;
    };
    Counter counter;
    Bus().Subscribe(EventHandler<Ping>::Bind<&Counter::OnPing>(counter));
    Bus().Subscribe(b.Handler());
    Bus().Trigger(Ping(1));
    ASSERT_EQ(counter.calls, 1);

    // Ends the component's life while its memory stays valid, so the test can still read the call
    // count afterwards.
    counter.Life().Kill();  // destroyed without unsubscribing
    EXPECT_EQ(Raise(), (Log{"B"}));
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(EventsManagerTest, SlotOfADestroyedComponentIsReusedEvenBeforeARaise) {
    struct Counter : Engine::Component {
        void OnPing(Ping) {}
    };
    Counter counter;
    Bus().Subscribe(EventHandler<Ping>::Bind<&Counter::OnPing>(counter));
    Bus().Subscribe(b.Handler());
    counter.Life().Kill();

    // No raise happens between the kill and this call, so subscribing itself must recognise the
    // dead receiver's slot 0 as free. C therefore runs before B.
    Bus().Subscribe(c.Handler());
    EXPECT_EQ(Raise(), (Log{"C", "B"}));
}

TEST_F(EventsManagerTest, FreeFunctionsAndListenersCompareByIdentity) {
    gFreeCalls = 0;
    int firstCalls = 0;
    int secondCalls = 0;
    // Each listener is its own receiver, so two listeners of the same record type stay distinct
    // and removing the first leaves the second subscribed.
    EventListener<Ping> first([&](Ping) { ++firstCalls; });
    EventListener<Ping> second([&](Ping) { ++secondCalls; });
    Bus().Subscribe(EventHandler<Ping>::Of<&FreePing>());
    Bus().Subscribe(first.Handler());
    Bus().Subscribe(second.Handler());

    EXPECT_EQ(Bus().CountOf(EventHandler<Ping>::Of<&FreePing>()), 1u);
    Bus().Unsubscribe(first.Handler());
    Bus().Trigger(Ping(1));
    EXPECT_EQ(gFreeCalls, 1);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);

    Bus().Unsubscribe(EventHandler<Ping>::Of<&FreePing>());
    Bus().Trigger(Ping(1));
    EXPECT_EQ(gFreeCalls, 1);
    EXPECT_EQ(secondCalls, 2);
}

TEST_F(EventsManagerTest, HandlersOfDifferentMethodsOnOneReceiverAreDistinct) {
    struct Two {
        void First(Ping) { log.push_back("first"); }
        void Second(Ping) { log.push_back("second"); }
        // Hides the fixture's log inside this struct, so the two methods write to the receiver's
        // own list.
        Log log;
    };
    Two two;
    Bus().Subscribe(EventHandler<Ping>::Bind<&Two::First>(two));
    Bus().Subscribe(EventHandler<Ping>::Bind<&Two::Second>(two));
    Bus().Unsubscribe(EventHandler<Ping>::Bind<&Two::First>(two));
    Bus().Trigger(Ping(1));

    EXPECT_EQ(two.log, Log{"second"});
}

TEST_F(EventsManagerTest, ClearingEmptiesListsButKeepsThemForReuse) {
    SubscribeAll({&a, &b});
    Bus().Subscribe(c.PongHandler());

    const std::array<std::type_index, 1> keepPong = {typeid(Pong)};
    // Pong is on the list of types to keep, so its handler survives while Ping's list is emptied.
    Bus().ClearAllEventsBut(keepPong);
    EXPECT_EQ(Raise(), Log{});
    Bus().Trigger(Pong());
    EXPECT_EQ(log, Log{"C-pong"});

    Bus().ClearEventsOf<Pong>();
    log.clear();
    Bus().Trigger(Pong());
    EXPECT_EQ(log, Log{});

    // A cleared list still exists, unlike that of a type never subscribed to, and takes new
    // handlers as usual.
    EXPECT_TRUE(Bus().HasListFor<Ping>());
    Bus().Subscribe(d.Handler());
    EXPECT_EQ(Raise(), Log{"D"});
}

TEST_F(EventsManagerTest, GameRecordsCarryTheirFields) {
    GameEvents::Items::CurrencyAdded added;
    std::string error;
    // The listeners copy what they need out of the record, so the fields can be checked after the
    // raise is over.
    EventListener<GameEvents::Items::CurrencyAdded> counter(
        [&](GameEvents::Items::CurrencyAdded e) { added = e; });
    EventListener<GameEvents::Login::Failed> login(
        [&](GameEvents::Login::Failed e) { error = e.error; });
    Bus().Subscribe(counter.Handler());
    Bus().Subscribe(login.Handler());

    Bus().Trigger(GameEvents::Items::CurrencyAdded(Currency::Tickets, 3));
    Bus().Trigger(GameEvents::Login::Failed("GooglePlay Login fail"));

    EXPECT_EQ(added.CurrencyType, Currency::Tickets);
    EXPECT_EQ(added.CurrencyAmount, 3);
    EXPECT_EQ(error, "GooglePlay Login fail");
    // The numbers are stored in player documents.
    EXPECT_EQ(static_cast<int>(Currency::Gems), 10);
    EXPECT_EQ(static_cast<int>(Currency::Tickets), 20);
}

}  // namespace
