// Balance changes and the refill timer texts: the ticket-timer rules of AddCurrency, the
// announcement after the upload (at once or delayed), SetCurrency not waiting, and the timer
// properties over their stored texts.
#include <gtest/gtest.h>

#include "data/NewStorage.h"
#include "data/SetupTimerToken.h"
#include "economy/EconomyFixture.h"

namespace {

using GameEvents::Items::CurrencyAdded;

// The same instant as the fixture clock's start, which the last test relies on when it compares
// the current time with it.
constexpr const char* kStart = "2024-05-01T10:00:00Z";
// A marker stored in place of a start time when a refill is set up; read back as a time it gives
// an empty DateTime.
const std::string kToken(kSetupTimerToken);

class CurrencyTest : public EconomyFixture {};

// The new balance decides. At 2 or more the timer text is cleared, even from null: 0 + 2 = 2
// stores an empty string. Spending down to exactly 1 (2 - 1) stores the marker. Gaining up to 1 (0
// + 1) or spending down to 0 (1 - 1) keeps the text, so a refill under way is not started over.
TEST_F(CurrencyTest, AddingTicketsMovesTheRefillTimerByTheBalanceLeft) {
    struct Case {
        int tickets;
        NullableString timer;
        int change;
        int expectedTickets;
        NullableString expectedTimer;
    };
    const Case cases[] = {
        {2, std::string(), -1, 1, kToken},        // one spent, one left: the refill starts
        {0, std::string(kStart), 1, 1, kStart},   // one gained, still one: left alone
        {1, kToken, 5, 6, std::string()},         // enough again: no refill
        {1, std::string(kStart), -1, 0, kStart},  // the last one spent: left alone
        {3, std::string(kStart), -1, 2, std::string()},
        {0, std::nullopt, 2, 2, std::string()},
    };
    for (const Case& c : cases) {
        storage().tickets.SetValue(c.tickets);
        storage().tickets_respawn.SetValue(c.timer);
        storage().AddCurrency(c.change, Currency::Tickets, 0);
        EXPECT_EQ(storage().tickets.Value(), c.expectedTickets) << c.tickets << " " << c.change;
        EXPECT_EQ(storage().tickets_respawn.Value(), c.expectedTimer)
            << c.tickets << " " << c.change;
    }
}

TEST_F(CurrencyTest, GemsAndUnknownKindsLeaveTheTimersAlone) {
    storage().diamonds.SetValue(3);
    storage().tickets.SetValue(1);
    storage().tickets_respawn.SetValue(std::string(kStart));
    storage().AddCurrency(-5, Currency::Gems, 0);
    EXPECT_EQ(storage().diamonds.Value(), -2) << "balances are not bounded";
    // A value that matches no known currency changes neither balance nor timer, but still starts
    // an upload. With the gem change that makes the two uploads counted below; the SetValue calls
    // add none.
    storage().AddCurrency(7, static_cast<Currency>(666), 0);
    EXPECT_EQ(storage().diamonds.Value(), -2);
    EXPECT_EQ(storage().tickets.Value(), 1);
    EXPECT_EQ(storage().tickets_respawn.Value(), NullableString(kStart));
    EXPECT_EQ(uploads.pending.size(), 2u) << "every change uploads";
}

TEST_F(CurrencyTest, AddCurrencyAnnouncesOnlyAfterTheUploadIsAnsweredAndAfterItsDelay) {
    storage().AddCurrency(10, Currency::Gems, 1.35f);
    EXPECT_EQ(storage().diamonds.Value(), 10) << "the balance changes at once";
    // Longer than the 1.35 s delay on purpose: the delay counts from the answer, not from the
    // call, so waiting alone raises nothing.
    engine->RunFor(2.0);
    EXPECT_TRUE(currencyEvents.empty()) << "nothing before the upload is answered";

    uploads.AnswerAll();
    engine->RunFor(1.3);
    EXPECT_TRUE(currencyEvents.empty());
    engine->RunFor(0.1);  // crosses 1.35 s
    ASSERT_EQ(currencyEvents.size(), 1u);
    EXPECT_EQ(currencyEvents[0].CurrencyType, Currency::Gems);
    EXPECT_EQ(currencyEvents[0].CurrencyAmount, 10);

    storage().AddCurrency(-1, Currency::Tickets, 0);
    uploads.AnswerAll();
    ASSERT_EQ(currencyEvents.size(), 2u) << "no delay: raised with the answer";
    EXPECT_EQ(currencyEvents[1].CurrencyAmount, -1);
}

// Each VisualWait keeps its own currency, amount and delay, and lives outside the scene that is
// replaced. The 1.1 s run passes both delays, so the events arrive in order of delay: tickets at
// 0.5 s, then gems at 1.0 s.
TEST_F(CurrencyTest, DelayedAnnouncementsSurviveASceneChangeAndEachRaisesItsOwn) {
    NewStorage::VisualWait(0.5f, Currency::Tickets, 1);
    NewStorage::VisualWait(1.0f, Currency::Gems, 2);
    engine->scenes().Register(1, "Next", [](Engine::Scene&) {});
    engine->scenes().LoadScene(1, Engine::LoadSceneMode::Single);
    engine->RunFor(1.1);
    ASSERT_EQ(currencyEvents.size(), 2u);
    EXPECT_EQ(currencyEvents[0].CurrencyType, Currency::Tickets);
    EXPECT_EQ(currencyEvents[1].CurrencyAmount, 2);
}

// Unlike AddCurrency, which would clear the marker at 3 tickets, SetCurrency leaves the timer text
// as it is. Its event carries 0 instead of the difference of 2.
TEST_F(CurrencyTest, SetCurrencyAnnouncesZeroWithoutWaitingAndLeavesTheTimer) {
    storage().tickets.SetValue(1);
    storage().tickets_respawn.SetValue(kToken);
    storage().SetCurrency(3, Currency::Tickets, 0);
    EXPECT_EQ(storage().tickets.Value(), 3);
    EXPECT_EQ(storage().tickets_respawn.Value(), NullableString(kToken));
    EXPECT_EQ(uploads.pending.size(), 1u) << "the upload is started";
    ASSERT_EQ(currencyEvents.size(), 1u) << "raised before the upload is answered";
    EXPECT_EQ(currencyEvents[0].CurrencyAmount, 0);

    // The delay runs from the call here, since no upload is answered in this test: nothing new at
    // 0.45 s, the second event by 0.55 s.
    storage().SetCurrency(0, Currency::Tickets, 0.5f);
    engine->RunFor(0.45);
    EXPECT_EQ(currencyEvents.size(), 1u);
    engine->RunFor(0.1);
    EXPECT_EQ(currencyEvents.size(), 2u);
}

// Null, empty, marker and unreadable texts all read as an empty DateTime, so callers cannot tell
// them apart by the time alone. Writing an empty DateTime stores an empty string, not null.
TEST_F(CurrencyTest, RefillTimesReadAndWriteTheirTexts) {
    struct Case {
        NullableString text;
        DateTime expected;
    };
    const DateTime start{2024, 5, 1, 10, 0, 0};
    const Case cases[] = {
        {std::nullopt, DateTime{}},
        {std::string(), DateTime{}},
        {kToken, DateTime{}},
        {std::string(kStart), start},
        {std::string("not a time"), DateTime{}},
    };
    for (const Case& c : cases) {
        storage().tickets_respawn.SetValue(c.text);
        storage().gem_per_ad_respawn_new.SetValue(c.text);
        EXPECT_EQ(storage().TicketsRespawnTime(), c.expected) << c.text.value_or("null");
        EXPECT_EQ(storage().GemPerVideoRespawnNew(), c.expected) << c.text.value_or("null");
    }
    EXPECT_TRUE(Logged("not a time")) << "an unreadable timer is reported";

    storage().SetTicketsRespawnTime(start);
    EXPECT_EQ(storage().tickets_respawn.Value(), NullableString(kStart));
    storage().SetTicketsRespawnTime(DateTime{});
    EXPECT_EQ(storage().tickets_respawn.Value(), NullableString(std::string()));
    storage().SetGemPerVideoRespawnNew(start);
    EXPECT_EQ(storage().gem_per_ad_respawn_new.Value(), NullableString(kStart));
    EXPECT_TRUE(Logged("ACHTUNG GEMPERVIDEORESPAWN IS SET"));

    storage().SetGemPerVideoTimer();
    storage().SetTicketsRespawnTimer();
    EXPECT_EQ(storage().gem_per_ad_respawn_new.Value(), NullableString(kToken));
    EXPECT_EQ(storage().tickets_respawn.Value(), NullableString(kToken));
    // No frame has run in this test, so the engine-driven clock still stands at exactly 10:00:00.
    EXPECT_EQ(NewStorage::ServerTimeNowWithOffset(), start) << "the device clock, no offset";
}

}  // namespace
