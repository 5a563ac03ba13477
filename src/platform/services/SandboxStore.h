// The local sandbox store: the store the game runs on without a real one. Its catalogue is the
// embedded resource "store_catalogue.json"; a purchase opens the store's own confirmation sheet
// (Sheet(), drawn by the game like any window) which the player answers with Buy or Cancel. A
// bought order gets a unique transaction id and is written to its orders file before it is
// delivered; it stays there until confirmed, so an order not credited when the game ends is
// delivered again at the next start, as real stores do.
//
// SetOutcome decides what Buy does, for tests and scripts: Succeed delivers the order, Decline
// fails it as a refused payment, Hold records the paid order but delivers it only at the next
// start (a store answer lost on the way).
#pragma once

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/services/Store.h"

namespace Platform {

enum class SandboxOutcome { Succeed = 0, Decline = 1, Hold = 2 };

class SandboxStore final : public Store {
public:
    // The catalogue of `catalogueJson` (products as in store_catalogue.json) and the unconfirmed
    // orders kept in `ordersFile`. A catalogue or orders file that cannot be read is logged on
    // stderr and treated as empty.
    SandboxStore(std::string_view catalogueJson, std::filesystem::path ordersFile);
    // The embedded catalogue and "store_orders.json" in the data directory.
    static std::unique_ptr<SandboxStore> CreateDefault();

    void SetListener(StoreListener* listener) override;
    void FetchProducts() override;
    const StoreProduct* FindProduct(std::string_view productId) const override;
    void Purchase(std::string_view productId) override;
    void Confirm(const StoreOrder& order) override;
    void DispatchEvents(double deltaSeconds) override;

    // The confirmation sheet on screen: the product asked for, until Buy or Cancel.
    const StoreProduct* Sheet() const;
    void Buy();
    void Cancel();

    void SetOutcome(SandboxOutcome outcome) { _outcome = outcome; }
    SandboxOutcome Outcome() const { return _outcome; }
    // Paid orders not confirmed yet, oldest first.
    const std::vector<StoreOrder>& UnconfirmedOrders() const { return _unconfirmed; }
    // The sandbox store when it is the shared store, else nullptr.
    static SandboxStore* Active();

private:
    struct Event {
        enum class Kind { Fetched, Pending, Failed } kind;
        StoreOrder order;
        StoreFailureReason reason = StoreFailureReason::UserCancelled;
    };

    void LoadCatalogue(std::string_view json);
    void LoadOrders();
    void SaveOrders() const;
    std::string NewTransactionId();
    void QueueFailure(const StoreProduct* product, StoreFailureReason reason);
    void QueueRedelivery();

    std::vector<StoreProduct> _catalogue;
    bool _fetched = false;
    std::filesystem::path _ordersFile;
    std::vector<StoreOrder> _unconfirmed;
    std::vector<std::string> _heldThisRun;  // paid under Hold: not delivered before a restart
    std::optional<std::string> _sheetProduct;
    std::vector<Event> _events;
    StoreListener* _listener = nullptr;
    SandboxOutcome _outcome = SandboxOutcome::Succeed;
    std::mt19937_64 _random;
};

}  // namespace Platform
