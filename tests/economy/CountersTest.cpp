// The countdown widget and the balance counters: the two time formats, a hidden and a shown
// ticket countdown, a countdown already due, the counters' change effect, and a ticket counter
// uploading when its countdown ends.
#include <gtest/gtest.h>

#include "data/NewStorage.h"
#include "economy/EconomyFixture.h"
#include "economy/ResourceComponent.h"
#include "economy/Timer.h"
#include "platform/engine/Engine.h"

namespace {

using namespace std::chrono_literals;

// Fields are cut off, not rounded: 3:59:59 loses its seconds and stays "03:59". Hours are taken
// modulo a day, so 25 h 1 min leaves 1 h and gives "01:01".
TEST(TimerFormat, WritesTwoOrThreeDigitFields) {
    struct Case {
        std::chrono::seconds left;
        Timer::Digits digits;
        const char* expected;
    };
    const Case cases[] = {
        {3h + 59min + 59s, Timer::Digits::ThreeDigits, "03:59:59"},
        {3h + 59min + 59s, Timer::Digits::TwoDigits, "03:59"},
        {5s, Timer::Digits::ThreeDigits, "00:00:05"},
        {25h + 1min, Timer::Digits::TwoDigits, "01:01"},  // hours of the day part
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Timer::Format(c.left, c.digits), c.expected);
    }
}

// Builds counters over the fixture's storage. A counter reads the balance and timer text when it
// starts, so the ticket tests call StartTickets before MakeCounter. Later SetValue calls raise no
// currency event and start no upload; the counter notices them through an upload's answer, a
// notice or a direct UpdateTimer.
class CountersTest : public EconomyFixture {
protected:
    // A counter of `type` with its texts, tweens and (for tickets) a countdown.
    ResourceComponent& MakeCounter(Currency type) {
        Engine::GameObject& root = engine->CreateObject("Counter");
        auto& counter = root.AddComponent<ResourceComponent>();
        counter.currencyType = type;
        counter.textBox = &engine->CreateObject("Text", &root).AddComponent<Engine::Text>();
        Engine::GameObject& anim = engine->CreateObject("Anim", &root);
        counter.animText = &anim.AddComponent<Engine::Text>();
        counter.alphaTween = &anim.AddComponent<Engine::Tween>();
        // The empty setter discards the value, so the tween as set up here changes no colour by
        // itself.
        counter.alphaTween->SetFloat(0, 1, [](float) {});
        counter.positionTween = &anim.AddComponent<Engine::Tween>();
        counter.positionTween->SetPosition({}, {0, 20, 0});
        if (type == Currency::Tickets) {
            Engine::GameObject& timerObject = engine->CreateObject("Timer", &root);
            counter.timer = &timerObject.AddComponent<Timer>();
            counter.timer->timerText = &timerObject.AddComponent<Engine::Text>();
        }
        // The frame comes last because the counter's start uses the text and timer assigned above.
        engine->RunFrames(1);  // Start
        return counter;
    }

    void StartTickets(int tickets, const char* timerText) {
        storage().tickets.SetValue(tickets);
        storage().tickets_respawn.SetValue(std::string(timerText));
    }
};

TEST_F(CountersTest, ATicketCountdownIsShownOnlyWithNoTicketsLeft) {
    // About half a second past the start once the first frame ran: 3:59:59 and a bit left.
    SetStart(std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + 10h + 500ms);
    // The countdown lasts four hours from the stored start: at 10:00:00.5 a start of 10:00:00
    // leaves 3:59:59.5, shown without the fraction.
    StartTickets(0, "2024-05-01T10:00:00Z");
    ResourceComponent& empty = MakeCounter(Currency::Tickets);
    EXPECT_EQ(empty.textBox->text(), "0");
    EXPECT_TRUE(empty.timer->Running());
    EXPECT_EQ(empty.timer->timerText->text(), "03:59:59");

    StartTickets(1, "2024-05-01T10:00:00Z");
    ResourceComponent& one = MakeCounter(Currency::Tickets);
    EXPECT_TRUE(one.timer->Running());
    EXPECT_EQ(one.timer->timerText->text(), "") << "running but hidden with one ticket";

    StartTickets(2, "");
    ResourceComponent& enough = MakeCounter(Currency::Tickets);
    EXPECT_FALSE(enough.timer->Running());
}

