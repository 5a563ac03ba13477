/*
 * Turns a paid store order into currency in the player's storage. Credit checks the order,
 * registers its transaction id, adds the payouts of the cart's first product and then confirms the
 * order to the store. Registration comes before the additions, so a second delivery of the same
 * order stops at the id check. SendRevenue is a separate step for the caller, to be run once
 * Credit has returned Credited.
 */
#include "economy/PurchaseCredit.h"

#include <algorithm>

#include "analytics/AnalyticsManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "economy/IapManager.h"
#include "platform/services/Store.h"

namespace {

constexpr const char* kTicket = "Ticket";
constexpr const char* kDiamond = "Diamond";

}  // namespace

std::string PurchaseCredit::TransactionIdOf(const Platform::StoreOrder& order) {
    return order.transactionId.empty() ? order.receipt : order.transactionId;
}

bool PurchaseCredit::HasKnownPayout(const Platform::StoreProduct& product) {
    return std::any_of(product.payouts.begin(), product.payouts.end(), [](const auto& payout) {
        return payout.subtype == kTicket || payout.subtype == kDiamond;
    });
}

PurchaseCredit::Result PurchaseCredit::Credit(const Platform::StoreOrder& order,
                                              void (*beforeCredit)()) {
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    // NoProduct also covers a missing storage, even when the cart holds a product. The order is
    // neither registered nor confirmed on this path.
    if (order.cart.empty() || storage == nullptr) {
        return Result::NoProduct;
    }
    const Platform::StoreProduct& product = order.cart.front();
    // Registering it would make the order count as paid out: a corrected catalogue could then
    // never credit it. Left unconfirmed, the store delivers it again.
    if (!HasKnownPayout(product)) {
        Dbg::Log("[PurchaseCredit] :: Credit :: " + product.id +
                     " has no payout of a known subtype: nothing credited",
                 Dbg::Red);
        return Result::NothingToCredit;
    }
    if (!storage->TryRegisterIapTransaction(TransactionIdOf(order))) {
        Dbg::Log("[PurchaseCredit] :: Credit :: " + TransactionIdOf(order) + " credited before",
                 Dbg::Cyan);
        // Nothing is added for a repeated order, but it is still confirmed, so the store can close
        // it.
        IapManager::Get().Confirm(order);
        return Result::AlreadyCredited;
    }
    if (beforeCredit != nullptr) {
        beforeCredit();
    }
    // Payouts of 5 "Ticket" and 50 "Diamond" make two AddCurrency calls. An unknown subtype next
    // to a known one is skipped, because HasKnownPayout asks for one match only.
    for (const Platform::StorePayout& payout : product.payouts) {
        if (payout.subtype == kTicket) {
            storage->AddCurrency(payout.quantity, Currency::Tickets, 0.0f);
        } else if (payout.subtype == kDiamond) {
            storage->AddCurrency(payout.quantity, Currency::Gems, 0.0f);
        }
    }
    // The uploads above are in the request queue (and its journal) now: confirming cannot lose
    // the credit.
    IapManager::Get().Confirm(order);
    Dbg::Log("[PurchaseCredit] :: Credit :: " + product.id + " credited", Dbg::Green);
    return Result::Credited;
}

void PurchaseCredit::SendRevenue(const Platform::StoreOrder& order) {
    // Needs a non-empty cart, which a Credited result guarantees.
    const Platform::StoreProduct& product = order.cart.front();
    GameCore::analytics().Send_RevenueBuy(true, product.id, 1, order.transactionId, product.price,
                                          product.isoCurrencyCode, product.price);
}
