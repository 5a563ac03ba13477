// Local reminders: the notification service's schedule file, and the manager's channel, list,
// single reminders and on/off preference.
#include "core/flow/NotificationsManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "backend/ConfigurationManager.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"

namespace {

using namespace std::chrono_literals;
using Platform::LocalNotification;
using Platform::LocalNotifications;
using Platform::NotificationStatus;

// Exercises the notification service directly and through NotificationsManager, over a schedule
// file in the test's data directory. The shared service takes its time from the fixture's now
// member, so a test moves time by assigning to it instead of waiting. Persistence is checked by
// opening a second service over the same file, and what the manager did is read back from the
// service's channels and pending list.
const std::chrono::system_clock::time_point kNow{std::chrono::hours(24 * 20000)};

class NotificationsTest : public CoreFixture {
protected:
    // The lambda reads now on each call, so a later assignment takes effect at once.
    NotificationsTest() {
        Service().SetClock([this] { return now; });
    }
    LocalNotifications& Service() { return LocalNotifications::Shared(); }
    std::filesystem::path ScheduleFile() const { return dataDir / "notifications.json"; }
    std::chrono::system_clock::time_point now = kNow;
};

}  // namespace

// A new id must lie above the ones already given, or a caller still holding an old id could cancel
// or query someone else's reminder.
TEST_F(NotificationsTest, ScheduleSurvivesARestartAndIdsAreNotReused) {
    const int first = Service().Schedule({"a", "A", "notif1", kNow + 1h});
    const int second = Service().Schedule({"b", "B", "notif1", kNow + 2h});
    Service().Cancel(first);

    // A second instance over the same file plays the restarted process. It needs its own clock, as
    // the fixture set only the shared one's.
    LocalNotifications reloaded(ScheduleFile());
    reloaded.SetClock([] { return kNow; });
    auto pending = reloaded.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, second);
    EXPECT_EQ(pending[0].notification, (LocalNotification{"b", "B", "notif1", kNow + 2h}));
    EXPECT_GT(reloaded.Schedule({"c", "C", "notif1", kNow}), second);
}

// The boundary belongs to the delivered side: at exactly kNow + 1h the reminder is no longer
// pending.
TEST_F(NotificationsTest, StatusFollowsTheClock) {
    const int id = Service().Schedule({"a", "A", "notif1", kNow + 1h});
    EXPECT_EQ(Service().Status(id), NotificationStatus::Scheduled);
    now = kNow + 1h;
    EXPECT_EQ(Service().Status(id), NotificationStatus::Delivered);
    EXPECT_TRUE(Service().Pending().empty());
    EXPECT_EQ(Service().Status(id + 1), NotificationStatus::Unknown);
}

TEST_F(NotificationsTest, AnUnreadableScheduleIsSetAsideAndTheServiceStartsEmpty) {
    // The samples range from JSON cut off in the middle to complete JSON of the wrong shape: an
    // array at the top, a text id on a notification, a numeric id on a channel, and a quoted
    // nextId.
    const char* damaged[] = {
        "",
        "{\"nextId\": 3, \"channels\": [], \"notifications\": [{\"id\": 1, \"title\": \"a",
        "[1, 2, 3]",
        R"({"nextId": 3, "channels": [], "notifications": [{"id": "x"}]})",
        R"({"nextId": 3, "channels": [{"id": 4}], "notifications": []})",
        R"({"nextId": "3", "channels": [], "notifications": []})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // A file left from the previous pass would satisfy the exists check below by itself.
        std::filesystem::remove(ScheduleFile().string() + ".unreadable");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the service opens the file.
        std::ofstream(ScheduleFile()) << text;
        LocalNotifications service(ScheduleFile());
        EXPECT_TRUE(service.Pending().empty());
        EXPECT_TRUE(std::filesystem::exists(ScheduleFile().string() + ".unreadable"));
        // Numbering starts over at 1; the nextId of 3 in some samples is not taken up.
        EXPECT_EQ(service.Schedule({"a", "A", "notif1", kNow + 1h}), 1);
    }
    EXPECT_TRUE(Logged("not a notification schedule"));
}

TEST_F(NotificationsTest, NotificationsAreOnUntilSwitchedOff) {
    NotificationsManager& notif = GameCore::utils().notif();
    EXPECT_TRUE(notif.IsNotifOn());
    notif.SetIsNotifOn(false);
    EXPECT_FALSE(notif.IsNotifOn());
    // Dropping the shared preferences makes the next read come from the file. The default of -1
    // tells a missing key from a stored 0.
    Platform::Preferences::ResetShared();
    EXPECT_EQ(Platform::Preferences::Shared().GetInt("notifOn", -1), 0) << "written to the file";
    notif.SetIsNotifOn(true);
    EXPECT_TRUE(notif.IsNotifOn());
}

// Days may be fractional: 1.5 days gives kNow + 36h and 3 days gives kNow + 72h. The entry whose
// days is the text "null" gets no reminder.
TEST_F(NotificationsTest, ChannelAndListScheduleEveryEntryWithANumberOfDays) {
    GameCore::config()._notifConfig = {
        nlohmann::json::parse(
            R"({"days": 1.5, "en": {"top": "Come back", "body": "Story awaits"}})"),
        nlohmann::json::parse(R"({"days": "null", "en": {"top": "Never", "body": "Never"}})"),
        nlohmann::json::parse(R"({"days": 3, "en": {"top": "Three", "body": "Days"}})"),
    };
    // Were this one not cancelled, three reminders would be pending below instead of two.
    Service().Schedule({"old", "old", "notif1", kNow + 1h});
    GameCore::utils().notif().CreateNotifChannel();

    ASSERT_EQ(Service().Channels().size(), 1u);
    EXPECT_EQ(Service().Channels()[0],
              (Platform::NotificationChannel{"notif1", "reminder",
                                             "Reminds the player to play the game", 4}));
    auto pending = Service().Pending();
    ASSERT_EQ(pending.size(), 2u) << "the old one is cancelled, \"null\" is skipped";
    EXPECT_EQ(pending[0].notification,
              (LocalNotification{"Come back", "Story awaits", "notif1", kNow + 36h}));
    EXPECT_EQ(pending[1].notification.fireTime, kNow + 72h);
}

// The first reminder lies an hour before the clock and leaves nothing pending, so the single entry
// counted afterwards can only be the tickets one.
TEST_F(NotificationsTest, AReminderForAMomentAlreadyPastIsCancelledNotShown) {
    NotificationsManager& notif = GameCore::utils().notif();
    notif.SendNotification("late", "late", kNow - 1h);
    EXPECT_TRUE(Service().Pending().empty());
    notif.TicketsNotif(kNow + 4h);
    ASSERT_EQ(Service().Pending().size(), 1u);
    EXPECT_EQ(Service().Pending()[0].notification.text,
              "Your tickets are ready! Play now and find out what happened in the next episode!");
}

TEST_F(NotificationsTest, PendingRemindersAreCancelledOnStartAndOnReturnFromTheBackground) {
    Service().Schedule({"a", "A", "notif1", kNow + 1h});
    // The step lets the new component start, which is when it clears what was pending.
    engine->CreateObject("GameManager").AddComponent<NotificationsManager>();
    engine->Step(0.016f);
    EXPECT_TRUE(Service().Pending().empty());

    Service().Schedule({"b", "B", "notif1", kNow + 1h});
    engine->SendApplicationPause(true);
    EXPECT_EQ(Service().Pending().size(), 1u) << "going away keeps them";
    engine->SendApplicationPause(false);
    EXPECT_TRUE(Service().Pending().empty());
}
