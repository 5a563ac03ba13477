/*
 * Connects the store's answers to the starter pack. BindBuyButton hooks a product button, whose
 * press raises the blocker; the reply then reaches OnPurchasePending or OnPurchaseFailed, and both
 * take the blocker down. Crediting hands RecordBought to PurchaseCredit, and the preference
 * written there is what IsAvailable reads to end the offer.
 */
#include "economy/StarterPack.h"

#include "core/base/GameCore.h"
#include "core/windows/WindowManager.h"
#include "data/PreferenceKeys.h"
#include "economy/ProductButton.h"
#include "economy/PurchaseCredit.h"
#include "economy/ShopWindow.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/Preferences.h"

namespace {

void RecordBought() {
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    PreferenceKeys::SetStarterPackBought(prefs);
    prefs.Save();
}

}  // namespace

bool StarterPack::IsAvailable(std::chrono::system_clock::time_point now) {
    const Platform::Preferences& prefs = Platform::Preferences::Shared();
    const auto firstLaunch = PreferenceKeys::FirstLaunch(prefs);
    if (!firstLaunch.has_value()) {
        return false;
    }
    // The end is exclusive: after a first launch on Monday at 10:00 the offer stands until just
    // before Wednesday 10:00.
    return *firstLaunch + kOfferDuration > now && !PreferenceKeys::StarterPackBought(prefs);
}

bool StarterPack::OnPurchasePending(const Platform::StoreOrder& order) {
    const PurchaseCredit::Result result = PurchaseCredit::Credit(order, &RecordBought);
    // Closed before the result is looked at, so an order that is not credited releases the screen
    // as well.
    GameCore::windowManager().CloseBlocker();
    if (result != PurchaseCredit::Result::Credited) {
        return false;
    }
    PurchaseCredit::SendRevenue(order);
    return true;
}

void StarterPack::OnPurchaseFailed(const Platform::StoreOrder&) {
    GameCore::windowManager().CloseBlocker();
}

// Reuses a ProductButton already on the object but adds its handlers on each call, so binding the
// same button twice would run them twice per press.
void StarterPack::BindBuyButton(Engine::Button& buyButton, std::function<void()> onBought) {
    Engine::GameObject& object = buyButton.gameObject();
    ProductButton* product = object.GetComponent<ProductButton>();
    if (product == nullptr) {
        product = &object.AddComponent<ProductButton>();
    }
    product->productId = kProductId;
    product->onClick.Add([] { GameCore::windowManager().OpenBlocker(BlockerText::Processing); });
    product->onPurchaseFailed.Add(&StarterPack::OnPurchaseFailed);
    product->onPurchaseComplete.Add([onBought = std::move(onBought)](const auto& order) {
        // OnPurchasePending stands first in the condition, so the order is credited even when
        // onBought is empty.
        if (OnPurchasePending(order) && onBought) {
            onBought();
        }
    });
    ProductButton& bound = *product;
    product->onProductFetched.Add(
        [&bound](const auto& fetched) { ShopWindow::UpdatePriceText(bound, fetched); });
    // The product may already be known before this bind, so its price is written now instead of
    // waiting for a fetch.
    if (const Platform::StoreProduct* known = product->Product()) {
        ShopWindow::UpdatePriceText(*product, *known);
    }
}