TEST_F(CountersTest, ATimerSetUpNoticeRestartsTheTicketCountdown) {
    StartTickets(2, "");
    ResourceComponent& tickets = MakeCounter(Currency::Tickets);
    ASSERT_FALSE(tickets.timer->Running());
    storage().tickets.SetValue(1);
    // 09:00 is one hour before the fixture clock's 10:00, so about three of the four hours are
    // left and the countdown is not yet due. The balance was lowered without an event, so the
    // notice below is what makes the counter look again.
    storage().SetTicketsRespawnTime(DateTime{2024, 5, 1, 9, 0, 0});
    NewStorage::TicketsTimerSetUp();
    EXPECT_TRUE(tickets.timer->Running());
}

TEST_F(CountersTest, ACountdownAlreadyDueEndsAfterHalfASecondAndUploads) {
    StartTickets(0, "");  // no start time: due long ago
    ResourceComponent& counter = MakeCounter(Currency::Tickets);
    int finished = 0;
    counter.timer->onTimerFinished.Add([&] { ++finished; });
    const size_t before = uploads.pending.size();
    engine->RunFor(0.4);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(uploads.pending.size(), before);
    engine->RunFor(0.2);  // crosses 0.5 s
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(counter.timer->Running());
    ASSERT_EQ(uploads.pending.size(), before + 1) << "the end of the countdown uploads";

    // The refilled document arrives with the answer; the counter shows it.
    storage().tickets.SetValue(2);
    // The answer's callback refreshes the text, so the new balance has to be stored before it
    // runs.
    uploads.AnswerAll();
    EXPECT_EQ(counter.textBox->text(), "2");
}

// The start and two more updates would leave three finish handlers if each added its own, and the
// end would upload three times. Running 0.6 s passes the half second even if the last update began
// the wait anew.
TEST_F(CountersTest, RepeatedTimerUpdatesKeepOneFinishHandler) {
    StartTickets(0, "");
    ResourceComponent& counter = MakeCounter(Currency::Tickets);
    counter.UpdateTimer();
    counter.UpdateTimer();
    const size_t before = uploads.pending.size();
    engine->RunFor(0.6);
    EXPECT_EQ(uploads.pending.size(), before + 1);
}

// From 1 ticket the rise to 3 stops a running countdown, which gives one finish notice and still a
// single upload. From 2 tickets nothing was running, so there is no notice, yet UpdateTimer
// uploads once all the same.
TEST_F(CountersTest, StoppingTheTicketCountdownUploadsOnce) {
    const struct {
        const char* name;
        int tickets;  // at the start; the countdown runs below 2
        int finishNotices;
    } cases[] = {
        {"a countdown running", 1, 1},
        {"no countdown", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartTickets(c.tickets, "2024-05-01T10:00:00Z");
        ResourceComponent& counter = MakeCounter(Currency::Tickets);
        int finished = 0;
        counter.timer->onTimerFinished.Add([&] { ++finished; });
        storage().tickets.SetValue(3);
        const size_t before = uploads.pending.size();
        counter.UpdateTimer();
        EXPECT_FALSE(counter.timer->Running());
        EXPECT_EQ(finished, c.finishNotices);
        EXPECT_EQ(uploads.pending.size(), before + 1);
        // Without this the counter of the first round would live on beside the second and could
        // add to its upload count.
        engine->Destroy(counter.gameObject());
    }
}

TEST_F(CountersTest, CountersShowTheBalanceAndASignedColouredChange) {
    ResourceComponent& gems = MakeCounter(Currency::Gems);
    EXPECT_EQ(gems.animText->color().a, 0) << "no change effect at start";

    storage().AddCurrency(10, Currency::Gems, 1.35f);
    uploads.AnswerAll();
    // The delay of 1.35 s starts with the answer, so 1.4 s is just past the event: the effect has
    // begun and its movement is still playing.
    engine->RunFor(1.4);
    EXPECT_EQ(gems.textBox->text(), "10");
    EXPECT_EQ(gems.animText->text(), "+10");
    EXPECT_EQ(gems.animText->color(), (Engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(gems.positionTween->isPlaying());

    storage().AddCurrency(-4, Currency::Gems, 0);
    uploads.AnswerAll();
    EXPECT_EQ(gems.textBox->text(), "6");
    EXPECT_EQ(gems.animText->text(), "-4");
    EXPECT_EQ(gems.animText->color(), (Engine::Color{1, 0, 0, 1}));

    // A set balance refreshes the counter without an effect; other currencies are ignored.
    storage().SetCurrency(3, Currency::Gems, 0);
    // SetCurrency announces an amount of 0 without waiting for the upload, so no AnswerAll is
    // needed here. The zero amount makes the counter reread the balance and keep the change text
    // transparent.
    EXPECT_EQ(gems.textBox->text(), "3");
    EXPECT_EQ(gems.animText->color().a, 0);
    storage().SetCurrency(9, Currency::Tickets, 0);
    EXPECT_EQ(gems.textBox->text(), "3");
}

}  // namespace
