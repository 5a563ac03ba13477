// Orders the store delivers before anything can credit them (again at start, before the storage
// is loaded or a shop exists) wait and are credited once a shop is there; the starter pack's buy
// button credits its pack once and records that it was bought.
#include <gtest/gtest.h>

#include "data/NewStorage.h"
#include "data/PreferenceKeys.h"
#include "economy/IapManager.h"
#include "economy/ShopFixture.h"
#include "economy/StarterPack.h"
#include "platform/services/Preferences.h"
#include "ui/ScreenLayout.h"

namespace {

using PendingOrdersTest = ShopFixture;

TEST_F(PendingOrdersTest, AnOrderDeliveredBeforeAnyShopIsCreditedOnceAShopIsThere) {
    IapManager::Get();
    Deliver("diamonds_20", "tx-from-last-run");
    engine->RunFrames(3);
    EXPECT_EQ(storage().diamonds.Value(), 10) << "nothing can credit it yet";
    EXPECT_TRUE(store->confirmed.empty());

    BuildShop();
    engine->RunFrames(1);
    EXPECT_EQ(storage().diamonds.Value(), 30);
    EXPECT_EQ(store->confirmed, std::vector<std::string>{"tx-from-last-run"});
    engine->RunFrames(3);
    EXPECT_EQ(storage().diamonds.Value(), 30);
}

TEST_F(PendingOrdersTest, TheStarterPackIsCreditedOnceAndNotOfferedAgain) {
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    const auto now = TimeManager::UtcNow();
    PreferenceKeys::RecordFirstLaunch(prefs, now);
    EXPECT_TRUE(StarterPack::IsAvailable(now + std::chrono::hours(47)));
    EXPECT_FALSE(StarterPack::IsAvailable(now + std::chrono::hours(49)));

    Engine::GameObject& screen = Ui::ScreenLayout::FullScreenCanvas("Menu");
    Engine::Button& buy =
        Ui::ScreenLayout::LabelledButton("StarterPackBuyButton", screen, 0, "Buy");
    int bought = 0;
    StarterPack::BindBuyButton(buy, [&bought] { ++bought; });
    engine->RunFrames(1);
    buy.Click();
    EXPECT_EQ(store->purchases, std::vector<std::string>{"special_offer"});
    EXPECT_TRUE(BlockerOpen());
    Deliver("special_offer", "tx-starter");
    Deliver("special_offer", "tx-starter");
    EXPECT_EQ(bought, 1);
    EXPECT_FALSE(BlockerOpen());
    EXPECT_EQ(storage().tickets.Value(), 7);
    EXPECT_EQ(storage().diamonds.Value(), 60);
    EXPECT_TRUE(PreferenceKeys::StarterPackBought(prefs));
    EXPECT_FALSE(StarterPack::IsAvailable(now + std::chrono::hours(1)));
}

}  // namespace
