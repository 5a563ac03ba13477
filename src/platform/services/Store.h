// The store's purchasing service: the catalogue of products sold for real money, the purchase of
// one, and the orders it delivers. This header is everything the game may ask of the store.
//
// Events are never raised inside a call: the store queues them and DispatchEvents() (run by the
// game once per frame, on the main thread) hands them to the listener. An order is delivered again
// (at the next start, or after SetListener) until the game calls Confirm for it, so an order that
// was paid for but not credited before the game quit or died is not lost; the game must therefore
// credit each transaction id once.
//
// The game reaches the store through Shared(): the local sandbox store unless a test or the front
// end installed another one with SetShared.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct StorePayout {
    std::string subtype;  // "Diamond", "Ticket", ...: what the game credits
    int quantity = 0;
    bool operator==(const StorePayout&) const = default;
};

struct StoreProduct {
    std::string id;
    std::string localizedPriceText;    // "$1.99", as the store shows it
    double price = 0.0;                // in the currency below
    std::string isoCurrencyCode;       // "USD"
    std::vector<StorePayout> payouts;  // in catalogue order
    bool operator==(const StoreProduct&) const = default;
};

struct StoreOrder {
    std::vector<StoreProduct> cart;  // the first item is the product bought
    std::string transactionId;       // unique per order; may be empty (then the receipt tells)
    std::string receipt;
};

enum class StoreFailureReason {
    UserCancelled = 1,
    PaymentDeclined = 2,
    ProductUnavailable = 3,
    PurchaseInProgress = 4,
};

// Receives the store's events, always from DispatchEvents().
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnProductFetched(const StoreProduct& product) = 0;
    // Paid: credit it, then Confirm it.
    virtual void OnOrderPending(const StoreOrder& order) = 0;
    // `order` holds the product asked for (when the store knows it) and no transaction id.
    virtual void OnOrderFailed(const StoreOrder& order, StoreFailureReason reason) = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // The listener of every later event; nullptr detaches. Orders paid but not confirmed yet are
    // delivered again to a new listener.
    virtual void SetListener(StoreListener* listener) = 0;
    // Asks for the catalogue; each product is reported as fetched.
    virtual void FetchProducts() = 0;
    // The product of that id once fetched; nullptr before or when unknown.
    virtual const StoreProduct* FindProduct(std::string_view productId) const = 0;
    // Starts buying one of a product. Ends with exactly one OnOrderPending or OnOrderFailed.
    virtual void Purchase(std::string_view productId) = 0;
    // The order is credited: the store stops delivering it.
    virtual void Confirm(const StoreOrder& order) = 0;
    // Hands queued events to the listener; `deltaSeconds` is the time since the last call.
    virtual void DispatchEvents(double deltaSeconds) = 0;

    static Store& Shared();
    // Replaces the shared store (nullptr: the sandbox store over the data directory, made again on
    // the next Shared()).
    static void SetShared(std::unique_ptr<Store> store);

private:
    static std::unique_ptr<Store>& SharedSlot();
};

}  // namespace Platform
