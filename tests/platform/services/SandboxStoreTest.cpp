// The sandbox store: the catalogue it ships, the confirmation sheet's three outcomes, unique
// transaction ids, and paid orders delivered again by the next store over the same orders file
// until they are confirmed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "platform/services/LogSink.h"
#include "platform/services/Resources.h"
#include "platform/services/SandboxStore.h"
#include "support/TestTempFolder.h"

namespace {

using namespace Platform;

// Keeps what the store delivers for checking later. failed and failedProducts grow together, so
// equal indexes belong to one failure; the product is "" when the order has an empty cart, as
// happens for an unknown product.
class Recorder : public StoreListener {
public:
    void OnProductFetched(const StoreProduct& product) override { fetched.push_back(product.id); }
    void OnOrderPending(const StoreOrder& order) override { pending.push_back(order); }
    void OnOrderFailed(const StoreOrder& order, StoreFailureReason reason) override {
        failed.push_back(reason);
        failedProducts.push_back(order.cart.empty() ? "" : order.cart.front().id);
    }
    std::vector<std::string> fetched;
    std::vector<StoreOrder> pending;
    std::vector<StoreFailureReason> failed;
    std::vector<std::string> failedProducts;
};

// The last entry has a price but no id and must be left out. "both" carries two payouts, which
// shows that the whole list is kept and in order.
constexpr const char* kCatalogue = R"({"products": [
    {"id": "gems", "price": 1.5, "currency": "EUR", "priceText": "1,50 €",
     "payouts": [{"subtype": "Diamond", "quantity": 20}]},
    {"id": "both", "price": 3, "currency": "EUR", "priceText": "3,00 €",
     "payouts": [{"subtype": "Ticket", "quantity": 5}, {"subtype": "Diamond", "quantity": 50}]},
    {"price": 1}
]})";

class SandboxStoreTest : public ::testing::Test {
protected:
    SandboxStoreTest() {
        LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
    }
    // The writer captures this fixture, so it must be removed before the log it appends to is
    // destroyed.
    ~SandboxStoreTest() override { LogSink::SetWriter({}); }

    // Each store opened in one test uses the same orders.json, which is how an order passes from
    // one store to the next. The dispatch at the end delivers the products and any paid order left
    // from before. The store is given a pointer to the recorder, so declare the recorder first and
    // let it outlive the store.
    std::unique_ptr<SandboxStore> Open(Recorder& recorder) {
        auto store = std::make_unique<SandboxStore>(kCatalogue, temp.path() / "orders.json");
        store->SetListener(&recorder);
        store->FetchProducts();
        store->DispatchEvents(0);
        return store;
    }

    // A failed ASSERT here leaves only this helper, not the test that called it.
    void BuyOne(SandboxStore& store, const char* product) {
        store.Purchase(product);
        ASSERT_NE(store.Sheet(), nullptr);
        store.Buy();
        store.DispatchEvents(0);
    }

    TestTempFolder temp{"encore-store"};
    std::vector<std::string> log;
};

TEST_F(SandboxStoreTest, TheShippedCatalogueSellsTheEightPacks) {
    Recorder recorder;
    SandboxStore store(*Resources::Find("store_catalogue.json"), temp.path() / "orders.json");
    store.SetListener(&recorder);
    store.FetchProducts();
    store.DispatchEvents(0);
    // The vectors are compared in order, so moving a pack in the shipped catalogue fails this as
    // surely as removing one.
    EXPECT_EQ(recorder.fetched, (std::vector<std::string>{
                                    "diamonds_20", "diamonds_60", "diamonds_130", "diamonds_320",
                                    "tickets_5", "tickets_15", "special_offer", "discount_offer"}));
    for (const std::string& id : recorder.fetched) {
        const StoreProduct* product = store.FindProduct(id);
        EXPECT_FALSE(product->payouts.empty()) << id;
        EXPECT_GT(product->price, 0.0) << id;
        EXPECT_FALSE(product->localizedPriceText.empty()) << id;
    }
}

TEST_F(SandboxStoreTest, ACatalogueEntryWithoutAnIdIsSkippedAndLogged) {
    Recorder recorder;
    auto store = Open(recorder);
    EXPECT_EQ(recorder.fetched, (std::vector<std::string>{"gems", "both"}));
    EXPECT_EQ(store->FindProduct("both")->payouts,
              (std::vector<StorePayout>{{"Ticket", 5}, {"Diamond", 50}}));
    // Exactly one line: the two good entries log nothing, and neither does an orders file that
    // does not exist yet.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("without an id"), std::string::npos);
}

