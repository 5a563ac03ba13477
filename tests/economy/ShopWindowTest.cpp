// The shop window: prices from the store, purchases credited once per transaction behind the
// blocker, failed and unknown orders, the two tabs, and the offer carousel's auto-advance.
#include <gtest/gtest.h>

#include "data/NewStorage.h"
#include "economy/ShopFixture.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/Text.h"

namespace {

using Constants::System::ShopTabs;

// The base constructor has set up the store and balances by the time BuildShop runs, so each test
// begins with a shown window whose catalogue has arrived.
class ShopWindowTest : public ShopFixture {
protected:
    ShopWindowTest() { BuildShop(); }
};

TEST_F(ShopWindowTest, ProductButtonsShowTheStoresPrices) {
    EXPECT_EQ(shop->gameObject()
                  .Find("GemsPanel/Buy diamonds_20/Price")
                  ->GetComponent<Engine::Text>()
                  ->text(),
              "$1.99");
    EXPECT_EQ(shop->gameObject()
                  .Find("GemsPanel/Buy diamonds_20/Text")
                  ->GetComponent<Engine::Text>()
                  ->text(),
              "20 gems")
        << "the caption is plain text and keeps its words";
}

// Each order is delivered twice but may pay once, so the gems go 10, 30, 50 over the two cases.
// The second case has an empty transaction id, which leaves the receipt as the only thing to tell
// the orders apart.
TEST_F(ShopWindowTest, TwoDeliveriesOfOneOrderCreditOnce) {
    struct Case {
        const char* transaction;
        const char* receipt;
    };
    // A store that gives no transaction id is recognised by the receipt.
    const Case cases[] = {{"tx-1", "receipt-a"}, {"", "receipt-b"}};
    int gems = storage().diamonds.Value();
    size_t purchases = 0;
    for (const Case& c : cases) {
        Press("GemsPanel/Buy diamonds_20");
        ++purchases;
        // The list grows by one for each press, which shows that the repeated deliveries of the
        // earlier case ordered nothing more.
        ASSERT_EQ(store->purchases, std::vector<std::string>(purchases, "diamonds_20"));
        EXPECT_TRUE(BlockerOpen());
        Deliver("diamonds_20", c.transaction, c.receipt);
        Deliver("diamonds_20", c.transaction, c.receipt);
        gems += 20;
        EXPECT_EQ(storage().diamonds.Value(), gems) << c.receipt;
        EXPECT_FALSE(BlockerOpen());
    }
    // Four deliveries, two orders: the repeats are confirmed to the store but add no record.
    EXPECT_EQ(Credited(), 2u);
    // Both deliveries are settled with the store, so it stops delivering them.
    EXPECT_EQ(store->confirmed,
              (std::vector<std::string>{"tx-1", "tx-1", "receipt-b", "receipt-b"}));
}

// There is no press before the delivery, so crediting does not depend on the player having just
// ordered. The balances go from 2 to 7 tickets and from 10 to 60 gems, in the payout order of the
// catalogue entry, tickets first.
TEST_F(ShopWindowTest, AProductOfTicketsAndGemsCreditsBothInCatalogueOrder) {
    Deliver("special_offer", "tx-offer");
    EXPECT_EQ(storage().tickets.Value(), 7);
    EXPECT_EQ(storage().diamonds.Value(), 60);
    // The currency events are read only once the pending uploads have been answered.
    uploads.AnswerAll();
    ASSERT_EQ(currencyEvents.size(), 2u);
    EXPECT_EQ(currencyEvents[0].CurrencyType, Currency::Tickets);
    EXPECT_EQ(currencyEvents[0].CurrencyAmount, 5);
    EXPECT_EQ(currencyEvents[1].CurrencyType, Currency::Gems);
    EXPECT_EQ(currencyEvents[1].CurrencyAmount, 50);
    ASSERT_EQ(analytics.Of(CustomEventTypes::Revenue_Buy).size(), 1u);
    EXPECT_NE(analytics.Of(CustomEventTypes::Revenue_Buy)[0].dump().find("tx-offer"),
              std::string::npos);
}

TEST_F(ShopWindowTest, AFailedOrderClosesTheBlockerAndChangesNothing) {
    Press("TicketsTabButton");
    Press("TicketsPanel/Buy tickets_5");
    // Asserted before the failure arrives, since the later check for a closed blocker would prove
    // nothing if it had not opened.
    ASSERT_TRUE(BlockerOpen());
    store->Fail("tickets_5", Platform::StoreFailureReason::PaymentDeclined);
    engine->RunFrames(1);
    EXPECT_FALSE(BlockerOpen());
    EXPECT_EQ(storage().tickets.Value(), 2);
    EXPECT_EQ(Credited(), 0u);
    EXPECT_TRUE(uploads.pending.empty());
}

// The product is named tickets_15 but its payout subtype is Sticker. The ticket balance staying at
// 2 shows that the payout decides what is credited, not the product's id.
TEST_F(ShopWindowTest, AnOrderOfNothingKnownIsNeitherRegisteredNorSettled) {
    Press("TicketsTabButton");
    Press("TicketsPanel/Buy tickets_15");
    Deliver("tickets_15", "tx-sticker");
    EXPECT_FALSE(BlockerOpen());
    EXPECT_EQ(storage().tickets.Value(), 2);
    EXPECT_EQ(Credited(), 0u) << "a later delivery, with a mended catalogue, must still credit it";
    EXPECT_TRUE(store->confirmed.empty()) << "the store delivers it again";
    EXPECT_TRUE(Logged("tickets_15 has no payout of a known subtype"));
    EXPECT_TRUE(analytics.Of(CustomEventTypes::Revenue_Buy).empty()) << "no revenue: nothing sold";
}

// Goes to the tickets tab and back, so that both panels and both buttons are seen in each state,
// whichever tab the window opened on.
TEST_F(ShopWindowTest, TheTabsShowOnePanelAndColourTheirButtons) {
    Engine::GameObject& gems = *shop->GemsPanel;
    Engine::GameObject& tickets = *shop->TicketsPanel;
    Press("TicketsTabButton");
    EXPECT_FALSE(gems.activeSelf());
    EXPECT_TRUE(tickets.activeSelf());
    EXPECT_EQ(shop->ticketsIcon->color, shop->ActiveColor);
    EXPECT_EQ(shop->gemIcon->color, shop->UnactiveColor);
    EXPECT_EQ(shop->gemText->color(), shop->UnactiveColor);

    // The cast makes a value that names no tab; the tickets panel must stay as the press above
    // left it.
    shop->ShowTabByIndex(static_cast<ShopTabs>(7));  // not a tab: nothing changes
    EXPECT_TRUE(tickets.activeSelf());

    Press("GemTabButton");
    EXPECT_TRUE(gems.activeSelf());
    EXPECT_FALSE(tickets.activeSelf());
    EXPECT_EQ(shop->gemIcon->color, shop->ActiveColor);
    EXPECT_EQ(shop->ticketsText->color(), shop->UnactiveColor);
}

// Asks for the tickets tab and checks both the tab recorded and the panel shown, since one could
// change without the other.
TEST_F(ShopWindowTest, OpenShowsTheWindowOnTheTabAsked) {
    shop->Open(ShopTabs::tickets);
    EXPECT_TRUE(shop->gameObject().activeSelf());
    EXPECT_EQ(shop->CurrentTab(), ShopTabs::tickets);
    EXPECT_TRUE(shop->TicketsPanel->activeSelf());
}

// Seconds since the Show below at each check: 4.9 and 5.1 around the first step, 8.1 after the
// swipe, then 10.1, 15.1 and 20.1. Each stop lies just past a multiple of five, so a changed
// interval or an added wait moves every later check.
TEST_F(ShopWindowTest, TheCarouselMovesOnEveryFiveSecondsUnlessThePlayerSwiped) {
    Engine::PageScroller& offers = *shop->scroll;
    shop->Show();
    engine->RunFor(4.9);
    EXPECT_EQ(offers.TargetPanel(), 0);
    engine->RunFor(0.2);  // crosses 5 s
    EXPECT_EQ(offers.TargetPanel(), 1);
    // Sprite 1 marks the dot of the offer shown and sprite 0 the other dot.
    EXPECT_EQ(shop->offerIndicatorImages[1]->sprite, shop->offerIndicatorSprites[1]);
    EXPECT_EQ(shop->offerIndicatorImages[0]->sprite, shop->offerIndicatorSprites[0]);

    engine->RunFor(2.0);
    offers.Drag(-1.0f);  // the player swipes back to the first offer
    offers.EndDrag();
    engine->RunFor(1.0);
    // Makes sure the swipe has really landed on the first offer; only then does a target of 0
    // after the next tick mean that the carousel held still.
    ASSERT_EQ(offers.CurrentPanel(), 0);
    engine->RunFor(2.0);  // crosses 10 s: the swipe holds the carousel
    EXPECT_EQ(offers.TargetPanel(), 0);

    engine->RunFor(5.0);  // crosses 15 s, no swipe since 10 s: its own steps do not count
    EXPECT_EQ(offers.TargetPanel(), 1);
    engine->RunFor(5.0);  // crosses 20 s: past the last offer, back to the first
    EXPECT_EQ(offers.TargetPanel(), 0);
}

// Six seconds is past the first five-second step, so a carousel still running would have its
// target at 1 by then.
TEST_F(ShopWindowTest, ClosingStopsTheCarousel) {
    shop->Show();
    shop->Close();
    engine->RunFor(6.0);
    EXPECT_EQ(shop->scroll->TargetPanel(), 0);
}

}  // namespace
