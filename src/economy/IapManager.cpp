/*
 * Connects the store with the product buttons on screen. Attach makes this object the store's
 * listener and requests the products; Update then pumps store events, which arrive in the On...
 * methods and go to the buttons with a matching product id. A paid order goes to buttons that have
 * a purchase handler, or into _waiting when there are none or the storage isn't loaded. Confirming
 * an order is left to the handlers, through Confirm.
 */
#include "economy/IapManager.h"

#include <algorithm>

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/PlayerInfo.h"
#include "economy/ProductButton.h"
#include "economy/SandboxStoreSheet.h"
#include "platform/services/SandboxStore.h"

Platform::Store& IapManager::Store() {
    return _store != nullptr ? *_store : Platform::Store::Shared();
}

void IapManager::SetStore(Platform::Store* store) {
    // Detaching has to come before _store changes, because Store() resolves to the current store
    // and the old one would keep this listener.
    if (_attached) {
        Store().SetListener(nullptr);
        _attached = false;
    }
    _store = store;
    Attach();
}

void IapManager::Awake() {
    Attach();
    // The sheet is created just when the store in use at this point is the sandbox one.
    if (dynamic_cast<Platform::SandboxStore*>(&Store()) != nullptr) {
        SandboxStoreSheet::Create();
    }
}

void IapManager::Attach() {
    // SetStore may have attached already before Awake runs; the flag prevents a second product
    // request.
    if (_attached) {
        return;
    }
    _attached = true;
    Store().SetListener(this);
    Store().FetchProducts();
}

void IapManager::OnDestroy() {
    // Removes the listener so that the store isn't left pointing at a destroyed manager.
    if (_attached) {
        Store().SetListener(nullptr);
        _attached = false;
    }
}

void IapManager::Update(float deltaSeconds) {
    Store().DispatchEvents(deltaSeconds);
    // Runs after the dispatch, so an order that starts waiting during it is tried again in the
    // same frame.
    DeliverWaiting();
}

void IapManager::Purchase(const std::string& productId) {
    Dbg::Log("[IapManager] :: Purchase :: " + productId, Dbg::Yellow);
    Store().Purchase(productId);
}

const Platform::StoreProduct* IapManager::FindProduct(const std::string& productId) const {
    // Store() is not const because it returns a modifiable store; calling it changes nothing in
    // the manager, so the cast is harmless to its state.
    return const_cast<IapManager*>(this)->Store().FindProduct(productId);
}

void IapManager::Confirm(const Platform::StoreOrder& order) {
    Store().Confirm(order);
}

int IapManager::Register(ProductButton& button) {
    // Ids start at 1 and are not reused, so a button's default registration of 0 matches no entry.
    const int id = _nextRegistration++;
    _buttons.push_back({id, &button});
    return id;
}

void IapManager::Unregister(int registration) {
    std::erase_if(_buttons,
                  [registration](const Registration& entry) { return entry.id == registration; });
}

std::vector<ProductButton*> IapManager::ButtonsOf(const std::string& productId) const {
    std::vector<ProductButton*> found;
    for (const Registration& entry : _buttons) {
        // The id is compared at each call, not at registration, so a productId assigned after the
        // button's Awake still counts.
        if (entry.button->productId == productId) {
            found.push_back(entry.button);
        }
    }
    return found;
}

std::vector<ProductButton*> IapManager::CreditorsOf(const std::string& productId) const {
    if (GameCore::playerInfo().Storage == nullptr) {
        return {};
    }
    std::vector<ProductButton*> found = ButtonsOf(productId);
    // A button without a purchase handler would swallow the order without crediting it, so it
    // doesn't count as a creditor.
    std::erase_if(found, [](ProductButton* button) { return button->onPurchaseComplete.empty(); });
    return found;
}

void IapManager::OnProductFetched(const Platform::StoreProduct& product) {
    for (ProductButton* button : ButtonsOf(product.id)) {
        button->onProductFetched(product);
    }
}

void IapManager::OnOrderPending(const Platform::StoreOrder& order) {
    // An order without a product can't be matched to a button, so it is dropped here. Orders in
    // _waiting therefore have a first cart entry, which DeliverWaiting relies on.
    if (order.cart.empty()) {
        Dbg::Log("[IapManager] :: OnOrderPending :: An order without a product", Dbg::Red);
        return;
    }
    const std::vector<ProductButton*> buttons = CreditorsOf(order.cart.front().id);
    if (buttons.empty()) {
        Dbg::Log("[IapManager] :: OnOrderPending :: Keeping an order of " + order.cart.front().id +
                     " until the storage and a button of it are there",
                 Dbg::Cyan);
        _waiting.push_back(order);
        return;
    }
    for (ProductButton* button : buttons) {
        button->onPurchaseComplete(order);
    }
}

void IapManager::OnOrderFailed(const Platform::StoreOrder& order,
                               Platform::StoreFailureReason reason) {
    Dbg::Log("[IapManager] :: OnOrderFailed :: reason " + std::to_string(static_cast<int>(reason)),
             Dbg::Red);
    // The loop runs over a copy of the list, since a handler that registers or unregisters a
    // button would change _buttons in the middle of it.
    if (order.cart.empty()) {
        // The store did not say which product: every button may be waiting for an answer.
        for (const Registration& entry : std::vector<Registration>(_buttons)) {
            entry.button->onPurchaseFailed(order);
        }
        return;
    }
    for (ProductButton* button : ButtonsOf(order.cart.front().id)) {
        button->onPurchaseFailed(order);
    }
}

void IapManager::DeliverWaiting() {
    if (_waiting.empty()) {
        return;
    }
    std::vector<Platform::StoreOrder> waiting;
    // Emptying _waiting first lets orders that still have no creditor be added back without
    // altering the list being walked.
    waiting.swap(_waiting);
    for (const Platform::StoreOrder& order : waiting) {
        if (CreditorsOf(order.cart.front().id).empty()) {
            _waiting.push_back(order);  // quietly: it was logged when it came
            continue;
        }
        OnOrderPending(order);
    }
}
