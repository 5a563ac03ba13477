/*
 * Turns each report of the game into a JSON object with a time stamp, logs it and passes it to the
 * registered senders. The Send_* operations differ only in their event type and keys; they fill
 * the data through small helpers and end in Report, which logs and calls SendCustomEvent. That
 * call can also be made directly, and then neither the log line nor the time is added. The sender
 * list is shared state that may change while an event is being handed out, and the delivery loop
 * allows for it.
 */
#include "analytics/AnalyticsManager.h"

#include <algorithm>
#include "core/base/GameCore.h"

#include <nlohmann/json.hpp>

#include "analytics/CustomEventArgs.h"
#include "core/base/Dbg.h"
#include "core/base/UtilsManager.h"
#include "data/TimeManager.h"

namespace Args = CustomEventArgs;

namespace {

// Starts the data of a report as an object holding only the time; callers add their own keys to
// it.
CustomEventData Stamped(std::int32_t time) {
    CustomEventData data = CustomEventData::object();
    data[Args::TIME] = time;
    return data;
}

}  // namespace

// An empty time source counts as none, so setting an empty function brings back the server time.
std::int32_t AnalyticsManager::Now() const {
    return _timeSource ? _timeSource() : GameCore::utils().time().TimeStamp32();
}

// The line is logged before delivery, so a report shows in the log even when no sender is
// registered. The operation and event names can differ: Send_SessionStart is logged with
// Game_Open.
void AnalyticsManager::Report(std::string_view operation, CustomEventTypes type,
                              CustomEventData data) {
    std::string line = "[AnalyticsManager] :: ";
    line += operation;
    line += " :: ";
    line += CustomEventTypeName(type);
    Dbg::Log(line);
    SendCustomEvent(type, std::move(data));
}

CustomEventData AnalyticsManager::EpisodeData(int seasonNum, int episodeNum) const {
    CustomEventData data = Stamped(Now());
    data[Args::SEASON_NUMBER] = seasonNum;
    data[Args::EPISODE_NUMBER] = episodeNum;
    return data;
}

// `reasonKey` decides whether `reason` is stored as a spend type or an earn type. Currency and
// reason travel as plain numbers, and a sender that wants names has to translate them, as
// EventAnalyticsSender does.
CustomEventData AnalyticsManager::CurrencyData(Currency currencyType, int amount,
                                               const char* reasonKey, int reason) const {
    CustomEventData data = Stamped(Now());
    data[Args::GAME_CURRENCY_TYPE] = static_cast<int>(currencyType);
    data[Args::GAME_CURRENCY_AMOUNT] = amount;
    data[reasonKey] = reason;
    return data;
}

// The user id travels in the event itself, because EventAnalyticsSender takes it from here for
// this event and from the login for the others.
void AnalyticsManager::Send_LaunchFirstTime(std::string_view userId) {
    CustomEventData data = CustomEventData::object();
    data[Args::USER_ID] = userId;
    data[Args::TIME] = Now();
    Report("Send_LaunchFirstTime", CustomEventTypes::Game_LaunchFirstTime, std::move(data));
}

// A session start is sent as the Game_Open event.
void AnalyticsManager::Send_SessionStart(std::string_view socialPlatform) {
    CustomEventData data = Stamped(Now());
    data[Args::SOCIAL_PLATFORM] = socialPlatform;
    Report("Send_SessionStart", CustomEventTypes::Game_Open, std::move(data));
}

void AnalyticsManager::Send_EpisodeOpened(int seasonNum, int episodeNum) {
    Report("Send_EpisodeOpened", CustomEventTypes::Game_EpisodeOpened,
           EpisodeData(seasonNum, episodeNum));
}

void AnalyticsManager::Send_EpisodeLoaded(int seasonNum, int episodeNum) {
    Report("Send_EpisodeLoaded", CustomEventTypes::Game_EpisodeLoaded,
           EpisodeData(seasonNum, episodeNum));
}

void AnalyticsManager::Send_EpisodeCompleted(int seasonNum, int episodeNum) {
    Report("Send_EpisodeCompleted", CustomEventTypes::Game_EpisodeCompleted,
           EpisodeData(seasonNum, episodeNum));
}

void AnalyticsManager::Send_SeasonCompleted(int seasonNum) {
    CustomEventData data = Stamped(Now());
    data[Args::SEASON_NUMBER] = seasonNum;
    Report("Send_SeasonCompleted", CustomEventTypes::Game_SeasonCompleted, std::move(data));
}

void AnalyticsManager::Send_AppearanceChosen(int seasonNum) {
    CustomEventData data = Stamped(Now());
    data[Args::SEASON_NUMBER] = seasonNum;
    Report("Send_AppearanceChosen", CustomEventTypes::Game_AppearanceChosen, std::move(data));
}

void AnalyticsManager::Send_NameChosen(int seasonNum, std::string_view charName) {
    CustomEventData data = Stamped(Now());
    data[Args::SEASON_NUMBER] = seasonNum;
    data[Args::CHARACTER_NAME] = charName;
    Report("Send_NameChosen", CustomEventTypes::Game_NameChosen, std::move(data));
}

