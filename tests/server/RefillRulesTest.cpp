// The server's rules after an update, driven by the injected clock.
#include "ServerHarness.h"

namespace ServerTests {
namespace {

using namespace std::chrono_literals;

constexpr const char* Token = "_quorvin_setup_timer";

std::string At(std::chrono::seconds after) {
    return EncoreServer::TimeText::Format(ServerHarness::Start() + after);
}

TEST(RefillRules, SetupTokenBecomesTheCurrentTime) {
    ServerHarness h;
    h.Create("p");
    h.clock->Advance(90s);
    const Json doc =
        h.Update("p", Json{{"tickets_respawn", Token}, {"gem_per_ad_respawn_new", Token}});
    EXPECT_EQ(doc["tickets_respawn"], At(90s));
    EXPECT_EQ(doc["gem_per_ad_respawn_new"], At(90s));
    EXPECT_EQ(h.Read("p"), doc);  // stored, not only answered
}

struct TicketCase {
    const char* name;
    int tickets;
    std::chrono::seconds elapsed;
    int expectTickets;
    std::chrono::seconds expectTimer;  // time the timer names afterwards, from the start
};

class TicketRefill : public ::testing::TestWithParam<TicketCase> {};

TEST_P(TicketRefill, FollowsTheFourHourRule) {
    const TicketCase& c = GetParam();
    ServerHarness h;
    h.Create("p", Json{{"tickets", c.tickets}, {"tickets_respawn", At(0s)}});
    h.clock->Advance(c.elapsed);
    const Json doc = h.Update("p", Json{{"diamonds", 3}});
    EXPECT_EQ(doc["tickets"], c.expectTickets);
    EXPECT_EQ(doc["tickets_respawn"], At(c.expectTimer));
}

INSTANTIATE_TEST_SUITE_P(Cases, TicketRefill,
                         ::testing::Values(TicketCase{"OneSecondEarly", 1, 4h - 1s, 1, 0s},
                                           TicketCase{"ExactlyFourHours", 1, 4h, 2, 4h},
                                           TicketCase{"NoneLeftLongAgo", 0, 30h, 2, 30h},
                                           TicketCase{"EnoughTickets", 2, 30h, 2, 0s},
                                           TicketCase{"ManyTickets", 7, 30h, 7, 0s}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimerCase {
    const char* name;
    Json created;                  // the stored document, created at the start
    std::chrono::seconds elapsed;  // before the update
    Json changes;
    int expectTickets;
    Json expectTimer;  // "tickets_respawn" afterwards
};

std::vector<TimerCase> TimerCases() {
    return {
        // The update that asked for an old timer to refill at once.
        {"FarPastIsRefused",
         {{"tickets", 1}, {"tickets_respawn", At(0s)}},
         1h,
         {{"tickets", 0}, {"tickets_respawn", "2000-01-01T00:00:00Z"}},
         0,
         At(0s)},
        {"PastBeyondToleranceIsRefused",
         {{"tickets", 1}, {"tickets_respawn", At(0s)}},
         3h + 30min,
         {{"tickets_respawn", At(3h)}},
         1,
         At(0s)},
        {"EarlierThanStoredIsRefused",
         {{"tickets", 1}, {"tickets_respawn", At(2min)}},
         0s,
         {{"tickets_respawn", At(1min)}},
         1,
         At(2min)},
        {"WithinToleranceIsKept",
         {{"tickets", 1}, {"tickets_respawn", At(0s)}},
         1h,
         {{"tickets_respawn", At(1h - 4min)}},
         1,
         At(1h - 4min)},
        {"FarFutureBecomesNow",
         {{"tickets", 1}, {"tickets_respawn", At(0s)}},
         1h,
         {{"tickets_respawn", At(48h)}},
         1,
         At(1h)},
        // Spending a ticket from full: the timer of the last refill is not a running one.
        {"DroppingFromFullRestartsAStaleTimer",
         {{"tickets", 2}, {"tickets_respawn", At(0s)}},
         30h,
         {{"tickets", 1}},
         1,
         At(30h)},
        {"CreatedWithAnOldTimerHasNone",
         {{"tickets", 0}, {"tickets_respawn", "2000-01-01T00:00:00Z"}},
         1s,
         Json::object(),
         0,
         At(1s)},
    };
}

class RefillTimerGuard : public ::testing::TestWithParam<TimerCase> {};

TEST_P(RefillTimerGuard, KeepsTimersTheGameMayNotSet) {
    const TimerCase& c = GetParam();
    ServerHarness h;
    h.Create("p", c.created);
    h.clock->Advance(c.elapsed);
    const Json doc = h.Update("p", c.changes);
    EXPECT_EQ(doc["tickets"], c.expectTickets);
    EXPECT_EQ(doc["tickets_respawn"], c.expectTimer);
    EXPECT_EQ(h.Read("p"), doc);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefillTimerGuard, ::testing::ValuesIn(TimerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefillRules, FreeGemTimerCannotBeSetBackEither) {
    ServerHarness h;
    h.Create("p", Json{{"gem_per_video_new", 0}, {"gem_per_ad_respawn_new", At(0s)}});
    h.clock->Advance(1h);
    const Json doc = h.Update("p", Json{{"gem_per_ad_respawn_new", "2000-01-01T00:00:00Z"}});
    EXPECT_EQ(doc["gem_per_video_new"], 0);
    EXPECT_EQ(doc["gem_per_ad_respawn_new"], At(0s));
}

TEST(RefillRules, EmptyTicketTimerBelowTheLevelStartsNow) {
    ServerHarness h;
    h.Create("p", Json{{"tickets", 1}, {"tickets_respawn", ""}});
    h.clock->Advance(10h);
    const Json doc = h.Update("p", Json::object());
    EXPECT_EQ(doc["tickets"], 1);
    EXPECT_EQ(doc["tickets_respawn"], At(10h));
}

TEST(RefillRules, FreeGemComesBackAfterItsDelay) {
    ServerHarness h;
    h.Create("p");
    h.Update("p",
             Json{{"gem_per_video_new", 0}, {"gem_per_ad_respawn_new", Token}, {"diamonds", 11}});
    h.clock->Advance(6h - 1s);
    EXPECT_EQ(h.Update("p", Json::object())["gem_per_video_new"], 0);
    h.clock->Advance(1s);
    const Json doc = h.Update("p", Json::object());
    EXPECT_EQ(doc["gem_per_video_new"], 1);
    EXPECT_EQ(doc["diamonds"], 11);
}

TEST(RefillRules, SettingsFileChangesStartingBalancesRulesAndConfig) {
    EncoreServer::ServerOptions options;
    auto loaded = EncoreServer::Settings::FromFile(std::string(ENCORE_TEST_FIXTURES) +
                                                   "/server/settings.json");
    ASSERT_TRUE(loaded.error.empty()) << loaded.error;
    loaded.settings.refill.ticketInterval = 1h;
    options.settings = loaded.settings;
    ServerHarness h(options);
    const Json fresh = h.Create("p")["data"];
    EXPECT_EQ(fresh["tickets"], 3);
    EXPECT_EQ(fresh["diamonds"], 7);
    h.Update("p", Json{{"tickets", 0}, {"tickets_respawn", Token}});
    h.clock->Advance(1h);
    EXPECT_EQ(h.Update("p", Json::object())["tickets"], 2);
    auto config = h.client->Get("/config?user=p");
    ASSERT_TRUE(config);
    const Json values = Json::parse(config->body);
    EXPECT_EQ(values["episodes_count"], 12);
    EXPECT_EQ(values["crc"], "305419896");
    EXPECT_EQ(values["episodes_s2_count"], 10);  // not overridden: the default
}

TEST(RefillRules, BadSettingsAreRefusedWithTheReason) {
    const char* bad[] = {
        R"({"new_document": {"tickets": "two"}})",
        R"({"ticket_refill_hours": -1})",
        R"({"remote_config": []})",
        R"({"starting_tickets": 2})",
        R"({"timer_tolerance_minutes": -5})",
        R"({"timer_tolerance_minutes": "5"})",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(EncoreServer::Settings::FromJson(Json::parse(text)).error.empty()) << text;
    }
}

}  // namespace
}  // namespace ServerTests
