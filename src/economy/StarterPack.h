// The one-time starter pack, offered for 48 hours after the first launch until it is bought. Its
// purchase is credited as the shop credits any order and also records the preference
// "StarterPack" = 1, so it is not offered again.
//
// A screen offering it binds its buy button once:
//
//     StarterPack::BindBuyButton(buyButton, [this] { /* hide the offer */ });
//
// The button then shows the pack's price, opens the "Processing" blocker when pressed and closes
// it when the store answers.
#pragma once

#include <chrono>
#include <functional>

namespace Engine {
class Button;
}

namespace Platform {
struct StoreOrder;
}

class StarterPack {
public:
    static constexpr const char* kProductId = "special_offer";
    static constexpr auto kOfferDuration = std::chrono::hours(48);

    // Less than 48 hours since the first launch (preference "DateInitialized"; none recorded means
    // not available) and not bought (preference "StarterPack" absent or 0).
    static bool IsAvailable(std::chrono::system_clock::time_point now);
    // Makes `buyButton` the pack's product button; `onBought` runs after a credited purchase.
    static void BindBuyButton(Engine::Button& buyButton, std::function<void()> onBought);
    // A paid order of the pack: credited once, "StarterPack" = 1, the revenue reported. True when
    // it was credited now.
    static bool OnPurchasePending(const Platform::StoreOrder& order);
    static void OnPurchaseFailed(const Platform::StoreOrder& order);
};
