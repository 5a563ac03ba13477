// A currency world with a scripted store and the shop window built on a screen: the store's
// catalogue holds a gem pack, a ticket pack, a pack of both, and a pack of nothing the game knows.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/IAnalyticsSender.h"
#include "core/base/GameCore.h"
#include "core/windows/WindowManager.h"
#include "economy/EconomyFixture.h"
#include "economy/ShopWindow.h"
#include "economy/ShopWindowLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/FakeStore.h"

// The analytics events sent, by type.
class RecordedEvents : public IAnalyticsSender {
public:
    // Keeps a copy of the payload, in the order sent, so a test can look at it after the call that
    // sent it has returned.
    void CustomEvent(CustomEventTypes type, const CustomEventData& data) override {
        events.emplace_back(type, data);
    }
    std::string GetInfo() const override { return "recorded"; }
    // Copies out the payloads of one type in sending order; the result is empty when none was
    // sent, which is how a test shows that something was not reported.
    std::vector<CustomEventData> Of(CustomEventTypes type) const {
        std::vector<CustomEventData> found;
        for (const auto& [kind, data] : events) {
            if (kind == type) {
                found.push_back(data);
            }
        }
        return found;
    }
    std::vector<std::pair<CustomEventTypes, CustomEventData>> events;
};

class ShopFixture : public EconomyFixture {
protected:
    // Runs before any window is built, so the shop finds this catalogue and these balances. Tests
    // count from 10 gems and 2 tickets: special_offer, for example, leaves 60 and 7.
    ShopFixture() {
        auto fake = std::make_unique<Platform::FakeStore>();
        // The raw pointer is taken before the move below gives ownership away; afterwards the
        // fixture only borrows the store.
        store = fake.get();
        store->catalogue = {
            Product("diamonds_20", "$1.99", {{"Diamond", 20}}),
            Product("tickets_5", "$0.99", {{"Ticket", 5}}),
            Product("special_offer", "$2.99", {{"Ticket", 5}, {"Diamond", 50}}),
            Product("tickets_15", "$4.99", {{"Sticker", 15}}),
        };
        Platform::Store::SetShared(std::move(fake));
        storage().diamonds.SetValue(10);
        storage().tickets.SetValue(2);
        GameCore::analytics().AddAnalyticsSender(&analytics);
    }

    // The sender is a member and dies after this body, so it is unregistered here, while it still
    // exists.
    ~ShopFixture() override { GameCore::analytics().RemoveSender(&analytics); }

    static Platform::StoreProduct Product(std::string id, std::string price,
                                          std::vector<Platform::StorePayout> payouts) {
        return {std::move(id), std::move(price), 1.0, "USD", std::move(payouts)};
    }

    // Must run before Press, which looks buttons up under the window set here.
    ShopWindow& BuildShop() {
        shop = &ShopWindowLayout::Build(engine->CreateObject("Screen"));
        shop->Init(nullptr, false);
        shop->Show();
        engine->RunFrames(1);  // the store's catalogue arrives
        return *shop;
    }

    // Presses the named button under the shop.
    void Press(const std::string& path) {
        // An ASSERT in this helper leaves only the helper: the test's own body runs on after a
        // failed press.
        Engine::GameObject* object = shop->gameObject().Find(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->GetComponent<Engine::Button>()->Click()) << path;
        engine->RunFrames(1);
    }

    // Needs no Press first, so a test can also deliver an order that the window did not start.
    void Deliver(const std::string& product, const std::string& transaction,
                 const std::string& receipt = {}) {
        store->Deliver(product, transaction, receipt);
        engine->RunFrames(1);
    }

    static bool BlockerOpen() { return GameCore::windowManager().IsBlockerOpen(); }
    // Counts the registered transactions, not the gems or tickets they paid.
    static size_t Credited() { return storage().iapTransactions.Count(); }

    RecordedEvents analytics;
    Platform::FakeStore* store = nullptr;
    ShopWindow* shop = nullptr;
};
