/*
 * Forwards entries and revenue records to an analytics log that is looked up again on each call,
 * so a log given to SetService is used from the next call on. Init starts that log and sets its
 * user, and SetStartDate adds a first-launch entry once the preferences accept the launch as new.
 */
#include "analytics/ProductLogManager.h"

#include <nlohmann/json.hpp>

#include "core/base/Dbg.h"
#include "data/PreferenceKeys.h"
#include "platform/services/Preferences.h"

Platform::AnalyticsLog& ProductLogManager::Service() const {
    return _service ? *_service : Platform::AnalyticsLog::ProductLog();
}

void ProductLogManager::Init(std::string_view id, std::string_view apiKey) {
    Service().Start(std::string(apiKey));
    Service().SetUserId(std::string(id));
    Service().SetLogging(false);
}

void ProductLogManager::SetStartDate() {
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    if (!PreferenceKeys::RecordFirstLaunch(prefs, Service().Now())) {
        return;
    }
    // A failed save is logged and does not hold back the entry below.
    if (auto status = prefs.Save(); !status.ok) {
        Dbg::Log("[ProductLogManager] :: SetStartDate :: " + status.error, Dbg::Red);
    }
    Dbg::Log("[ProductLogManager] :: SetStartDate :: Launch first time");
    Log("Launch first time");
}

void ProductLogManager::Log(std::string_view evn) {
    Service().LogEvent(evn);
}

void ProductLogManager::Log(std::string_view evn, const nlohmann::ordered_json& parameters) {
    Service().LogEvent(evn, parameters);
}

void ProductLogManager::LogRevenue(std::string_view prodId, double price, std::string_view receipt,
                                   std::string_view receiptSignature) {
    Service().LogRevenue(prodId, price, receipt, receiptSignature, 1);
}
