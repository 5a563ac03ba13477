// Crediting a paid store order to the storage, once per transaction: shared by the shop window and
// the starter pack. The transaction id is the order's own or, when the store gave none, its
// receipt; the storage keeps the ids it credited (iapTransactions), so a repeated delivery of one
// order credits nothing.
#pragma once

#include <string>

namespace Platform {
struct StoreOrder;
struct StoreProduct;
}  // namespace Platform

class PurchaseCredit {
public:
    enum class Result {
        Credited = 0,         // every known payout added, the transaction registered
        AlreadyCredited = 1,  // the transaction was credited before: nothing added
        NoProduct = 2,        // empty cart: nothing to credit
        NothingToCredit = 3,  // no payout the game knows ("Diamond", "Ticket"): not registered
    };

    // Credits `order`: for each payout of its first product, in catalogue order, adds tickets for
    // "Ticket" and gems for "Diamond" (each addition uploads). `beforeCredit`, when given, runs
    // after the transaction is registered and before the first payout (the starter pack records
    // its preference there).
    static Result Credit(const Platform::StoreOrder& order, void (*beforeCredit)() = nullptr);
    // The id the storage keeps for `order`.
    static std::string TransactionIdOf(const Platform::StoreOrder& order);
    // True when one of the product's payouts is of a subtype the game credits.
    static bool HasKnownPayout(const Platform::StoreProduct& product);
    // The analytics of a credited order: the revenue event (with the store's own transaction id,
    // empty when it gave none).
    static void SendRevenue(const Platform::StoreOrder& order);
};
