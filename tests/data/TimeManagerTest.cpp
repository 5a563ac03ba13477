// Time stamps and the refill-timer test against the device's UTC clock.
#include <gtest/gtest.h>

#include <chrono>

#include "core/CoreFixture.h"
#include "core/base/UtilsManager.h"
#include "data/TimeManager.h"

namespace {

using namespace std::chrono;

class TimeManagerTest : public CoreFixture {
protected:
    // The clock is static and outlives the fixture, so a time fixed here would leak into later
    // tests unless it is cleared.
    ~TimeManagerTest() override { TimeManager::SetClock({}); }

    void SetNow(const DateTime& utc, milliseconds extra = milliseconds(0)) {
        // Computed once and captured by value, so the clock stands still until the next SetNow and
        // the lambda keeps no reference to the arguments.
        const system_clock::time_point now = utc.ToSysSeconds() + extra;
        TimeManager::SetClock([now] { return now; });
    }
    TimeManager& time() { return UtilsManager::Get().time(); }
};

TEST_F(TimeManagerTest, TimeStampsCountFrom1970InUtc) {
    SetNow(DateTime{2026, 1, 1, 0, 0, 0}, milliseconds(250));
    // From 1970 to 2026 there are 56 years with 14 leap days: 20,454 days of 86,400 seconds. The
    // extra 250 ms is dropped from both second counts and kept in the millisecond one.
    EXPECT_EQ(time().TimeStamp32(), 1'767'225'600);
    EXPECT_EQ(time().TimeStamp(), 1'767'225'600);
    EXPECT_EQ(time().TimeStampMils(), 1'767'225'600'250);
    EXPECT_EQ(time().utcDateStart, (DateTime{2026, 1, 1, 0, 0, 0}));
}

TEST_F(TimeManagerTest, ATimeIsReachedFromItsOwnSecondOn) {
    SetNow(DateTime{2024, 5, 1, 10, 0, 0});
    struct Case {
        DateTime time;
        bool reached;
    };
    const Case cases[] = {
        {{2024, 5, 1, 10, 0, 0}, true},  // equal counts as reached
        {{2024, 5, 1, 9, 59, 59}, true},
        {{2024, 5, 1, 10, 0, 1}, false},
        {{2024, 4, 30, 10, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(time().CheckTime(c.time), c.reached) << c.time.ToIsoText();
    }
    // Moving the device clock moves the timers.
    SetNow(DateTime{2024, 5, 1, 10, 0, 1});
    // This time was still unreached in the table above, one second earlier.
    EXPECT_TRUE(time().CheckTime(DateTime{2024, 5, 1, 10, 0, 1}));
}

TEST_F(TimeManagerTest, FocusChangesKeepTheScreenAwake) {
    // Without a different starting value, the check after the focus change would pass even if
    // nothing had been set.
    EXPECT_NE(time().screenSleepTimeout, TimeManager::kNeverSleep);
    engine->SendApplicationFocus(false);
    EXPECT_EQ(time().screenSleepTimeout, TimeManager::kNeverSleep);
}

}  // namespace
