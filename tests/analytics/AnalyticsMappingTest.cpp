// Every report of the hub: the custom event it makes, and the event the analytics event service
// receives from EventAnalyticsSender, names and values exactly.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "analytics/AnalyticsFixture.h"
#include "analytics/EventAnalyticsSender.h"
#include "core/base/EventsManager.h"
#include "core/base/GameEvents.h"
#include "data/PlayerInfo.h"

namespace {

using nlohmann::json;
// Must equal the fixture's kTime, which the hub's time source returns; otherwise the TIME and
// event_time comparisons fail. The table below stands outside the fixture and can't use its
// protected constant.
constexpr std::int32_t T = 1767225600;

// One report with both of its expected forms: `hubData` is what the hub hands to its senders,
// under upper-case keys, and `parameters` is what EventAnalyticsSender passes on, under lower-case
// ones. `send` takes the hub as an argument because the table is built before any fixture exists.
struct MappingCase {
    const char* report;
    std::function<void(AnalyticsManager&)> send;
    CustomEventTypes type;
    json hubData;
    const char* eventName;  // nullptr: nothing reaches the service
    json parameters;        // after "user_id" and "event_time"
};

// nlohmann::json reads a braced list of pairs that start with a string as an object, so the rows
// need no explicit type. The rows share one test and one login. For a purchase, the service gets
// the USD sum (5.49) as pack_price, not the 4.99 in EUR; a failed purchase still makes a hub event
// with SUCCESS false but sends nothing on.
const MappingCase kCases[] = {
    {"LaunchFirstTime",
     [](auto& a) { a.Send_LaunchFirstTime("new-user"); },
     CustomEventTypes::Game_LaunchFirstTime,
     {{"USER_ID", "new-user"}, {"TIME", T}},
     "app_first_launch",
     json::object()},
    {"SessionStart",
     [](auto& a) { a.Send_SessionStart("Anonymus"); },
     CustomEventTypes::Game_Open,
     {{"TIME", T}, {"SOCIAL_PLATFORM", "Anonymus"}},
     "Session_start",
     {{"social_platform", "Anonymus"}}},
    {"EpisodeOpened",
     [](auto& a) { a.Send_EpisodeOpened(2, 5); },
     CustomEventTypes::Game_EpisodeOpened,
     {{"TIME", T}, {"SEASON_NUMBER", 2}, {"EPISODE_NUMBER", 5}},
     "Episode_open",
     {{"season_number", 2}, {"episode_number", 5}}},
    {"EpisodeLoaded",
     [](auto& a) { a.Send_EpisodeLoaded(1, 3); },
     CustomEventTypes::Game_EpisodeLoaded,
     {{"TIME", T}, {"SEASON_NUMBER", 1}, {"EPISODE_NUMBER", 3}},
     "Episode_loaded",
     {{"season_number", 1}, {"episode_number", 3}}},
    {"EpisodeCompleted",
     [](auto& a) { a.Send_EpisodeCompleted(4, 10); },
     CustomEventTypes::Game_EpisodeCompleted,
     {{"TIME", T}, {"SEASON_NUMBER", 4}, {"EPISODE_NUMBER", 10}},
     "Episode_completed",
     {{"season_number", 4}, {"episode_number", 10}}},
    {"SeasonCompleted",
     [](auto& a) { a.Send_SeasonCompleted(3); },
     CustomEventTypes::Game_SeasonCompleted,
     {{"TIME", T}, {"SEASON_NUMBER", 3}},
     "Season_completed",
     {{"season_number", 3}}},
    {"AppearanceChosen",
     [](auto& a) { a.Send_AppearanceChosen(1); },
     CustomEventTypes::Game_AppearanceChosen,
     {{"TIME", T}, {"SEASON_NUMBER", 1}},
     "appearance_chosen",
     {{"season_number", 1}}},
    {"NameChosen",
     [](auto& a) { a.Send_NameChosen(2, "Ava"); },
     CustomEventTypes::Game_NameChosen,
     {{"TIME", T}, {"SEASON_NUMBER", 2}, {"CHARACTER_NAME", "Ava"}},
     "name_chosen",
     {{"season_number", 2}, {"character_name", "Ava"}}},
    {"TutorialComplete",
     [](auto& a) { a.Send_TutorialComplete(2); },
     CustomEventTypes::Game_TutorialComplete,
     {{"TIME", T}, {"SEASON_NUMBER", 2}},
     "tutorial_complete",
     {{"season_number", 2}}},
    {"GameCurrencySpend with an item",
     [](auto& a) {
         // The hub carries enumerators as numbers (Gems is 10, BuyChoice is 0) and the service
         // gets their names. Changing an enumerator's number therefore breaks `hubData`, and
         // renaming one affects `parameters`.
         a.Send_GameCurrencySpend(Currency::Gems, 15, GameCurrencySpendType::BuyChoice, 1, 4,
                                  "node-17");
     },
     CustomEventTypes::Game_GameCurrencySpend,
     {{"TIME", T},
      {"GAME_CURRENCY_TYPE", 10},
      {"GAME_CURRENCY_AMOUNT", 15},
      {"GAME_CURRENCY_SPEND_TYPE", 0},
      {"SEASON_NUMBER", 1},
      {"EPISODE_NUMBER", 4},
      {"GAME_ITEM_ID", "node-17"}},
     "game_currency_spend",
     {{"game_currency_type", "Gems"},
      {"game_currency_amount", 15},
      {"game_currency_spend_type", "BuyChoice"},
      {"season_number", 1},
      {"episode_number", 4},
      {"game_item_id", "node-17"}}},
    {"GameCurrencySpend without an item",
     [](auto& a) {
         // With season, episode and item left out, their keys must be missing from both forms, not
         // present as 0 or an empty string; the exact comparison would fail on an extra key.
         a.Send_GameCurrencySpend(Currency::Gems, 30, GameCurrencySpendType::BuyTattoo);
     },
     CustomEventTypes::Game_GameCurrencySpend,
     {{"TIME", T},
      {"GAME_CURRENCY_TYPE", 10},
      {"GAME_CURRENCY_AMOUNT", 30},
      {"GAME_CURRENCY_SPEND_TYPE", 2}},
     "game_currency_spend",
     {{"game_currency_type", "Gems"},
      {"game_currency_amount", 30},
      {"game_currency_spend_type", "BuyTattoo"}}},
    {"GameCurrencyEarn",
     [](auto& a) {
         // Earning has its own type key, GAME_CURRENCY_EARN_TYPE, and its own enumeration, in
         // which DailyReward is 4; Tickets is 20.
         a.Send_GameCurrencyEarn(Currency::Tickets, 1, GameCurrencyReceiveType::DailyReward);
     },
     CustomEventTypes::Game_GameCurrencyEarned,
     {{"TIME", T},
      {"GAME_CURRENCY_TYPE", 20},
      {"GAME_CURRENCY_AMOUNT", 1},
      {"GAME_CURRENCY_EARN_TYPE", 4}},
     "game_currency_earned",
     {{"game_currency_type", "Tickets"},
      {"game_currency_amount", 1},
      {"game_currency_earn_type", "DailyReward"}}},
    {"RevenueBuy",
     [](auto& a) { a.Send_RevenueBuy(true, "gems_pack_1", 1, "tx-1", 4.99, "EUR", 5.49); },
     CustomEventTypes::Revenue_Buy,
     {{"TIME", T},
      {"REVENUE_TRANSACTION", "tx-1"},
      {"REVENUE_ITEM_SUMM", 4.99},
      {"REVENUE_ITEM_SUMM_USD", 5.49},
      {"REVENUE_ITEM_CURRENCY", "EUR"},
      {"REVENUE_ITEM_ID", "gems_pack_1"},
      {"REVENUE_ITEM_COUNT", 1},
      {"SUCCESS", true},
      {"REVENUE_PURCHASE_NUMBER", ""},
      {"REVENUE_LAST_BUY_TIME", ""}},
     "In_App_Purchase",
     {{"pack_id", "gems_pack_1"}, {"pack_price", 5.49}, {"transaction_id", "tx-1"}}},
    {"RevenueBuy that failed",
     [](auto& a) { a.Send_RevenueBuy(false, "gems_pack_1", 1, "tx-2", 4.99, "EUR", 5.49); },
     CustomEventTypes::Revenue_Buy,
     {{"TIME", T},
      {"REVENUE_TRANSACTION", "tx-2"},
      {"REVENUE_ITEM_SUMM", 4.99},
      {"REVENUE_ITEM_SUMM_USD", 5.49},
      {"REVENUE_ITEM_CURRENCY", "EUR"},
      {"REVENUE_ITEM_ID", "gems_pack_1"},
      {"REVENUE_ITEM_COUNT", 1},
      {"SUCCESS", false},
      {"REVENUE_PURCHASE_NUMBER", ""},
      {"REVENUE_LAST_BUY_TIME", ""}},
     nullptr,
     {}},
};

// Watches a report at two points: `recorder` sees what the hub hands out, and the
// EventAnalyticsSender on a scene object writes what reaches the service into the shared log,
// which Events() reads.
class AnalyticsMappingTest : public AnalyticsFixture {
protected:
    AnalyticsMappingTest() {
        hub->AddAnalyticsSender(&recorder);
        sender = &engine->CreateObject("Analytics").AddComponent<EventAnalyticsSender>();
    }
    // The hub holds a pointer to `recorder`, a member destroyed before the base fixture is torn
    // down, so it is unregistered first.
    ~AnalyticsMappingTest() override { hub->RemoveSender(&recorder); }

