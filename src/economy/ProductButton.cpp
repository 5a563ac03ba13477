/*
 * Ties a UI button to a store product: it registers with IapManager for the store's answers and
 * forwards presses as purchase requests.
 */
#include "economy/ProductButton.h"

#include "economy/IapManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

void ProductButton::Awake() {
    _button = gameObject().GetComponent<Engine::Button>();
    // Without an Engine::Button there is no press to handle, but the component still registers and
    // receives store events.
    if (_button != nullptr) {
        _press = _button->onClick.Add([this] { OnPress(); });
    }
    _registration = IapManager::Get().Register(*this);
}

void ProductButton::OnDestroy() {
    // Peek may return null, in which case there is no registration list left to leave.
    if (IapManager* iap = IapManager::Peek()) {
        iap->Unregister(_registration);
    }
}

const Platform::StoreProduct* ProductButton::Product() const {
    return IapManager::Get().FindProduct(productId);
}

void ProductButton::OnPress() {
    // The purchase is requested before onClick is raised, so its listeners run with the request
    // already made.
    IapManager::Get().Purchase(productId);
    onClick();
}
