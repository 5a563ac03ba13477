/*
 * Keeps a token bucket per client with no background timer: the time gone by is credited when the
 * client is next looked up. Allows and Spend both go through Refilled under the mutex; a limit of
 * zero or less returns before the map is touched.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace EncoreServer {

// Needs _mutex held for as long as the reference is used, since a later call may erase the entry.
// At 60 a minute, 0.5 left and 2 seconds gone give 2.5.
RateLimiter::Budget& RateLimiter::Refilled(const std::string& client) {
    const auto now = std::chrono::steady_clock::now();
    auto it = _budgets.find(client);
    if (it == _budgets.end()) {
        if (_budgets.size() >= MaxClients) {
            std::erase_if(_budgets, [&](auto& entry) {
                return entry.second.left +
                           std::chrono::duration<double>(now - entry.second.at).count() *
                               _perMinute / 60.0 >=
                       _perMinute;
            });
            // The remaining budgets are all partly spent; dropping them hands those clients a full
            // one again.
            if (_budgets.size() >= MaxClients) {
                _budgets.clear();
            }
        }
        return _budgets.emplace(client, Budget{double(_perMinute), now}).first->second;
    }
    Budget& budget = it->second;
    const double seconds = std::chrono::duration<double>(now - budget.at).count();
    budget.left = std::min(double(_perMinute), budget.left + seconds * _perMinute / 60.0);
    budget.at = now;
    return budget;
}

bool RateLimiter::Allows(const std::string& client) {
    if (_perMinute <= 0) {
        return true;
    }
    std::lock_guard lock(_mutex);
    return Refilled(client).left >= 1.0;
}

bool RateLimiter::Spend(const std::string& client) {
    if (_perMinute <= 0) {
        return true;
    }
    std::lock_guard lock(_mutex);
    Budget& budget = Refilled(client);
    if (budget.left < 1.0) {
        return false;
    }
    budget.left -= 1.0;
    return true;
}

}  // namespace EncoreServer
