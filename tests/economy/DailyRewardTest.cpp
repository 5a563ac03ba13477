// The daily reward: which slot each day opens (first day, the same day again, days apart, a full
// row, bad stored entries), and the window's claims with their currency, icons and delay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/UtilsManager.h"
#include "core/windows/ObjectsPool.h"
#include "data/NewStorage.h"
#include "economy/BonusModel.h"
#include "economy/DailyRewardLayout.h"
#include "economy/DalyRewardController.h"
#include "economy/EconomyFixture.h"
#include "economy/FlayBonusProceduralAnim.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Tween.h"

namespace {

using namespace std::chrono;

// Midnight of that day, the form in which the model keeps a slot's date. The tests open at noon
// and expect midnight back, so the time of day must be dropped.
sys_days Day(int day) {
    return sys_days{year{2024} / May / day};
}

// Noon of that day of May 2024.
system_clock::time_point Noon(int day) {
    return Day(day) + hours(12);
}

class DailyRewardTest : public EconomyFixture {
protected:
    DailyRewardTest() {
        // A new document: seven empty entries per list.
        for (auto* list :
             {&storage().bonusDateTimes, &storage().bonusAvable, &storage().bonusEnabled}) {
            // A new vector for each list, so that the three lists are never handed the same one.
            auto fresh = std::make_shared<std::vector<NullableString>>(7, NullableString(""));
            list->SetValue(fresh);
        }
    }

    // Opens the menu on each day in turn, each time with a model read afresh from the storage.
    BonusModel OpenOn(std::initializer_list<int> days) {
        // Each opening uses its own model, so the days are linked only through what the storage
        // holds. The model returned is loaded after the last opening; an empty list of days just
        // loads the stored row.
        for (int day : days) {
            BonusModel(storage()).OpenToday(Noon(day));
        }
        BonusModel model(storage());
        model.LoadBonus();
        return model;
    }

