// The analytics hub. Game code reports what the player did through one Send_* operation each; the
// hub logs it, turns it into a custom event (a CustomEventTypes value and its data under the
// CustomEventArgs keys, stamped with the server time in whole seconds) and hands it to every
// registered sender in registration order. With no sender registered nothing is sent.
//
// Reached as GameCore::analytics(). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/CustomEventTypes.h"
#include "analytics/GameCurrencyReceiveType.h"
#include "analytics/GameCurrencySpendType.h"
#include "analytics/IAnalyticsSender.h"
#include "core/base/ASingletonMonoConcrete.h"
#include "core/base/Currency.h"

class AnalyticsManager : public ASingletonMonoConcrete<AnalyticsManager> {
public:
    static constexpr const char* kTypeName = "AnalyticsManager";

    void Send_LaunchFirstTime(std::string_view userId);
    void Send_SessionStart(std::string_view socialPlatform);
    void Send_EpisodeOpened(int seasonNum, int episodeNum);
    void Send_EpisodeLoaded(int seasonNum, int episodeNum);
    void Send_EpisodeCompleted(int seasonNum, int episodeNum);
    void Send_SeasonCompleted(int seasonNum);
    void Send_AppearanceChosen(int seasonNum);
    void Send_NameChosen(int seasonNum, std::string_view charName);
    void Send_TutorialComplete(int seasonNum);
    void Send_GameCurrencySpend(Currency currencyType, int amount,
                                GameCurrencySpendType currencySpendType);
    void Send_GameCurrencySpend(Currency currencyType, int amount,
                                GameCurrencySpendType currencySpendType, int seasonNum,
                                int episodeNum, std::string_view itemId);
    void Send_GameCurrencyEarn(Currency currencyType, int amount,
                               GameCurrencyReceiveType currencyReceiveType);
    void Send_RevenueBuy(bool success, std::string_view item_id, int count,
                         std::string_view transaction_id, double revenue, std::string_view currency,
                         double orig_price);

    // Hands the event to every sender in list order; null or no data is sent as an empty object.
    void SendCustomEvent(CustomEventTypes eventType);
    void SendCustomEvent(CustomEventTypes eventType, CustomEventData eventData);

    // Appends `sender` unless it is registered already. The sender must stay alive until removed
    // (scene senders remove themselves when destroyed).
    void AddAnalyticsSender(IAnalyticsSender* sender);
    void RemoveSender(IAnalyticsSender* sender);
    const std::vector<IAnalyticsSender*>& Senders() const { return _senders; }

    // Makes sure the hub exists.
    static void SelfAwake() { Get(); }

    // The time stamp of the events, in whole seconds; the server time unless replaced.
    using TimeSource = std::function<std::int32_t()>;
    void SetTimeSource(TimeSource source) { _timeSource = std::move(source); }

private:
    // "[AnalyticsManager] :: <operation> :: <event>", then the event sent with `data` plus TIME.
    void Report(std::string_view operation, CustomEventTypes type, CustomEventData data);
    // Time, season and episode: the data of the episode reports.
    CustomEventData EpisodeData(int seasonNum, int episodeNum) const;
    CustomEventData CurrencyData(Currency currencyType, int amount, const char* reasonKey,
                                 int reason) const;
    std::int32_t Now() const;

    std::vector<IAnalyticsSender*> _senders;
    TimeSource _timeSource;
};