TEST_F(SandboxStoreTest, TheSheetsAnswersEndEachPurchaseOnce) {
    // With cancel set, the sheet is cancelled instead of bought. That row keeps the outcome at
    // Succeed to show that cancelling wins over it.
    struct Case {
        SandboxOutcome outcome;
        bool cancel;
        size_t pending;
        std::vector<StoreFailureReason> failed;
    };
    const Case cases[] = {
        {SandboxOutcome::Succeed, false, 1, {}},
        {SandboxOutcome::Decline, false, 0, {StoreFailureReason::PaymentDeclined}},
        {SandboxOutcome::Succeed, true, 0, {StoreFailureReason::UserCancelled}},
        {SandboxOutcome::Hold, false, 0, {}},
    };
    for (const Case& c : cases) {
        // A folder for each case, because the paid order of the first row stays unconfirmed and
        // would be delivered to the stores of the later rows.
        TestTempFolder folder{"encore-store-case"};
        SandboxStore store(kCatalogue, folder.path() / "orders.json");
        Recorder recorder;
        store.SetListener(&recorder);
        store.SetOutcome(c.outcome);
        store.Purchase("gems");
        store.DispatchEvents(0);
        EXPECT_TRUE(recorder.pending.empty() && recorder.failed.empty()) << "the sheet is up";
        c.cancel ? store.Cancel() : store.Buy();
        EXPECT_EQ(store.Sheet(), nullptr);
        store.DispatchEvents(0);
        // The second dispatch would reveal an event that is delivered twice.
        store.DispatchEvents(0);
        EXPECT_EQ(recorder.pending.size(), c.pending) << static_cast<int>(c.outcome);
        EXPECT_EQ(recorder.failed, c.failed) << static_cast<int>(c.outcome);
        // A held purchase counts as paid: the Hold row expects no pending event and no failure,
        // yet one unconfirmed order.
        const bool paid = c.outcome != SandboxOutcome::Decline && !c.cancel;
        EXPECT_EQ(store.UnconfirmedOrders().size(), paid ? 1u : 0u);
    }
}

TEST_F(SandboxStoreTest, UnknownProductsAndASecondSheetFail) {
    Recorder recorder;
    auto store = Open(recorder);
    // An unknown product fails without opening a sheet, so the purchase of gems that follows is
    // not refused as a second one.
    store->Purchase("nothing");
    store->Purchase("gems");
    store->Purchase("both");  // the sheet for gems is still up
    store->DispatchEvents(0);
    EXPECT_EQ(recorder.failed,
              (std::vector<StoreFailureReason>{StoreFailureReason::ProductUnavailable,
                                               StoreFailureReason::PurchaseInProgress}));
    // The unknown product has no cart entry to name it, hence the empty string; the refused second
    // purchase does name "both".
    EXPECT_EQ(recorder.failedProducts, (std::vector<std::string>{"", "both"}));
    EXPECT_EQ(store->Sheet()->id, "gems");
}

TEST_F(SandboxStoreTest, OrdersHaveUniqueTransactionIdsAndReceipts) {
    Recorder recorder;
    auto store = Open(recorder);
    // A set drops duplicates, so 20 entries after 20 purchases mean that no transaction id was
    // used twice.
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        BuyOne(*store, "gems");
    }
    for (const StoreOrder& order : recorder.pending) {
        ids.insert(order.transactionId);
        EXPECT_NE(order.receipt.find(order.transactionId), std::string::npos);
        EXPECT_EQ(order.cart.front().id, "gems");
    }
    EXPECT_EQ(ids.size(), 20u);
}

TEST_F(SandboxStoreTest, APaidOrderComesBackAtTheNextStartUntilConfirmed) {
    std::string kept;
    {
        Recorder first;
        auto store = Open(first);
        BuyOne(*store, "gems");
        BuyOne(*store, "both");
        ASSERT_EQ(first.pending.size(), 2u);
        // Confirming takes the order off the list of those to deliver again, so only "both" is
        // left for the next store.
        store->Confirm(first.pending[0]);  // credited; the second was not before the game died
        kept = first.pending[1].transactionId;
    }
    Recorder second;
    auto again = Open(second);
    // Only the unconfirmed order returns, with the id it had before. Its two payouts show that the
    // cart is stored along with it.
    ASSERT_EQ(second.pending.size(), 1u);
    EXPECT_EQ(second.pending[0].transactionId, kept);
    EXPECT_EQ(second.pending[0].cart.front().payouts.size(), 2u);
    // This store is still open when the third one reads the file, so Confirm has to write its
    // change at once and not on destruction.
    again->Confirm(second.pending[0]);

    Recorder third;
    Open(third);
    EXPECT_TRUE(third.pending.empty());
}

TEST_F(SandboxStoreTest, AHeldOrderIsDeliveredOnlyByTheNextStore) {
    {
        Recorder first;
        auto store = Open(first);
        // Hold is set after Open and affects the purchase made next: the order is stored as paid,
        // but this store does not announce it.
        store->SetOutcome(SandboxOutcome::Hold);
        BuyOne(*store, "gems");
        store->SetListener(&first);  // a new listener in the same run still does not get it
        store->DispatchEvents(0);
        EXPECT_TRUE(first.pending.empty());
    }
    Recorder second;
    // The returned store is destroyed at the end of this statement; the events were already
    // dispatched inside Open, so the recorder has them.
    Open(second);
    EXPECT_EQ(second.pending.size(), 1u);
}

TEST_F(SandboxStoreTest, AnUnreadableOrdersFileIsSetAsideAndLogged) {
    { std::ofstream(temp.path() / "orders.json") << "{not json"; }
    Recorder recorder;
    Open(recorder);
    EXPECT_TRUE(recorder.pending.empty());
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "orders.json.unreadable"));
    EXPECT_FALSE(log.empty());
}

}  // namespace
