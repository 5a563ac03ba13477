// The game's side of the store: it listens to the platform store (Platform::Store::Shared()),
// pumps its events once per frame and routes them to the product buttons of the product concerned.
// A paid order that finds no button of its product ready to credit it, or no storage loaded yet
// (an order delivered again at start, before any shop exists), waits here and is tried again
// every frame. Each order is confirmed with the store once a handler
// reports it settled (credited now or before): an order nothing could credit stays unconfirmed and
// comes back at the next start.
#pragma once

#include <string>
#include <vector>

#include "core/base/ASingletonMonoConcrete.h"
#include "platform/services/Store.h"

class ProductButton;

class IapManager : public ASingletonMonoConcrete<IapManager>, public Platform::StoreListener {
public:
    static constexpr const char* kTypeName = "IapManager";

    // Asks the store to buy one of `productId`.
    void Purchase(const std::string& productId);
    // The fetched product of that id, or nullptr.
    const Platform::StoreProduct* FindProduct(const std::string& productId) const;
    // Tells the store that `order` is credited (or was credited before): not delivered again.
    void Confirm(const Platform::StoreOrder& order);

    // Product buttons register while they exist; returns the registration to pass to Unregister.
    int Register(ProductButton& button);
    void Unregister(int registration);

    // The store used; the shared one unless set before first use (tests).
    void SetStore(Platform::Store* store);

protected:
    void Awake() override;
    void Update(float deltaSeconds) override;
    void OnDestroy() override;

private:
    void OnProductFetched(const Platform::StoreProduct& product) override;
    void OnOrderPending(const Platform::StoreOrder& order) override;
    void OnOrderFailed(const Platform::StoreOrder& order,
                       Platform::StoreFailureReason reason) override;

    Platform::Store& Store();
    void Attach();
    // The live buttons of that product (registration order).
    std::vector<ProductButton*> ButtonsOf(const std::string& productId) const;
    // Those of them that credit orders (a handler is bound), once the storage is loaded; none
    // otherwise, and the order waits.
    std::vector<ProductButton*> CreditorsOf(const std::string& productId) const;
    void DeliverWaiting();

    struct Registration {
        int id = 0;
        ProductButton* button = nullptr;
    };
    Platform::Store* _store = nullptr;
    bool _attached = false;
    std::vector<Registration> _buttons;
    int _nextRegistration = 1;
    std::vector<Platform::StoreOrder> _waiting;
};
