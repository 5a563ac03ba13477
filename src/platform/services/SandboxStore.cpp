/*
 * Simulates a shop with a purchase sheet: Purchase opens it, Buy or Cancel ends it, and the result
 * is queued as an event that DispatchEvents hands to the listener. A paid order also stays in
 * _unconfirmed, mirrored in the orders file, until Confirm removes it. Setting a listener queues
 * the unconfirmed orders again, so a purchase interrupted by a crash is delivered in a later run.
 * The catalogue is read once at construction and is the source of product details, including those
 * of restored orders.
 */
#include "platform/services/SandboxStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/services/AtomicFile.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"
#include "platform/services/Resources.h"

namespace Platform {

namespace {

void LogLine(std::string_view operation, const std::string& text) {
    LogSink::Write("[SandboxStore] :: " + std::string(operation) + " :: " + text);
}

std::optional<StoreProduct> ProductOf(const nlohmann::json& item) {
    // The object test must come first, since value() throws on any other JSON type. A missing id
    // yields null, which is not a string.
    if (!item.is_object() || !item.value("id", nlohmann::json()).is_string()) {
        return std::nullopt;
    }
    StoreProduct product;
    product.id = item["id"].get<std::string>();
    // Only the id is required; an absent price, currency, text or payout list takes the default
    // given here.
    product.price = item.value("price", 0.0);
    product.isoCurrencyCode = item.value("currency", std::string());
    product.localizedPriceText = item.value("priceText", std::string());
    const nlohmann::json payouts = item.value("payouts", nlohmann::json::array());
    for (const nlohmann::json& payout : payouts) {
        // A malformed payout is left out and the product is kept with the others.
        if (payout.is_object() && payout.value("subtype", nlohmann::json()).is_string() &&
            payout.value("quantity", nlohmann::json()).is_number_integer()) {
            product.payouts.push_back(
                {payout["subtype"].get<std::string>(), payout["quantity"].get<int>()});
        }
    }
    return product;
}

}  // namespace

SandboxStore::SandboxStore(std::string_view catalogueJson, std::filesystem::path ordersFile)
    : _ordersFile(std::move(ordersFile)), _random(std::random_device{}()) {
    // The order matters: LoadOrders looks each stored product id up in the catalogue and would
    // skip every order if it were still empty.
    LoadCatalogue(catalogueJson);
    LoadOrders();
}

std::unique_ptr<SandboxStore> SandboxStore::CreateDefault() {
    // Without the resource, "{}" reaches LoadCatalogue, which logs it and leaves a store with no
    // products.
    const std::string_view catalogue =
        Resources::Find("store_catalogue.json").value_or(std::string_view("{}"));
    return std::make_unique<SandboxStore>(catalogue, DataDirectory::Root() / "store_orders.json");
}

SandboxStore* SandboxStore::Active() {
    return dynamic_cast<SandboxStore*>(&Store::Shared());
}

void SandboxStore::LoadCatalogue(std::string_view json) {
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (!document.is_object() || !document.value("products", nlohmann::json()).is_array()) {
        LogLine("LoadCatalogue", "The catalogue is not a list of products");
        return;
    }
    for (const nlohmann::json& item : document["products"]) {
        if (std::optional<StoreProduct> product = ProductOf(item)) {
            _catalogue.push_back(std::move(*product));
            continue;
        }
        LogLine("LoadCatalogue", "Skipping a product without an id: " + item.dump());
    }
}

// On disk: {"orders": [{"transactionId": "...", "productId": "...", "receipt": "..."}]}.
void SandboxStore::LoadOrders() {
    // No file means no order has been stored yet, so this is not logged.
    if (!std::filesystem::exists(_ordersFile)) {
        return;
    }
    std::string error;
    const auto bytes = AtomicFile::ReadAll(_ordersFile, &error);
    // A failed read becomes a null value, so it takes the same branch as text that does not parse.
    const nlohmann::json document =
        bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false)
              : nlohmann::json();
    if (!document.is_object() || !document.value("orders", nlohmann::json()).is_array()) {
        LogLine("LoadOrders", "Unreadable orders file " + _ordersFile.string() + " " + error);
        // Moved away because the next SaveOrders replaces the file at this path and would destroy
        // what it held.
        AtomicFile::MoveAside(_ordersFile, ".unreadable");
        return;
    }
    for (const nlohmann::json& item : document["orders"]) {
        if (!item.is_object() || !item.value("productId", nlohmann::json()).is_string() ||
            !item.value("transactionId", nlohmann::json()).is_string()) {
            LogLine("LoadOrders", "Skipping a malformed order: " + item.dump());
            continue;
        }
        // Only the product id is stored with an order; its price and payouts come from the
        // catalogue as it is now.
        const StoreProduct* product = FindProduct(item["productId"].get<std::string>());
        if (product == nullptr) {
            LogLine("LoadOrders", "Skipping an order of an unknown product: " + item.dump());
            continue;
        }
        _unconfirmed.push_back(StoreOrder{{*product},
                                          item["transactionId"].get<std::string>(),
                                          item.value("receipt", std::string())});
    }
}

