// The shop window: gem and ticket packs sold through the store, on two tabs, with a carousel of
// offer panels above them that moves on by itself every 5 s unless the player swiped it in that
// time. Each product button shows the store's price and buys its product; a paid order is
// credited once per transaction (PurchaseCredit) behind the "Processing" blocker.
//
// Any screen opens the shop over itself the same way:
//
//     ShopWindow& shop = ShopWindowLayout::Build(screenRoot);   // while the screen's scene builds
//     shop.Init(productLog, false);                             // when the screen initialises
//     shop.Open(Constants::System::ShopTabs::tickets);          // a gems or tickets button
//
// The window closes with its "Close" button (CloseButton) or Close(); onClosed then runs, for a
// screen that hides something of its own behind the shop.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/windows/AWindow.h"
#include "economy/ShopTabs.h"
#include "platform/engine/Color.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/widgets/Sprite.h"
#include "platform/services/Store.h"

class ProductButton;
class ProductLogManager;

namespace Engine {
class Button;
class GameObject;
class Image;
class PageScroller;
class Text;
}  // namespace Engine

class ShopWindow : public AWindow {
public:
    static constexpr float kOfferAdvanceSeconds = 5.0f;

    Engine::Color ActiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color UnactiveColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::PageScroller* scroll = nullptr;
    Engine::Text* gemText = nullptr;
    Engine::Text* ticketsText = nullptr;
    Engine::Text* headerGemText = nullptr;
    Engine::Text* headerTicketText = nullptr;
    Engine::Button* GemTabButton = nullptr;
    Engine::Button* TicketsTabButton = nullptr;
    std::vector<ProductButton*> PaidButtons;
    Engine::Image* gemIcon = nullptr;
    Engine::Image* ticketsIcon = nullptr;
    std::vector<Engine::Image*> offerIndicatorImages;
    Engine::GameObject* TicketsPanel = nullptr;
    Engine::GameObject* GemsPanel = nullptr;
    std::vector<Engine::SpritePtr> offerIndicatorSprites;  // dot, current dot
    std::function<void()> OnCurrencyValueChanged;
    Engine::Button* CloseButton = nullptr;
    // Runs after the window closed (its Close button or Close()).
    Engine::Signal<> onClosed;

    // Keeps the product log and the special-offer switch, binds the product buttons (once per
    // window), the tab buttons, the close button and the carousel's page notice.
    void Init(ProductLogManager* productLog, bool SpecialOffer);
    // Shows the window (and the special deals when the switch is on) and starts the carousel.
    bool Show() override;
    void Close() override;
    // Show() on the given tab.
    void Open(Constants::System::ShopTabs tab);
    // gems or tickets: recolours the tab buttons and shows that tab's panel. Other values do
    // nothing.
    void ShowTabByIndex(Constants::System::ShopTabs tab);
    Constants::System::ShopTabs CurrentTab() const { return _tab; }

    void InitPaidButtons();
    // Writes the product's price into the button's text (UpdatePriceTextTarget picks which).
    static void UpdatePriceText(ProductButton& button, const Platform::StoreProduct& product);
    void OpenBlocker();
    void OnPurchasePending(const Platform::StoreOrder& order);
    void OnPurchaseFailed(const Platform::StoreOrder& order);
    // Every dot gets the plain picture, the dot of the carousel's target panel the other one.
    void UpddateOfferIndicators();

    bool IsPlayerSwipingOffers() const { return _isPlayerSwipeOffers; }

protected:
    void OnDestroy() override;

private:
    Engine::Routine AutoAdvanceOffers();
    void StopAutoAdvance();
    void BindTabs();

    bool _specialOffer = false;
    bool _isPlayerSwipeOffers = false;
    bool _paidButtonsInitialized = false;
    bool _tabsBound = false;
    bool _autoAdvancing = false;  // set while the carousel moves itself, towards _autoTarget
    int _autoTarget = 0;
    ProductLogManager* _productLog = nullptr;
    Constants::System::ShopTabs _tab = Constants::System::ShopTabs::gems;
    std::optional<Engine::RoutineHandle> _autoAdvance;
    std::optional<Engine::Signal<int>::Token> _pageChanged;
    // The carousel listened to; usually a child, gone before this window's OnDestroy runs.
    Engine::WeakRef<Engine::PageScroller> _listenedScroll;
};
