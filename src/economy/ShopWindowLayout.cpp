// The shop window's objects.
#include "economy/ShopWindowLayout.h"

#include <string>

#include "core/windows/WindowManager.h"
#include "economy/AdRewardButton.h"
#include "economy/DailyRewardLayout.h"
#include "economy/DailyRewardOpener.h"
#include "economy/DalyRewardController.h"
#include "economy/ProductButton.h"
#include "economy/ResourceComponent.h"
#include "economy/RewardedAdsButton.h"
#include "economy/ShopWindow.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/Text.h"
#include "ui/ScreenLayout.h"

namespace {

using Engine::GameObject;
using Ui::ScreenLayout;

// Ties a store product id to the caption on its button.
struct Pack {
    const char* product;
    const char* caption;
};

using Ids = ShopWindowLayout;
// Captions are fixed text. The amount credited comes from the payouts of the store's product, so a
// caption and its catalogue entry must change together.
constexpr Pack kGemPacks[] = {{Ids::kGemProducts[0], "20 gems"},
                              {Ids::kGemProducts[1], "60 gems"},
                              {Ids::kGemProducts[2], "130 gems"},
                              {Ids::kGemProducts[3], "320 gems"}};
constexpr Pack kTicketPacks[] = {{Ids::kTicketProducts[0], "5 tickets"},
                                 {Ids::kTicketProducts[1], "15 tickets"}};
// Each entry becomes one carousel page and one indicator dot.
constexpr Pack kOffers[] = {{Ids::kOfferProducts[0], "Special offer: 5 tickets + 50 gems"},
                            {Ids::kOfferProducts[1], "Discount offer: 10 tickets + 150 gems"}};

// Vertical distance between pack buttons, in the parent's local units.
constexpr float kRow = 140.0f;

// A pack's button: its caption (plain text) and its price (rich text, what the store's price is
// written into), "..." until the store answered.
void AddPackButton(GameObject& parent, const Pack& pack, float y) {
    Engine::Button& button = ScreenLayout::LabelledButton(
        (std::string("Buy ") + pack.product).c_str(), parent, y, pack.caption);
    // The caption is marked plain and the price below rich, because ShopWindow::UpdatePriceText
    // prefers rich text. With both rich, the first one found, possibly the caption, would be
    // overwritten by the price.
    button.gameObject().FindChild("Text")->GetComponent<Engine::Text>()->SetRichText(false);
    Engine::Text& price = ScreenLayout::Label("Price", button.gameObject(), -40.0f, "...");
    price.SetRichText(true);
    // The component is what ShopWindow::InitPaidButtons looks for; a button without it would not
    // be bound to the purchase flow.
    button.gameObject().AddComponent<ProductButton>().productId = pack.product;
}

// A balance in the header: its caption and the stored balance, kept up to date.
Engine::Text& AddBalance(GameObject& root, Currency currency, const char* caption, float x) {
    Engine::Text& label = ScreenLayout::Label(caption, root, 760.0f, caption);
    // Caption and balance sit 60 to either side of x: for gems at -250 that is -310 and -190.
    label.gameObject().transform.localPosition.x = x - 60.0f;
    Engine::Text& balance = ScreenLayout::Label("Balance", root, 760.0f, "");
    balance.gameObject().transform.localPosition.x = x + 60.0f;
    auto& counter = balance.gameObject().AddComponent<ResourceComponent>();
    // Must be set before the counter's Start runs, which uses it to choose its subscriptions and
    // first balance. No timer, effect text or tweens are assigned, so this counter shows the
    // number only, and UpdateTimer returns early even for tickets.
    counter.currencyType = currency;
    counter.textBox = &balance;
    return balance;
}

void BuildTabs(ShopWindow& shop, GameObject& root) {
    Engine::Button& gems = ScreenLayout::LabelledButton("GemTabButton", root, 650.0f, "Gems tab");
    Engine::Button& tickets =
        ScreenLayout::LabelledButton("TicketsTabButton", root, 500.0f, "Tickets tab");
    // Only the pointers are stored here. The click handlers come from ShopWindow::BindTabs during
    // Init.
    shop.GemTabButton = &gems;
    shop.TicketsTabButton = &tickets;
    // The button's own image serves as the tab icon, so recolouring the icon tints the whole
    // button.
    shop.gemIcon = gems.gameObject().GetComponent<Engine::Image>();
    shop.ticketsIcon = tickets.gameObject().GetComponent<Engine::Image>();
    shop.gemText = gems.gameObject().FindChild("Text")->GetComponent<Engine::Text>();
    shop.ticketsText = tickets.gameObject().FindChild("Text")->GetComponent<Engine::Text>();
}

// The carousel shows one offer at a time; the arrows are the terminal's swipe.
void BuildOffers(ShopWindow& shop, GameObject& root) {
    GameObject& offers = ScreenLayout::Placed("Offers", root, 300.0f, {900.0f, 300.0f});
    auto& scroll = offers.AddComponent<Engine::PageScroller>();
    shop.scroll = &scroll;
    std::vector<GameObject*> pages;
    for (const Pack& offer : kOffers) {
        GameObject& page = ScreenLayout::Placed("Offer", offers, 0.0f, {900.0f, 300.0f});
        AddPackButton(page, offer, 0.0f);
        scroll.AddPage(page);
        pages.push_back(&page);
    }
    // The page list is captured by copy, because this handler outlives the local vector. Showing
    // one page hides all the others.
    auto showCurrent = [pages](int current) {
        for (size_t index = 0; index < pages.size(); ++index) {
            pages[index]->SetActive(static_cast<int>(index) == current);
        }
    };
    // Every page was created visible and no page change has been reported yet, so the first page
    // is selected by hand.
    showCurrent(0);
    scroll.onPageChanged.Add(showCurrent);
    // The order matters: UpddateOfferIndicators takes index 0 for the other dots and index 1 for
    // the current one.
    shop.offerIndicatorSprites = {Engine::NamedSprite("OfferDot"),
                                  Engine::NamedSprite("OfferDotCurrent")};
    GameObject& dots = ScreenLayout::Placed("OfferDots", root, 160.0f, {300.0f, 40.0f});
    for (size_t index = 0; index < pages.size(); ++index) {
        GameObject& dot = Engine::Current().CreateObject("Dot " + std::to_string(index), &dots);
        // Dots are 60 apart and start at -30, so two offers land at -30 and 30, centred. A third
        // would land at 90 and need another starting offset.
        dot.transform.localPosition = {static_cast<float>(index) * 60.0f - 30.0f, 0.0f, 0.0f};
        shop.offerIndicatorImages.push_back(&dot.AddComponent<Engine::Image>());
    }
    Engine::Button& previous =
        ScreenLayout::LabelledButton("PreviousOfferButton", root, 60.0f, "<");
    previous.gameObject().transform.localPosition.x = -250.0f;
    // The reference is to the scroller component on the "Offers" object, not to a local, so it
    // stays valid after this function returns as long as that object lives. Arrow moves do not set
    // the window's auto-advance flag, so they count as swipes.
    previous.onClick.Add([&scroll] { scroll.PreviousPanel(); });
    Engine::Button& next = ScreenLayout::LabelledButton("NextOfferButton", root, 60.0f, ">");
    next.gameObject().transform.localPosition.x = 250.0f;
    next.onClick.Add([&scroll] { scroll.NextPanel(); });
}

void BuildPanels(ShopWindow& shop, GameObject& root) {
    GameObject& gems = ScreenLayout::Placed("GemsPanel", root, -60.0f, {900.0f, 800.0f});
    float y = 0.0f;
    for (const Pack& pack : kGemPacks) {
        // The four gem packs land at 0, -140, -280 and -420, which leaves y at -560 for the ad
        // button.
        AddPackButton(gems, pack, y);
        y -= kRow;
    }
    Engine::Button& ad =
        ScreenLayout::LabelledButton("WatchAdButton", gems, y, "Watch an ad: +1 gem");
    // Keeps the button disabled until a rewarded ad is loaded. Its `button` field stays unset, so
    // it finds the Button on this same object.
    ad.gameObject().AddComponent<RewardedAdsButton>();
    ad.gameObject().AddComponent<AdRewardButton>();
    shop.GemsPanel = &gems;

    GameObject& tickets = ScreenLayout::Placed("TicketsPanel", root, -60.0f, {900.0f, 800.0f});
    // The tickets panel has its own origin, so the rows start from 0 again.
    y = 0.0f;
    for (const Pack& pack : kTicketPacks) {
        AddPackButton(tickets, pack, y);
        y -= kRow;
    }
    shop.TicketsPanel = &tickets;
    // Matches the window's initial tab, which is gems. ShowTabByIndex switches the two panels from
    // then on.
    tickets.SetActive(false);
}

}  // namespace

