// Tattoo catalogue entries from sprite names, and which dress the heroine wears.
#include <gtest/gtest.h>

#include <memory>

#include "customisation/Tattoo.h"
#include "data/values/SeasonData.h"
#include "story/appearance/DressWorn.h"

namespace Customisation {
namespace {

TEST(TattooTest, NameDropsDigitsAndHyphensAndCostIsTheFirstRunOfDigits) {
    struct Case {
        const char* sprite;
        const char* name;
        int32_t cost;
    };
    // In "2x-rose-15" the digits and hyphens drop out and leave "xrose", while the price is the
    // first number, 2, not the 15 at the end. A price of 0 is valid, and 2147483647 is the largest
    // that fits.
    const Case cases[] = {
        {"rose-15", "rose", 15},
        {"2x-rose-15", "xrose", 2},
        {"star5", "star", 5},
        {"moon-0", "moon", 0},
        {"Dragon-2147483647", "Dragon", 2147483647},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sprite);
        const std::optional<Tattoo> tattoo = Tattoo::FromSpriteName(test.sprite);
        ASSERT_TRUE(tattoo.has_value());
        EXPECT_EQ(tattoo->Name, test.name);
        EXPECT_EQ(tattoo->Cost, test.cost);
    }
}

TEST(TattooTest, SpritesWithoutAPriceThatFitsGiveNoEntry) {
    // No digits means no price, and 2147483648 is one more than a signed 32-bit number holds.
    for (const char* sprite : {"rose", "rose-", "rose-2147483648", ""}) {
        EXPECT_FALSE(Tattoo::FromSpriteName(sprite).has_value()) << sprite;
    }
    EXPECT_FALSE(Tattoo::FromSprite(nullptr).has_value());
}

TEST(TattooTest, EntryKeepsItsSpriteAndABoughtOneCostsNothing) {
    auto sprite = std::make_shared<Engine::Sprite>(Engine::Sprite{"rose-15", 1, 1, {}});
    std::optional<Tattoo> tattoo = Tattoo::FromSprite(sprite);
    ASSERT_TRUE(tattoo.has_value());
    // Compares the pointers: the entry shares the sprite it was made from.
    EXPECT_EQ(tattoo->Image, sprite);
    tattoo->SetZeroPrice();
    EXPECT_EQ(tattoo->Cost, 0);
    EXPECT_EQ(tattoo->Name, "rose");
}

TEST(DressWornTest, OutfitTypeWinsOverTheLastDressAndMissingValuesMeanCasual) {
    struct Case {
        const char* label;
        NullableString outfitType;
        const char* outfitKey;  // nullptr: no outfit stored
        const char* outfitDress;
        NullableString dress;
        const char* worn;
    };
    // The last dress counts only when no outfit type is set. Once "Party" is set, a missing or
    // empty Party outfit gives Casual, not the last dress Red, and Blue, stored under the key
    // "Casual", is not used.
    const Case cases[] = {
        {"nothing stored", std::nullopt, nullptr, nullptr, std::nullopt, "Casual"},
        {"empty texts", "", nullptr, nullptr, "", "Casual"},
        {"last dress", std::nullopt, nullptr, nullptr, "Red", "Red"},
        {"outfit of the type", "Party", "Party", "Gold", "Red", "Gold"},
        {"type without outfit", "Party", "Casual", "Blue", "Red", "Casual"},
        {"outfit with an empty dress", "Party", "Party", "", "Red", "Casual"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        SeasonData season;
        season.currentOutfitType.SetValue(test.outfitType);
        season.dress.SetValue(test.dress);
        // `outfitDress` is null in the rows without a key, and a std::string must not be built
        // from null.
        if (test.outfitKey != nullptr) {
            season.outfits.Set(test.outfitKey,
                               DataValue<NullableString>(std::string(test.outfitDress)));
        }
        EXPECT_EQ(DressWorn::Of(season), test.worn);
    }
}

}  // namespace
}  // namespace Customisation
