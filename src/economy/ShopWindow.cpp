/*
 * Runs the shop window: tabs, product buttons, the purchase flow and the offer carousel. Init
 * connects the handlers and has to come after the product buttons exist, since they are collected
 * once. A click on a product button opens the blocker; the purchase result then goes through
 * OnPurchasePending or OnPurchaseFailed, and both close it. Show starts a coroutine that moves the
 * carousel, Close stops it, and the page handler tells the window's own moves from the player's.
 */
#include "economy/ShopWindow.h"

#include <nlohmann/json.hpp>

#include "analytics/ProductLogManager.h"
#include "core/base/GameCore.h"
#include "core/windows/WindowManager.h"
#include "economy/ProductButton.h"
#include "economy/PurchaseCredit.h"
#include "economy/SpecialDealManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/Text.h"

using Constants::System::ShopTabs;

namespace {

void Recolour(Engine::Image* icon, Engine::Text* text, const Engine::Color& color) {
    if (icon != nullptr) {
        icon->color = color;
    }
    if (text != nullptr) {
        text->SetColor(color);
    }
}

void SetShown(Engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

}  // namespace

// May be called again: the log and the offer switch are replaced, while the guards keep each
// handler bound once.
void ShopWindow::Init(ProductLogManager* productLog, bool SpecialOffer) {
    _productLog = productLog;
    _specialOffer = SpecialOffer;
    InitPaidButtons();
    BindTabs();
    if (scroll != nullptr && !_pageChanged.has_value()) {
        _pageChanged = scroll->onPageChanged.Add([this](int page) {
            UpddateOfferIndicators();
            // The carousel's own steps are not the player's.
            if (_autoAdvancing && scroll->TargetPanel() == _autoTarget) {
                _autoAdvancing = page != _autoTarget;
                return;
            }
            _isPlayerSwipeOffers = true;
        });
    }
    UpddateOfferIndicators();
}

void ShopWindow::BindTabs() {
    if (_tabsBound) {
        return;
    }
    _tabsBound = true;
    if (GemTabButton != nullptr) {
        GemTabButton->onClick.Add([this] { ShowTabByIndex(ShopTabs::gems); });
    }
    if (TicketsTabButton != nullptr) {
        TicketsTabButton->onClick.Add([this] { ShowTabByIndex(ShopTabs::tickets); });
    }
    if (CloseButton != nullptr) {
        CloseButton->onClick.Add([this] { Close(); });
    }
}

void ShopWindow::InitPaidButtons() {
    // Binding twice would send one paid order to OnPurchasePending twice.
    if (_paidButtonsInitialized) {
        return;
    }
    _paidButtonsInitialized = true;
    PaidButtons = gameObject().GetComponentsInChildren<ProductButton>(true);
    for (ProductButton* button : PaidButtons) {
        button->onClick.Add([this] { OpenBlocker(); });
        button->onPurchaseFailed.Add([this](const auto& order) { OnPurchaseFailed(order); });
        button->onPurchaseComplete.Add([this](const auto& order) { OnPurchasePending(order); });
        button->onProductFetched.Add(
            [button](const auto& product) { UpdatePriceText(*button, product); });
        // A product fetched before this binding will not necessarily be announced again, so its
        // price is written at once.
        if (const Platform::StoreProduct* known = button->Product()) {
            UpdatePriceText(*button, *known);
        }
    }
}

void ShopWindow::UpdatePriceText(ProductButton& button, const Platform::StoreProduct& product) {
    const std::vector<Engine::Text*> texts =
        button.gameObject().GetComponentsInChildren<Engine::Text>(true);
    // Finds the first text with the given rich flag, optionally only among those on screen.
    auto first = [&texts](bool rich, bool onlyShown) -> Engine::Text* {
        for (Engine::Text* text : texts) {
            const bool shown = text->gameObject().activeInHierarchy() && text->enabled();
            if (text->richText() == rich && (!onlyShown || shown)) {
                return text;
            }
        }
        return nullptr;
    };
    // Tries shown rich, shown plain, any rich, then any plain text. On a hidden tab no text is
    // shown, so the first two passes find nothing and the third picks the rich price label,
    // leaving the plain caption alone.
    for (auto [rich, onlyShown] :
         {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
        if (Engine::Text* text = first(rich, onlyShown)) {
            text->SetText(product.localizedPriceText);
            return;
        }
    }
}

bool ShopWindow::Show() {
    const bool shown = AWindow::Show();
    if (_specialOffer) {
        GameCore::specialDealManager().Check();
    }
    // Showing an already open window would otherwise leave two coroutines moving the carousel. The
    // swipe flag is cleared as well, so the first interval starts fresh.
    StopAutoAdvance();
    _isPlayerSwipeOffers = false;
    _autoAdvance = StartCoroutine(AutoAdvanceOffers());
    return shown;
}

void ShopWindow::Close() {
    StopAutoAdvance();
    AWindow::Close();
    // Listeners run last, when the base window has already been told to close.
    onClosed();
}

void ShopWindow::Open(ShopTabs tab) {
    Show();
    ShowTabByIndex(tab);
}

void ShopWindow::OnDestroy() {
    if (scroll != nullptr && _pageChanged.has_value()) {
        scroll->onPageChanged.Remove(*_pageChanged);
    }
}

void ShopWindow::StopAutoAdvance() {
    if (_autoAdvance.has_value()) {
        StopCoroutine(*_autoAdvance);
        _autoAdvance.reset();
    }
}

Engine::Routine ShopWindow::AutoAdvanceOffers() {
    while (true) {
        co_await Engine::WaitForSeconds(kOfferAdvanceSeconds);
        if (!_isPlayerSwipeOffers && scroll != nullptr && scroll->PageCount() > 1) {
            const int next = scroll->TargetPanel() + 1;
            // Wraps to the first page: with 2 pages and target 1, next is 2, which is out of
            // range, so the target becomes 0.
            _autoTarget = next < scroll->PageCount() ? next : 0;
            // Set before GoToPanel, so a page change reported during that call is already
            // recognised as the carousel's own.
            _autoAdvancing = true;
            scroll->GoToPanel(_autoTarget);
            UpddateOfferIndicators();
        }
        // A swipe cancels one step only. Swiping 3 s into an interval skips the move at 5 s, and
        // the next one comes at 10 s if the player leaves the carousel alone.
        _isPlayerSwipeOffers = false;
    }
}

void ShopWindow::ShowTabByIndex(ShopTabs tab) {
    if (tab != ShopTabs::gems && tab != ShopTabs::tickets) {
        return;
    }
    _tab = tab;
    const bool tickets = tab == ShopTabs::tickets;
    Recolour(gemIcon, gemText, tickets ? UnactiveColor : ActiveColor);
    Recolour(ticketsIcon, ticketsText, tickets ? ActiveColor : UnactiveColor);
    SetShown(GemsPanel, !tickets);
    SetShown(TicketsPanel, tickets);
}

void ShopWindow::OpenBlocker() {
    GameCore::windowManager().OpenBlocker(BlockerText::Processing);
}

void ShopWindow::OnPurchasePending(const Platform::StoreOrder& order) {
    const PurchaseCredit::Result result = PurchaseCredit::Credit(order);
    // Repeated deliveries and orders without a usable payout end here, so revenue is reported only
    // for an order credited by this call.
    if (result != PurchaseCredit::Result::Credited) {
        GameCore::windowManager().CloseBlocker();
        return;
    }
    if (OnCurrencyValueChanged) {
        OnCurrencyValueChanged();
    }
    GameCore::windowManager().CloseBlocker();
    PurchaseCredit::SendRevenue(order);
    if (_productLog != nullptr) {
        // Credited implies a non-empty cart, so front() has an element.
        const Platform::StoreProduct& product = order.cart.front();
        _productLog->Log("In-App Purchase", nlohmann::ordered_json{{"purchase_item", product.id}});
        _productLog->LogRevenue(product.id, product.price, order.receipt, order.receipt);
    }
}

void ShopWindow::OnPurchaseFailed(const Platform::StoreOrder&) {
    GameCore::windowManager().CloseBlocker();
}

void ShopWindow::UpddateOfferIndicators() {
    // Both sprites are needed, because the loop below picks index 0 or 1.
    if (scroll == nullptr || offerIndicatorSprites.size() < 2) {
        return;
    }
    for (size_t index = 0; index < offerIndicatorImages.size(); ++index) {
        const bool current = static_cast<int>(index) == scroll->TargetPanel();
        offerIndicatorImages[index]->sprite = offerIndicatorSprites[current ? 1 : 0];
    }
}
