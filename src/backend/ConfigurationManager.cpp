#include "backend/ConfigurationManager.h"

#include "core/Dbg.h"
#include "platform/services/Resources.h"

void ConfigurationManager::ReadNotifFile() {
    _notifConfig.clear();
    const auto text = Platform::Resources::Find("notif.json");
    if (!text) {
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("textsClient") || !doc["textsClient"].is_array()) {
        Dbg::Log("[ConfigurationManager] :: ReadNotifFile :: notif.json has no textsClient list",
                 Dbg::Red);
        return;
    }
    for (const auto& entry : doc["textsClient"]) {
        _notifConfig.push_back(entry);
    }
}