    // Loads a player document with `id` and raises the login success.
    void LogIn(const std::string& id) {
        // The document is loaded before the trigger because the login handler takes the id from
        // it. `id` is pasted into the JSON unescaped, so it can't contain quotes or backslashes. A
        // failed load leaves this helper before the trigger, but the calling test goes on.
        ASSERT_TRUE(GameCore::playerInfo().LoadFromJSON(R"({"data":{"id":")" + id + R"("}})").Ok());
        GameCore::events().Trigger(GameEvents::Login::Success(0));
    }

    std::vector<json> Events() const {
        std::vector<json> events;
        for (const json& entry : Platform::AnalyticsLog::Events().Entries()) {
            // Entries without an "event" key are left out, so the counts in the tests cover sent
            // events and nothing else in the log.
            if (entry.contains("event")) {
                events.push_back(entry);
            }
        }
        return events;
    }

    RecordingSender recorder;
    EventAnalyticsSender* sender = nullptr;
};

TEST_F(AnalyticsMappingTest, EveryReportMakesItsCustomEventAndNamedServiceEvent) {
    // Logging in first gives the sender the id that is expected as the outer user_id of each sent
    // event.
    LogIn("player-1");
    for (const MappingCase& c : kCases) {
        SCOPED_TRACE(c.report);
        // The recorder is emptied for each row, so its size of 1 and index 0 refer to this report
        // alone.
        recorder.events.clear();
        // The service log keeps growing over the rows, so the check is on the increase: one more
        // event, or none for a row without an `eventName`.
        const size_t before = Events().size();

        c.send(*hub);

        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_EQ(recorder.events[0].type, c.type);
        // Compares the whole map, so a missing key, an extra key or a different value fails the
        // row.
        EXPECT_EQ(json(recorder.events[0].data), c.hubData);
        const auto events = Events();
        if (c.eventName == nullptr) {
            EXPECT_EQ(events.size(), before);
            continue;
        }
        // Has to be an ASSERT: back() on an empty vector is undefined.
        ASSERT_EQ(events.size(), before + 1);
        // The reference points into the local `events`, which outlives it; taking back() of a
        // fresh Events() call would leave it dangling.
        const json& sent = events.back();
        json expected = c.parameters;
        // The first launch reports the id passed to it, "new-user", in its parameters; the other
        // rows carry the id of the login. The outer user_id checked below is the login's in both
        // cases.
        expected["user_id"] =
            c.type == CustomEventTypes::Game_LaunchFirstTime ? "new-user" : "player-1";
        expected["event_time"] = T;
        EXPECT_EQ(sent["event"], c.eventName);
        EXPECT_EQ(sent["parameters"], expected);
        EXPECT_EQ(sent["user_id"], "player-1");
    }
}

TEST_F(AnalyticsMappingTest, HubLogsTheOperationAndTheEvent) {
    hub->Send_EpisodeOpened(1, 2);
    // A single log line has to name both the hub's operation and the custom event made from it.
    EXPECT_TRUE(Logged("[AnalyticsManager] :: Send_EpisodeOpened :: Game_EpisodeOpened"));
}

TEST_F(AnalyticsMappingTest, LoginSuccessSetsTheUserIdAndItsUserProperty) {
    // Exactly one subscription of this method on this sender is expected; a second one would
    // handle each login twice.
    EXPECT_EQ(
        GameCore::events().CountOf(
            EventHandler<GameEvents::Login::Success>::Bind<&EventAnalyticsSender::OnLoginSuccess>(
                *sender)),
        1u);
    LogIn("player-2");
    // The id has to arrive in three places: the sender itself, the service's user id and the
    // service's "user_id" property.
    EXPECT_EQ(sender->UserId(), "player-2");
    EXPECT_EQ(Platform::AnalyticsLog::Events().UserId(), "player-2");
    EXPECT_EQ(Platform::AnalyticsLog::Events().UserProperty("user_id"), "player-2");
}

TEST_F(AnalyticsMappingTest, LoginWithoutADocumentIsLoggedAndKeepsTheOldId) {
    // Triggers the success directly instead of through LogIn, so no player document is loaded.
    // There was no earlier login either, so the id kept is the initial empty one.
    GameCore::events().Trigger(GameEvents::Login::Success(0));
    EXPECT_EQ(sender->UserId(), "");
    EXPECT_TRUE(Logged("Set UID Error = "));
}

TEST_F(AnalyticsMappingTest, EventsWithoutFittingValuesAreLoggedAndNotSent) {
    // Three ways for a value not to fit: TIME is absent, CHARACTER_NAME is a number where text is
    // needed, and a season comes without its episode. A currency spend with neither season nor
    // episode is sent, as the table above shows, so in the last case it is the season that makes
    // the episode necessary.
    const struct {
        CustomEventTypes type;
        json data;
        const char* missing;
    } cases[] = {
        {CustomEventTypes::Game_EpisodeOpened,
         {{"SEASON_NUMBER", 1}, {"EPISODE_NUMBER", 1}},
         "TIME"},
        {CustomEventTypes::Game_NameChosen,
         {{"TIME", T}, {"SEASON_NUMBER", 1}, {"CHARACTER_NAME", 3}},
         "CHARACTER_NAME"},
        {CustomEventTypes::Game_GameCurrencySpend,
         {{"TIME", T},
          {"GAME_CURRENCY_TYPE", 10},
          {"GAME_CURRENCY_AMOUNT", 1},
          {"GAME_CURRENCY_SPEND_TYPE", 0},
          {"SEASON_NUMBER", 1}},
         "EPISODE_NUMBER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Goes through SendCustomEvent because the Send_ methods fill in the values themselves;
        // the first case also shows that the hub adds no TIME of its own here.
        hub->SendCustomEvent(c.type, CustomEventData(c.data));
        EXPECT_TRUE(Logged(std::string("no fitting value under ") + c.missing));
    }
    // Checked once after the loop, as one event sent by any of the cases would still be in the
    // log.
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsMappingTest, TypesWithoutAServiceEventAreIgnored) {
    // Neither type has a counterpart in the service, yet the hub still delivers both, so the
    // recorder must hold two events while the service log holds none.
    hub->SendCustomEvent(CustomEventTypes::Ad_RewardStart, CustomEventData({{"TIME", T}}));
    hub->SendCustomEvent(CustomEventTypes::Loading_Start, nullptr);
    EXPECT_TRUE(Events().empty());
    // An ASSERT, since the next line reads index 1.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_TRUE(recorder.events[1].data.is_object()) << "absent data arrives as an empty map";
}

}  // namespace