void AnalyticsManager::Send_TutorialComplete(int seasonNum) {
    CustomEventData data = Stamped(Now());
    data[Args::SEASON_NUMBER] = seasonNum;
    Report("Send_TutorialComplete", CustomEventTypes::Game_TutorialComplete, std::move(data));
}

// The spend without an item leaves out the season, episode and item keys altogether.
// EventAnalyticsSender takes the missing season number as the sign that there is no item to
// report.
void AnalyticsManager::Send_GameCurrencySpend(Currency currencyType, int amount,
                                              GameCurrencySpendType currencySpendType) {
    Report("Send_GameCurrencySpend", CustomEventTypes::Game_GameCurrencySpend,
           CurrencyData(currencyType, amount, Args::GAME_CURRENCY_SPEND_TYPE,
                        static_cast<int>(currencySpendType)));
}

// The same event type as the shorter overload, with three more keys. Season, episode and item
// belong together: once the season number is present, EventAnalyticsSender requires the other two
// and drops the event if one is missing.
void AnalyticsManager::Send_GameCurrencySpend(Currency currencyType, int amount,
                                              GameCurrencySpendType currencySpendType,
                                              int seasonNum, int episodeNum,
                                              std::string_view itemId) {
    CustomEventData data = CurrencyData(currencyType, amount, Args::GAME_CURRENCY_SPEND_TYPE,
                                        static_cast<int>(currencySpendType));
    data[Args::SEASON_NUMBER] = seasonNum;
    data[Args::EPISODE_NUMBER] = episodeNum;
    data[Args::GAME_ITEM_ID] = itemId;
    Report("Send_GameCurrencySpend", CustomEventTypes::Game_GameCurrencySpend, std::move(data));
}

void AnalyticsManager::Send_GameCurrencyEarn(Currency currencyType, int amount,
                                             GameCurrencyReceiveType currencyReceiveType) {
    Report("Send_GameCurrencyEarn", CustomEventTypes::Game_GameCurrencyEarned,
           CurrencyData(currencyType, amount, Args::GAME_CURRENCY_EARN_TYPE,
                        static_cast<int>(currencyReceiveType)));
}

// `revenue` goes with `currency`, while `orig_price` is stored under the USD key, which
// EventAnalyticsSender reads as the pack price. Failed purchases are handed out too, marked by
// SUCCESS, and each sender decides what to do with them.
void AnalyticsManager::Send_RevenueBuy(bool success, std::string_view item_id, int count,
                                       std::string_view transaction_id, double revenue,
                                       std::string_view currency, double orig_price) {
    CustomEventData data = Stamped(Now());
    data[Args::REVENUE_TRANSACTION] = transaction_id;
    data[Args::REVENUE_SUMM] = revenue;
    data[Args::REVENUE_SUMM_USD] = orig_price;
    data[Args::REVENUE_CURRENCY] = currency;
    data[Args::REVENUE_ITEM_ID] = item_id;
    data[Args::REVENUE_ITEM_COUNT] = count;
    data[Args::SUCCESS] = success;
    // Both keys are present with empty text, so a sender that looks them up finds a string.
    data[Args::REVENUE_PURCHASE_NUMBER] = "";
    data[Args::REVENUE_LAST_BUY_TIME] = "";
    Report("Send_RevenueBuy", CustomEventTypes::Revenue_Buy, std::move(data));
}

void AnalyticsManager::SendCustomEvent(CustomEventTypes eventType) {
    SendCustomEvent(eventType, CustomEventData::object());
}

void AnalyticsManager::SendCustomEvent(CustomEventTypes eventType, CustomEventData eventData) {
    if (eventData.is_null()) {
        // Senders look values up by key, so they are given an object even when the caller passed
        // null.
        eventData = CustomEventData::object();
    }
    // A copy: a sender may add or remove senders while the event is handed out.
    const std::vector<IAnalyticsSender*> senders = _senders;
    for (IAnalyticsSender* sender : senders) {
        // The copy may list a sender that has been removed, and perhaps destroyed, since the loop
        // began. If A removes B while handling the event, B is still in the copy but no longer in
        // _senders and is skipped. A sender added meanwhile gets only later events.
        if (std::find(_senders.begin(), _senders.end(), sender) != _senders.end()) {
            sender->CustomEvent(eventType, eventData);
        }
    }
}

// Null and repeated senders are ignored, so a scene sender can register on every enable and still
// get each event once.
void AnalyticsManager::AddAnalyticsSender(IAnalyticsSender* sender) {
    if (sender == nullptr ||
        std::find(_senders.begin(), _senders.end(), sender) != _senders.end()) {
        return;
    }
    _senders.push_back(sender);
    Dbg::Log("Added another analytics sender -- " + sender->GetInfo());
}

// Removing a sender that is not in the list changes nothing, and the others keep their order.
void AnalyticsManager::RemoveSender(IAnalyticsSender* sender) {
    _senders.erase(std::remove(_senders.begin(), _senders.end(), sender), _senders.end());
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
AnalyticsManager& GameCore::analytics() {
    return AnalyticsManager::Get();
}