// Writes the complete list each time, so removing an order is the same operation as adding one.
void SandboxStore::SaveOrders() const {
    nlohmann::json orders = nlohmann::json::array();
    for (const StoreOrder& order : _unconfirmed) {
        // front() needs a product in the cart; LoadOrders and Buy, which fill _unconfirmed, both
        // put exactly one there.
        orders.push_back({{"transactionId", order.transactionId},
                          {"productId", order.cart.front().id},
                          {"receipt", order.receipt}});
    }
    // The doubled braces make an object: the library reads a list of pairs that start with a
    // string as keys and values.
    const std::string text = nlohmann::json{{"orders", orders}}.dump();
    // The error can be ignored because writing into a missing folder fails below and is logged
    // there.
    std::error_code ignored;
    std::filesystem::create_directories(_ordersFile.parent_path(), ignored);
    const FileStatus status = AtomicFile::Replace(
        _ordersFile, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (!status.ok) {
        LogLine("SaveOrders", status.error);
    }
}

// Each call with a listener queues the unconfirmed orders again, so the same transaction id can
// arrive more than once before it is confirmed. Nothing is delivered until the next
// DispatchEvents.
void SandboxStore::SetListener(StoreListener* listener) {
    _listener = listener;
    if (_listener != nullptr) {
        QueueRedelivery();
    }
}

void SandboxStore::QueueRedelivery() {
    for (const StoreOrder& order : _unconfirmed) {
        // An order bought under the Hold outcome stays silent for the rest of this run. That list
        // is not saved, so after a restart the order is delivered like the others.
        const bool held = std::find(_heldThisRun.begin(), _heldThisRun.end(),
                                    order.transactionId) != _heldThisRun.end();
        if (!held) {
            _events.push_back({Event::Kind::Pending, order});
        }
    }
}

void SandboxStore::FetchProducts() {
    _fetched = true;
    for (const StoreProduct& product : _catalogue) {
        // The product travels as the only cart entry of an order without ids, which lets all event
        // kinds share one type; DispatchEvents unpacks it.
        _events.push_back({Event::Kind::Fetched, StoreOrder{{product}, {}, {}}});
    }
}

// The pointer leads into _catalogue and is valid only while that vector is unchanged. The first
// product with the id wins.
const StoreProduct* SandboxStore::FindProduct(std::string_view productId) const {
    for (const StoreProduct& product : _catalogue) {
        if (product.id == productId) {
            return &product;
        }
    }
    return nullptr;
}

void SandboxStore::Purchase(std::string_view productId) {
    const StoreProduct* product = FindProduct(productId);
    if (product == nullptr) {
        QueueFailure(nullptr, StoreFailureReason::ProductUnavailable);
        return;
    }
    // A second request fails and leaves the open sheet as it was.
    if (_sheetProduct.has_value()) {
        QueueFailure(product, StoreFailureReason::PurchaseInProgress);
        return;
    }
    // Nothing is paid or stored yet; the purchase now waits for Buy or Cancel.
    _sheetProduct = product->id;
}

const StoreProduct* SandboxStore::Sheet() const {
    return _sheetProduct ? FindProduct(*_sheetProduct) : nullptr;
}

void SandboxStore::Cancel() {
    // Looked up before the reset, because Sheet() reads _sheetProduct. The pointer leads into the
    // catalogue and outlives the reset.
    const StoreProduct* product = Sheet();
    _sheetProduct.reset();
    if (product != nullptr) {
        QueueFailure(product, StoreFailureReason::UserCancelled);
    }
}

void SandboxStore::Buy() {
    const StoreProduct* product = Sheet();
    _sheetProduct.reset();
    if (product == nullptr) {
        return;
    }
    // A declined payment ends before an order exists, so nothing reaches the disk and there is
    // nothing to confirm.
    if (_outcome == SandboxOutcome::Decline) {
        QueueFailure(product, StoreFailureReason::PaymentDeclined);
        return;
    }
    StoreOrder order{{*product}, NewTransactionId(), {}};
    order.receipt = "sandbox-receipt:" + order.transactionId + ":" + product->id;
    // On disk before anyone hears of it: a game that dies from here on gets it at the next start.
    _unconfirmed.push_back(order);
    SaveOrders();
    // The order is already saved; only its event is withheld.
    if (_outcome == SandboxOutcome::Hold) {
        _heldThisRun.push_back(order.transactionId);
        return;
    }
    _events.push_back({Event::Kind::Pending, std::move(order)});
}

// Orders are matched by transaction id alone. A handler may call this from OnOrderPending, since
// the event carries its own copy of the order.
void SandboxStore::Confirm(const StoreOrder& order) {
    const auto before = _unconfirmed.size();
    std::erase_if(_unconfirmed, [&](const StoreOrder& kept) {
        return kept.transactionId == order.transactionId;
    });
    // Confirming an unknown order, or the same one twice, removes nothing and so writes nothing.
    if (_unconfirmed.size() != before) {
        SaveOrders();
    }
}

void SandboxStore::DispatchEvents(double) {
    // Events queued by the listener's own handlers go out with the next dispatch.
    std::vector<Event> events;
    events.swap(_events);
    for (const Event& event : events) {
        // Tested for each event because a handler may clear the listener midway. The remaining
        // events are dropped, but unconfirmed orders are queued again when a listener is set,
        // unless held.
        if (_listener == nullptr) {
            continue;
        }
        switch (event.kind) {
            case Event::Kind::Fetched:
                _listener->OnProductFetched(event.order.cart.front());
                break;
            case Event::Kind::Pending:
                _listener->OnOrderPending(event.order);
                break;
            case Event::Kind::Failed:
                _listener->OnOrderFailed(event.order, event.reason);
                break;
        }
    }
}

std::string SandboxStore::NewTransactionId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id = "sandbox-";
    for (int word = 0; word < 2; ++word) {
        uint64_t bits = _random();
        // Takes the lowest four bits first: a word of 0x1A gives "a1" and fourteen zeros. Two
        // words make 32 digits after the prefix.
        for (int digit = 0; digit < 16; ++digit, bits >>= 4) {
            id += kHex[bits & 0xF];
        }
    }
    return id;
}

// With no product the cart stays empty, so OnOrderFailed must check before reading its first
// entry. The transaction id is left unset, as no order was made.
void SandboxStore::QueueFailure(const StoreProduct* product, StoreFailureReason reason) {
    StoreOrder order;
    if (product != nullptr) {
        order.cart.push_back(*product);
    }
    _events.push_back({Event::Kind::Failed, std::move(order), reason});
}

}  // namespace Platform