// Only creates and links objects. The caller still has to run Init, which collects the product
// buttons once, so every pack button must be built before that.
ShopWindow& ShopWindowLayout::Build(GameObject& parent) {
    GameObject& root = Engine::Current().CreateObject("ShopWindow", &parent);
    root.AddComponent<Engine::Canvas>().sortingOrder = WindowManager::kOverAllSortingOrder;
    const Engine::Vector2 screen = Engine::Current().screenSize;
    // Puts the root at the middle of the screen, so the children's positions are offsets from the
    // centre: a 1080 by 1920 screen gives (540, 960), with the header 850 above and the close
    // button 900 below.
    root.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    Engine::Tween& fade = AWindow::AddBackdrop(root);
    auto& shop = root.AddComponent<ShopWindow>();
    // Hands the backdrop's fade to the window, next to its other effect tweens.
    shop.effectTweens.push_back(&fade);
    ScreenLayout::Label("Header", root, 850.0f, "Shop");
    shop.headerGemText = &AddBalance(root, Currency::Gems, "Gems", -250.0f);
    shop.headerTicketText = &AddBalance(root, Currency::Tickets, "Tickets", 250.0f);
    BuildTabs(shop, root);
    BuildOffers(shop, root);
    BuildPanels(shop, root);
    shop.CloseButton = &ScreenLayout::LabelledButton("CloseShopButton", root, -900.0f, "Close");
    // Deactivated after everything has been built, so the shop stays hidden until it is opened.
    root.SetActive(false);
    return shop;
}

// The reward window is built under `parent`, not inside the shop, and sorts 10 above it so that it
// draws over the open shop. Only the button that opens it belongs to the shop.
DalyRewardController& ShopWindowLayout::AddDailyReward(ShopWindow& shop, GameObject& parent) {
    DalyRewardController& daily =
        DailyRewardLayout::Build(parent, WindowManager::kOverAllSortingOrder + 10);
    Engine::Button& open = ScreenLayout::LabelledButton("DailyRewardButton", shop.gameObject(),
                                                        -760.0f, "Daily reward");
    open.gameObject().AddComponent<DailyRewardOpener>().window = &daily;
    return daily;
}
