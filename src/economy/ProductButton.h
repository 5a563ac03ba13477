// A button bound to one store product. A press asks the store to buy it (through IapManager); the
// store's answers for its product come back as three events: the product was fetched (its price
// is known), an order is pending (paid: credit it) and an order failed.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "platform/services/Store.h"

namespace Engine {
class Button;
}

class ProductButton : public Engine::Component {
public:
    std::string productId;

    Engine::Signal<const Platform::StoreProduct&> onProductFetched;
    Engine::Signal<const Platform::StoreOrder&> onPurchaseComplete;  // order pending
    Engine::Signal<const Platform::StoreOrder&> onPurchaseFailed;
    // Raised when the press has asked the store (a window opens its blocker here).
    Engine::Signal<> onClick;

    // The store's product of productId once fetched, else nullptr.
    const Platform::StoreProduct* Product() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnPress();

    Engine::Signal<>::Token _press = 0;
    Engine::Button* _button = nullptr;
    int _registration = 0;
};
