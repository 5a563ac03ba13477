// A scripted store for tests: the catalogue is whatever the test puts in it, purchases are only
// recorded, and the test decides when an order is delivered or fails. Events still go out through
// DispatchEvents, as with a real store.
#pragma once

#include <string>
#include <vector>

#include "platform/services/Store.h"

namespace Platform {

class FakeStore final : public Store {
public:
    std::vector<StoreProduct> catalogue;
    std::vector<std::string> purchases;  // product ids asked for, in order
    std::vector<std::string> confirmed;  // transaction ids (or receipts) confirmed, in order
    int fetches = 0;

    void SetListener(StoreListener* listener) override { _listener = listener; }
    void FetchProducts() override;
    const StoreProduct* FindProduct(std::string_view productId) const override;
    void Purchase(std::string_view productId) override { purchases.emplace_back(productId); }
    void Confirm(const StoreOrder& order) override;
    void DispatchEvents(double deltaSeconds) override;

    // Queues the delivery of an order of `productId` (from the catalogue) with that transaction id.
    void Deliver(std::string_view productId, std::string transactionId, std::string receipt = {});
    void DeliverOrder(StoreOrder order);
    void Fail(std::string_view productId, StoreFailureReason reason);

private:
    struct Event {
        bool pending = true;
        StoreOrder order;
        StoreFailureReason reason = StoreFailureReason::UserCancelled;
        bool fetched = false;
    };
    std::vector<Event> _events;
    StoreListener* _listener = nullptr;
};

}  // namespace Platform
