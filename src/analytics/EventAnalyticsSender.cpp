/*
 * Translates the hub's custom events into the names and parameters of the analytics service and
 * logs them there. A table maps each supported event type to its service name and to the values it
 * needs; types outside the table are ignored. Each value is checked and converted on the way, and
 * one missing or unfitting value drops the whole event with an error in the log. The user id comes
 * from the player document at login and is added to later events, except the first launch, which
 * brings its own.
 */
#include "analytics/EventAnalyticsSender.h"

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/CustomEventArgs.h"
#include "analytics/GameCurrencyReceiveType.h"
#include "analytics/GameCurrencySpendType.h"
#include "core/base/Currency.h"
#include "core/base/Dbg.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"

namespace Args = CustomEventArgs;

namespace {

// How a value of the custom event becomes a parameter of the service's event.
enum class Kind { Integer, Number, Text, CurrencyName, SpendName, EarnName };

// One rule of the translation: the value under `key` is checked and converted as `kind` says, then
// stored under `name`.
struct Parameter {
    const char* name;  // the service's parameter
    const char* key;   // the custom event's key
    Kind kind;
};

// All listed parameters are required. The user id and event time are not listed, because
// CustomEvent adds them to every event.
struct EventMapping {
    CustomEventTypes type;
    const char* name;
    std::vector<Parameter> parameters;
};

// Parameters used by several events are defined once, so their names and kinds stay the same
// across the table.
const Parameter kSeason{"season_number", Args::SEASON_NUMBER, Kind::Integer};
const Parameter kEpisode{"episode_number", Args::EPISODE_NUMBER, Kind::Integer};
const Parameter kCurrencyType{"game_currency_type", Args::GAME_CURRENCY_TYPE, Kind::CurrencyName};
const Parameter kCurrencyAmount{"game_currency_amount", Args::GAME_CURRENCY_AMOUNT, Kind::Integer};

const std::vector<EventMapping>& Mappings() {
    // Built on the first call and never changed afterwards, so pointers into the table stay valid.
    // An event gets through to the service only if it has a row here.
    static const std::vector<EventMapping> mappings = {
        {CustomEventTypes::Game_LaunchFirstTime, "app_first_launch", {}},
        {CustomEventTypes::Game_Open,
         "Session_start",
         {{"social_platform", Args::SOCIAL_PLATFORM, Kind::Text}}},
        {CustomEventTypes::Game_EpisodeOpened, "Episode_open", {kSeason, kEpisode}},
        {CustomEventTypes::Game_EpisodeLoaded, "Episode_loaded", {kSeason, kEpisode}},
        {CustomEventTypes::Game_EpisodeCompleted, "Episode_completed", {kSeason, kEpisode}},
        {CustomEventTypes::Game_SeasonCompleted, "Season_completed", {kSeason}},
        {CustomEventTypes::Game_AppearanceChosen, "appearance_chosen", {kSeason}},
        {CustomEventTypes::Game_NameChosen,
         "name_chosen",
         {kSeason, {"character_name", Args::CHARACTER_NAME, Kind::Text}}},
        {CustomEventTypes::Game_TutorialComplete, "tutorial_complete", {kSeason}},
        {CustomEventTypes::Revenue_Buy,
         "In_App_Purchase",
         {{"pack_id", Args::REVENUE_ITEM_ID, Kind::Text},
          {"pack_price", Args::REVENUE_SUMM_USD, Kind::Number},
          {"transaction_id", Args::REVENUE_TRANSACTION, Kind::Text}}},
        {CustomEventTypes::Game_GameCurrencySpend,
         "game_currency_spend",
         {kCurrencyType,
          kCurrencyAmount,
          {"game_currency_spend_type", Args::GAME_CURRENCY_SPEND_TYPE, Kind::SpendName}}},
        {CustomEventTypes::Game_GameCurrencyEarned,
         "game_currency_earned",
         {kCurrencyType,
          kCurrencyAmount,
          {"game_currency_earn_type", Args::GAME_CURRENCY_EARN_TYPE, Kind::EarnName}}},
    };
    return mappings;
}

// Added to a currency spend that carries season data.
const std::vector<Parameter>& SpendItemParameters() {
    static const std::vector<Parameter> parameters = {
        kSeason, kEpisode, {"game_item_id", Args::GAME_ITEM_ID, Kind::Text}};
    return parameters;
}

// A linear search that returns null for a type without a row, which the caller takes as an event
// to ignore.
const EventMapping* FindMapping(CustomEventTypes type) {
    for (const EventMapping& mapping : Mappings()) {
        if (mapping.type == type) {
            return &mapping;
        }
    }
    return nullptr;
}

// A value without a name of its own is sent as its decimal text instead of being refused.
std::string CurrencyName(int value) {
    switch (value) {
        case static_cast<int>(Currency::Gems):
            return "Gems";
        case static_cast<int>(Currency::Tickets):
            return "Tickets";
        case 666:
            return "WTFError";
        default:
            return std::to_string(value);
    }
}

// The number is the position in the list, so the order of the names matters: 3 gives
// "OpenEpisode", while 4 and negative numbers are sent as digits. A new name also needs the bound
// raised.
std::string SpendName(int value) {
    static const char* const kNames[] = {"BuyChoice", "BuyDress", "BuyTattoo", "OpenEpisode"};
    return value >= 0 && value < 4 ? kNames[value] : std::to_string(value);
}

// Works like SpendName with six names: 0 gives "BuyShopOffer", 5 gives "EndOfEpisode" and 6 gives
// "6".
std::string EarnName(int value) {
    static const char* const kNames[] = {"BuyShopOffer", "BuyShopItem", "GemForAd",
                                         "DoubleGem",    "DailyReward", "EndOfEpisode"};
    return value >= 0 && value < 6 ? kNames[value] : std::to_string(value);
}

// The parameter's value, or none when the custom event has no fitting value under its key.
std::optional<nlohmann::ordered_json> Convert(const CustomEventData& data, const Parameter& p) {
    auto it = data.find(p.key);
    if (it == data.end()) {
        return std::nullopt;
    }
    const auto& value = *it;
    switch (p.kind) {
        case Kind::Text:
            return value.is_string() ? std::optional<nlohmann::ordered_json>(value) : std::nullopt;
        // Accepts whole and fractional numbers alike, as a price may be either.
        case Kind::Number:
            return value.is_number() ? std::optional<nlohmann::ordered_json>(value) : std::nullopt;
        case Kind::Integer:
            // A fractional number is refused even when its value is whole: 3 passes, 3.0 does not.
            return value.is_number_integer() ? std::optional<nlohmann::ordered_json>(value)
                                             : std::nullopt;
        case Kind::CurrencyName:
        case Kind::SpendName:
        case Kind::EarnName:
            break;
    }
    // The three name kinds share this check, since the hub stores their enum values as integers.
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    const int number = value.get<int>();
    if (p.kind == Kind::CurrencyName) {
        return CurrencyName(number);
    }
    return p.kind == Kind::SpendName ? SpendName(number) : EarnName(number);
}

void LogError(CustomEventTypes type, const std::string& message) {
    Dbg::Log(
        "[EventAnalyticsSender] :: CustomEvent :: " + CustomEventTypeName(type) + " :: " + message,
        Dbg::Red);
}

// Appends `parameters` converted from `data`; false (with the error logged) on the first one
// that has no fitting value.
bool AddParameters(CustomEventTypes type, const CustomEventData& data,
                   const std::vector<Parameter>& parameters, nlohmann::ordered_json& out) {
    // Values converted before the failing one stay in `out`, so a caller that gets false must not
    // send it.
    for (const Parameter& p : parameters) {
        auto converted = Convert(data, p);
        if (!converted) {
            LogError(type, std::string("no fitting value under ") + p.key);
            return false;
        }
        out[p.name] = std::move(*converted);
    }
    return true;
}

// A missing key or a value that is not a boolean counts as false, without an error in the log.
bool IsTrue(const CustomEventData& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// Listens for the login so that the user id is known to later events. The matching Unsubscribe is
// in OnDestroy.
void EventAnalyticsSender::Awake() {
    GameCore::events().Subscribe(
        EventHandler<GameEvents::Login::Success>::Bind<&EventAnalyticsSender::OnLoginSuccess>(
            *this),
        /*unsubscribe=*/true);
}

// The handler is bound to this object, so it has to be taken out before the object goes. The base
// call must stay, because it removes the sender from the hub, which would otherwise keep a
// dangling pointer.
void EventAnalyticsSender::OnDestroy() {
    GameCore::events().Unsubscribe(
        EventHandler<GameEvents::Login::Success>::Bind<&EventAnalyticsSender::OnLoginSuccess>(
            *this));
    AnalyticsSenderBase::OnDestroy();
}

// A service set on this object takes precedence; with none set, the shared events log is used.
Platform::AnalyticsLog& EventAnalyticsSender::Service() const {
    return _service ? *_service : Platform::AnalyticsLog::Events();
}

void EventAnalyticsSender::OnLoginSuccess(const GameEvents::Login::Success&) {
    const PlayerInfo& info = GameCore::playerInfo();
    // Without a player document, or without an id in it, nothing is changed and the login only
    // leaves an error in the log.
    if (!info.Storage || !info.Storage->id.Value()) {
        Dbg::Log(
            "Set UID Error = the player document has no id - EventAnalyticsSender::"
            "OnLoginSuccess",
            Dbg::Red);
        return;
    }
    // The id is kept here as an event parameter and also given to the service, both as its user id
    // and as a user property.
    _userId = *info.Storage->id.Value();
    Service().SetUserId(_userId);
    Service().SetUserProperty("user_id", _userId);
    Dbg::Log("[EventAnalyticsSender] :: OnLoginSuccess :: User id set to " + _userId, Dbg::Green);
}

// An episode opened with season 1 and episode 2 becomes "Episode_open" with user_id, event_time,
// season_number 1 and episode_number 2, in that order, since ordered JSON keeps the order of
// insertion.
void EventAnalyticsSender::CustomEvent(CustomEventTypes eventType,
                                       const CustomEventData& eventData) {
    const EventMapping* mapping = FindMapping(eventType);
    if (mapping == nullptr) {
        return;
    }
    // Purchases that did not succeed are left out silently, so In_App_Purchase stands for
    // completed ones only.
    if (eventType == CustomEventTypes::Revenue_Buy && !IsTrue(eventData, Args::SUCCESS)) {
        return;
    }
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    // The first launch does not rely on a login having stored an id, so its id must come with the
    // event as text.
    if (eventType == CustomEventTypes::Game_LaunchFirstTime) {
        if (!AddParameters(eventType, eventData, {{"user_id", Args::USER_ID, Kind::Text}},
                           parameters)) {
            return;
        }
    } else {
        parameters["user_id"] = _userId;
    }
    // Time comes first, then the parameters of the table. The first failure stops the rest, and
    // nothing is sent, not even partly.
    if (!AddParameters(eventType, eventData, {{"event_time", Args::TIME, Kind::Integer}},
                       parameters) ||
        !AddParameters(eventType, eventData, mapping->parameters, parameters)) {
        return;
    }
    // Both forms of the currency spend share one table row, and the season number tells them
    // apart. A spend without it is sent with the currency parameters only; one with it must also
    // have a fitting episode and item id.
    const bool hasItem = eventData.contains(Args::SEASON_NUMBER);
    if (eventType == CustomEventTypes::Game_GameCurrencySpend && hasItem &&
        !AddParameters(eventType, eventData, SpendItemParameters(), parameters)) {
        return;
    }
    Send(mapping->name, parameters);
}

void EventAnalyticsSender::Send(const std::string& name,
                                const nlohmann::ordered_json& parameters) const {
    Dbg::Log("[EventAnalyticsSender] :: Send :: " + name);
    // A failed write is only logged. The event is not kept or tried again, and the hub is not
    // told.
    const Platform::FileStatus status = Service().LogEvent(name, parameters);
    if (!status.ok) {
        Dbg::Log("[EventAnalyticsSender] :: Send :: " + name + " [ERROR]", Dbg::Red);
        Dbg::Log(status.error, Dbg::Red);
    }
}
