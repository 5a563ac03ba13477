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
    };
    for (const char* text : bad) {
        EXPECT_FALSE(EncoreServer::Settings::FromJson(Json::parse(text)).error.empty()) << text;
    }
}

}  // namespace
}  // namespace ServerTests
