// The hub's list of senders: registration once, order of delivery, removal on destroy, changes of
// the list while an event is handed out.
#include <gtest/gtest.h>

#include "analytics/AnalyticsFixture.h"
#include "analytics/ProductLogSender.h"

namespace {

class AnalyticsHubTest : public AnalyticsFixture {};

// Removes a sender (itself or another) when it receives an event.
class RemovingSender : public RecordingSender {
public:
    // The event is recorded before the removal, so a sender that removes itself still shows the
    // event it was handling.
    void CustomEvent(CustomEventTypes type, const CustomEventData& data) override {
        RecordingSender::CustomEvent(type, data);
        GameCore::analytics().RemoveSender(victim);
    }
    IAnalyticsSender* victim = nullptr;
};

TEST_F(AnalyticsHubTest, SceneSenderActiveTwiceIsRegisteredOnceAndLeavesWhenDestroyed) {
    auto& object = engine->CreateObject("Senders");
    auto& sender = object.AddComponent<ProductLogSender>();
    // Switching the object off and on gives the component a second chance to register; the list
    // must still hold it once.
    object.SetActive(false);
    object.SetActive(true);

    ASSERT_EQ(hub->Senders().size(), 1u);
    EXPECT_EQ(hub->Senders()[0], &sender);
    EXPECT_TRUE(Logged("Added another analytics sender -- ProductLogSender"));

    engine->Destroy(object);
    // The frame lets the destruction take effect before the list is checked.
    engine->RunFrames(1);
    EXPECT_TRUE(hub->Senders().empty());
    hub->Send_SeasonCompleted(1);  // must not reach the destroyed sender
}

TEST_F(AnalyticsHubTest, EventsGoToEverySenderInRegistrationOrder) {
    std::vector<IAnalyticsSender*> order;
    struct OrderSender : RecordingSender {
        std::vector<IAnalyticsSender*>* order = nullptr;
        // Notes who was called instead of recording the event, so both senders write into one
        // shared sequence.
        void CustomEvent(CustomEventTypes type, const CustomEventData& data) override {
            order->push_back(this);
        }
    } a, b;
    a.order = &order;
    b.order = &order;
    hub->AddAnalyticsSender(&b);
    hub->AddAnalyticsSender(&a);
    // Adding `b` again must neither call it twice nor move it behind `a`: the expected order stays
    // b, a.
    hub->AddAnalyticsSender(&b);

    hub->Send_TutorialComplete(1);

    EXPECT_EQ(order, (std::vector<IAnalyticsSender*>{&b, &a}));
    // Both senders live on this test's stack, so the hub must let go of their pointers before they
    // go out of scope.
    hub->RemoveSender(&a);
    hub->RemoveSender(&b);
}

TEST_F(AnalyticsHubTest, SenderRemovedDuringDeliveryIsNotCalledAfterwards) {
    RemovingSender remover;
    RecordingSender later;
    remover.victim = &later;
    // The remover has to be registered first, so that `later` is still waiting for its turn when
    // it is taken off the list.
    hub->AddAnalyticsSender(&remover);
    hub->AddAnalyticsSender(&later);

    hub->Send_AppearanceChosen(1);

    EXPECT_EQ(remover.events.size(), 1u);
    EXPECT_TRUE(later.events.empty());
    // `later` was already taken off during the delivery, which leaves the remover as the one to
    // unregister.
    hub->RemoveSender(&remover);
}

TEST_F(AnalyticsHubTest, ReportsWithoutSendersGoNowhere) {
    hub->Send_EpisodeCompleted(1, 1);
    // Absent data must be accepted too, even with nobody to receive it.
    hub->SendCustomEvent(CustomEventTypes::Game_Open, nullptr);
    EXPECT_TRUE(hub->Senders().empty());
    EXPECT_TRUE(Platform::AnalyticsLog::Events().Entries().empty());
}

}  // namespace
