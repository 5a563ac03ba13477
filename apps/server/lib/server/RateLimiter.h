// A budget of events per client (ClientAddress::Key): `perMinute` events at once, refilled evenly
// over a minute. Zero means no limit. Full budgets hold no information, so when many clients are
// tracked those are forgotten; past a hard bound every budget is (a flood of addresses then
// costs memory only up to that bound).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace EncoreServer {

class RateLimiter {
public:
    explicit RateLimiter(int perMinute) : _perMinute(perMinute) {}

    // Whether `client` has budget left, without spending any.
    bool Allows(const std::string& client);
    // Spends one event of `client`'s budget; false (and nothing spent) when none is left.
    bool Spend(const std::string& client);

private:
    struct Budget {
        double left;
        std::chrono::steady_clock::time_point at;
    };
    Budget& Refilled(const std::string& client);

    static constexpr size_t MaxClients = 65536;
    const int _perMinute;
    std::mutex _mutex;
    std::unordered_map<std::string, Budget> _budgets;
};

}  // namespace EncoreServer
