/*
 * Queues fetched products, deliveries and failures in one list, which DispatchEvents passes to the
 * listener in the order queued. Purchase and Confirm only record, so a test must call Deliver,
 * DeliverOrder or Fail to give an order an outcome.
 */
#include "platform/services/FakeStore.h"

namespace Platform {

void FakeStore::FetchProducts() {
    ++fetches;
    for (const StoreProduct& product : catalogue) {
        // The product travels in the order's cart, which DispatchEvents relies on for fetch
        // events.
        _events.push_back({true, StoreOrder{{product}, {}, {}}, {}, true});
    }
}

const StoreProduct* FakeStore::FindProduct(std::string_view productId) const {
    for (const StoreProduct& product : catalogue) {
        if (product.id == productId) {
            // Points into the catalogue, so it holds only until the catalogue changes.
            return &product;
        }
    }
    return nullptr;
}

void FakeStore::Confirm(const StoreOrder& order) {
    confirmed.push_back(order.transactionId.empty() ? order.receipt : order.transactionId);
}

void FakeStore::Deliver(std::string_view productId, std::string transactionId,
                        std::string receipt) {
    StoreOrder order{{}, std::move(transactionId), std::move(receipt)};
    // An unknown product still gives an order, with an empty cart.
    if (const StoreProduct* product = FindProduct(productId)) {
        order.cart.push_back(*product);
    }
    DeliverOrder(std::move(order));
}

void FakeStore::DeliverOrder(StoreOrder order) {
    _events.push_back({true, std::move(order)});
}

void FakeStore::Fail(std::string_view productId, StoreFailureReason reason) {
    StoreOrder order;
    if (const StoreProduct* product = FindProduct(productId)) {
        order.cart.push_back(*product);
    }
    _events.push_back({false, std::move(order), reason});
}

void FakeStore::DispatchEvents(double) {
    std::vector<Event> events;
    // Swapped out first, so events queued by the listener wait for the next call.
    events.swap(_events);
    for (const Event& event : events) {
        if (_listener == nullptr) {
            continue;
        }
        // Checked first, since fetch events have pending set too.
        if (event.fetched) {
            _listener->OnProductFetched(event.order.cart.front());
        } else if (event.pending) {
            _listener->OnOrderPending(event.order);
        } else {
            _listener->OnOrderFailed(event.order, event.reason);
        }
    }
}

}  // namespace Platform