    static std::string Stored(const DataValueList<NullableString>& list, int index) {
        return list.At(index).value_or("null");
    }
};

TEST_F(DailyRewardTest, EachNewDayTheMenuOpensOpensTheNextSlot) {
    struct Case {
        std::vector<int> days;
        std::vector<sys_days> opened;  // the dates of the slots from day 1
    };
    const Case cases[] = {
        {{1}, {Day(1)}},
        {{1, 1}, {Day(1)}},                       // the same day twice: one slot
        {{1, 3, 10}, {Day(1), Day(3), Day(10)}},  // days apart still follow on
    };
    for (const Case& c : cases) {
        // A model that has loaded nothing holds the defaults, and saving it overwrites the row
        // left by the previous case: no dates, nothing available, everything enabled.
        BonusModel(storage()).SaveBonus();  // a fresh row
        BonusModel model(storage());
        for (int day : c.days) {
            BonusModel(storage()).OpenToday(Noon(day));
        }
        // The model was made before the openings and takes up their results only here, when it
        // loads.
        model.LoadBonus();
        for (int slot = 0; slot < BonusModel::kDays; ++slot) {
            const bool opened = slot < static_cast<int>(c.opened.size());
            EXPECT_EQ(model.bonusDateTimes[slot], opened ? c.opened[slot] : BonusModel::kZeroDate)
                << "slot " << slot + 1 << " after " << c.days.size() << " openings";
            EXPECT_EQ(model.bonusAvable[slot], opened);
            // Enabled means not yet claimed, so it holds for opened and unopened slots alike;
            // available is what tells the two apart.
            EXPECT_TRUE(model.bonusEnabled[slot]);
        }
    }
}

TEST_F(DailyRewardTest, SlotsAreStoredAsTicksAndWords) {
    // The expected number is 739006 days since 0001-01-01 times 864000000000 ticks a day. A slot
    // without a date is stored as 0.
    OpenOn({1});
    // 2024-05-01 at midnight, in 100 ns ticks since 0001-01-01.
    EXPECT_EQ(Stored(storage().bonusDateTimes, 0), "638501184000000000");
    EXPECT_EQ(Stored(storage().bonusDateTimes, 1), "0");
    EXPECT_EQ(Stored(storage().bonusAvable, 0), "True");
    EXPECT_EQ(Stored(storage().bonusAvable, 1), "False");
    EXPECT_EQ(Stored(storage().bonusEnabled, 1), "True");
    EXPECT_TRUE(storage().bonusDateTimes.IsChanged()) << "goes with the next upload";
}

// Claim succeeds only on an opened, unclaimed slot, and clears both its flags. It also writes to
// the storage: the model for day 2 is read afresh and still finds slot 1 claimed, while slot 2
// opens beside it.
TEST_F(DailyRewardTest, AClaimedSlotStaysClaimedAndTheNextDayOpensTheNextOne) {
    BonusModel first = OpenOn({1});
    ASSERT_TRUE(first.Claim(1));
    EXPECT_FALSE(first.Claim(1)) << "claimed already";
    EXPECT_FALSE(first.Claim(2)) << "not opened yet";
    BonusModel next = OpenOn({2});
    EXPECT_FALSE(next.bonusAvable[0]);
    EXPECT_FALSE(next.bonusEnabled[0]);
    EXPECT_TRUE(next.bonusAvable[1]);
    EXPECT_TRUE(next.IsAnyBonusActive());
}

TEST_F(DailyRewardTest, AFullRowStartsAgainOnTheNextNewDay) {
    BonusModel full = OpenOn({1, 2, 3, 4, 5, 6, 7});
    // Claiming one slot clears its enabled flag, so the loop below also proves that a new row
    // enables it again.
    full.Claim(2);
    BonusModel renewed = OpenOn({9});
    EXPECT_EQ(renewed.bonusDateTimes[0], Day(9));
    EXPECT_TRUE(renewed.bonusAvable[0]);
    for (int slot = 1; slot < BonusModel::kDays; ++slot) {
        EXPECT_EQ(renewed.bonusDateTimes[slot], BonusModel::kZeroDate) << slot;
        EXPECT_FALSE(renewed.bonusAvable[slot]) << "unclaimed rewards of the old row are gone";
        EXPECT_TRUE(renewed.bonusEnabled[slot]);
    }
}

// One unreadable entry in any of the three lists resets the whole slot, date included, and leaves
// its neighbours alone. Index 1 is slot 2; once its date is gone, day 4 opens it rather than slot
// 4, because the first slot without a date is taken. The twenty-digit number is too large for 64
// bits.
TEST_F(DailyRewardTest, ABadStoredEntryCountsAsASlotNotOpenedAndIsLogged) {
    struct Case {
        DataValueList<NullableString> NewStorage::*list;
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {&NewStorage::bonusDateTimes, "yesterday", "bonusDateTimes[1] is \"yesterday\""},
        {&NewStorage::bonusDateTimes, "-5", "bonusDateTimes[1]"},
        {&NewStorage::bonusDateTimes, "99999999999999999999", "bonusDateTimes[1]"},
        {&NewStorage::bonusAvable, "Yes", "bonusAvable[1] is \"Yes\""},
        {&NewStorage::bonusEnabled, "", "bonusEnabled[1]"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or a message logged by an earlier case with the same list could
        // satisfy the check.
        log.clear();
        BonusModel(storage()).SaveBonus();  // a fresh row
        OpenOn({1, 2, 3});
        (storage().*c.list).SetAt(1, std::string(c.text));
        BonusModel model(storage());
        model.LoadBonus();
        EXPECT_EQ(model.bonusDateTimes[1], BonusModel::kZeroDate) << c.text;
        EXPECT_FALSE(model.bonusAvable[1]) << c.text;
        EXPECT_EQ(model.bonusDateTimes[2], Day(3)) << "the other slots are read: " << c.text;
        EXPECT_TRUE(Logged(c.logged)) << c.text;
        // The next new day opens the slot that could not be read.
        BonusModel(storage()).OpenToday(Noon(4));
        BonusModel after(storage());
        after.LoadBonus();
        EXPECT_EQ(after.bonusDateTimes[1], Day(4)) << c.text;
    }
}

class DailyRewardWindowTest : public DailyRewardTest {
protected:
    // Starts with all seven days open and unclaimed, so any day can be clicked without
    // preparation. The window works on the fixture's own model, not a copy: tests read the result
    // of a click from `model`, which has to outlive its use by the window. The balances are zeroed
    // last.
    DailyRewardWindowTest()
        : model(OpenOn({1, 2, 3, 4, 5, 6, 7})),
          window(DailyRewardLayout::Build(engine->CreateObject("Screen"))) {
        window.Init(model);
        window.Show();
        engine->RunFrames(1);
        storage().diamonds.SetValue(0);
        storage().tickets.SetValue(0);
    }

    size_t IconsFlying() const {
        return window.effectsHolder->GetComponentsInChildren<FlayBonusProceduralAnim>().size();
    }

    BonusModel model;
    DalyRewardController& window;
};

TEST_F(DailyRewardWindowTest, EachDayPaysItsRewardWhenTheIconsArrive) {
    struct Case {
        int day;
        int gems;
        int tickets;
    };
    const Case cases[] = {{1, 1, 0}, {3, 0, 1}, {7, 10, 0}};
    for (const Case& c : cases) {
        const int gems = storage().diamonds.Value();
        const int tickets = storage().tickets.Value();
        currencyEvents.clear();
        window.BtnDayClick(c.day);
        EXPECT_EQ(storage().diamonds.Value(), gems + c.gems) << "day " << c.day;
        EXPECT_EQ(storage().tickets.Value(), tickets + c.tickets) << "day " << c.day;
        EXPECT_FALSE(model.bonusAvable[c.day - 1]);
        EXPECT_TRUE(window.Fades[c.day - 1]->gameObject().activeSelf());
        uploads.AnswerAll();
        engine->RunFor(1.3);
        EXPECT_TRUE(currencyEvents.empty()) << "the counters move when the icons arrive";
        engine->RunFor(0.1);  // crosses 1.35 s
        ASSERT_EQ(currencyEvents.size(), 1u) << "day " << c.day;
        // Each row pays a single currency, so the sum is simply the amount of that one: 1 + 0, 0 +
        // 1 and 10 + 0.
        EXPECT_EQ(currencyEvents[0].CurrencyAmount, c.gems + c.tickets);
        engine->RunFor(5.0);  // the icons land and go back to the pool
    }
}

// The first icon leaves at once and the others follow at 0.1 s steps. By 0.45 s those of 0.0 to
// 0.4 s are out, which makes five; by 0.95 s the tenth, due at 0.9 s, has left too, and none has
// landed yet.
TEST_F(DailyRewardWindowTest, DaySevenFliesTenIconsATenthOfASecondApart) {
    window.BtnDay7Click();
    engine->RunFrames(1);
    EXPECT_EQ(IconsFlying(), 1u);
    engine->RunFor(0.45);
    EXPECT_EQ(IconsFlying(), 5u);
    engine->RunFor(0.5);
    EXPECT_EQ(IconsFlying(), 10u);
}

TEST_F(DailyRewardWindowTest, AClaimedOrNotOpenedDayDoesNothing) {
    window.BtnDay1Click();
    // Drops the first claim's upload unanswered, so the list stays empty unless a later click
    // uploads.
    uploads.pending.clear();
    const int gems = storage().diamonds.Value();
    window.BtnDay1Click();            // claimed
    // The row was full, so day 20 starts a new one with only slot 1 open. Opening a row starts no
    // upload, which keeps the check below valid.
    BonusModel fresh = OpenOn({20});  // a new row: day 2 not opened
    window.Init(fresh);
    window.BtnDay2Click();
    EXPECT_EQ(storage().diamonds.Value(), gems);
    EXPECT_TRUE(uploads.pending.empty());
    EXPECT_EQ(IconsFlying(), 1u) << "only the first claim's icon";
}

TEST_F(DailyRewardWindowTest, TheIndicatorShowsWhileADayCanBeClaimed) {
    Engine::GameObject& indicator = engine->CreateObject("DailyBonusIndicator");
    window.notifIndicator = &indicator;
    // The indicator was attached after the window was shown, so its first state has to be asked
    // for. After that each click updates it, and the seventh claim leaves nothing to collect and
    // hides it.
    window.UpdateNotifIndicatorStatus();
    EXPECT_TRUE(indicator.activeSelf());
    for (int day = 1; day <= 7; ++day) {
        window.BtnDayClick(day);
    }
    EXPECT_FALSE(indicator.activeSelf());
}

}  // namespace
