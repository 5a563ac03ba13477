// The tattoo picker: its buttons (one per tattoo with a preview of its own name), picking onto the
// heroine's spots, what a pick costs, and buying and wearing through TattooPurchases.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/GameData.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "customisation/TattooPicker.h"
#include "customisation/TattooPurchases.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/values/SeasonData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"

namespace Customisation {
namespace {

using Names = std::vector<std::string>;

// A one by one sprite with no pixels, since these cases look only at names and at which sprite is
// where.
Engine::SpritePtr Sprite(const std::string& name) {
    return std::make_shared<Engine::Sprite>(Engine::Sprite{name, 1, 1, {}});
}

// Fixture with one picker, three spots on a figure and a counter for the change callback. Init
// must be called before anything is tapped.
class TattooPickerTest : public CoreFixture {
protected:
    TattooPickerTest() {
        Engine::GameObject& figure = engine->CreateObject("Figure");
        for (int i = 0; i < 3; ++i) {
            auto& spot = engine->CreateObject("Spot " + std::to_string(i), &figure)
                             .AddComponent<Engine::Image>();
            // Spots start hidden, so one that is shown later was switched on by the picker.
            spot.gameObject().SetActive(false);
            spots.push_back(&spot);
        }
        picker.playerTattooSpots = spots;
        // A button needs all these parts: the image carries the preview, the button takes the tap,
        // and the child "Caption" holds the name and price.
        picker.tattooButtonPrefab = {
            "TattooButton", [](Engine::GameObject& button) {
                button.AddComponent<Engine::Image>();
                button.AddComponent<Engine::Button>();
                Engine::Current().CreateObject("Caption", &button).AddComponent<Engine::Text>();
            }};
    }

    // The catalogue of `sprites` ("rose-15"), with previews named "<name>Preview".
    void Init(const Names& sprites, const Names& previews, const Names& bought = {}) {
        std::vector<Tattoo> catalogue;
        for (const std::string& name : sprites) {
            catalogue.push_back(*Tattoo::FromSprite(Sprite(name)));
        }
        SpriteList previewSprites;
        for (const std::string& name : previews) {
            previewSprites.push_back(Sprite(name));
        }
        picker.InitTattooPickerState(std::move(catalogue), bought, std::move(previewSprites),
                                     [this] { ++changes; });
    }

    std::string OnSpot(size_t spot) const {
        return spots[spot]->sprite != nullptr ? spots[spot]->sprite->name : "";
    }
    // Child order is the order the buttons were made in, so this checks their sequence as well as
    // their names.
    Names Buttons() const {
        Names names;
        for (Engine::GameObject* child : picker.gameObject().children()) {
            names.push_back(child->name);
        }
        return names;
    }

    // Members are initialised in the order they are declared: `pickerObject` must stay above
    // `picker`, which is added to it. Both are ready before the constructor body hands over the
    // spots.
    Engine::GameObject& pickerObject = engine->CreateObject("TattooPicker");
    TattooPicker& picker = pickerObject.AddComponent<TattooPicker>();
    std::vector<Engine::Image*> spots;
    int changes = 0;
};

TEST_F(TattooPickerTest, ButtonsAreMadeForTattoosWithTheirOwnPreviewAndPickWhatTheyShow) {
    // Previews in another order than the catalogue, one missing, one of no tattoo at all.
    Init({"rose-15", "wave-10", "star-0"}, {"starPreview", "comet Preview", "rosePreview"});
    // Buttons follow the catalogue, not the previews: rose comes first although starPreview was
    // given first. Wave has no preview and gets no button, and the comet preview matches no
    // tattoo.
    EXPECT_EQ(Buttons(), (Names{"rose", "star"}));
    ASSERT_EQ(picker.tattoosPreviewImages.size(), 2u);
    EXPECT_EQ(picker.tattoosPreviewImages[0]->sprite->name, "rosePreview");
    EXPECT_EQ(picker.tattoosPreviewImages[1]->sprite->name, "starPreview");
    EXPECT_EQ(
        pickerObject.FindChild("rose")->FindChild("Caption")->GetComponent<Engine::Text>()->text(),
        "rose 15 gems");

    // Taps by the button's object name through the input, so the whole way from tap to spot is
    // covered.
    ASSERT_TRUE(Engine::Input::Tap(*engine, "star"));
    EXPECT_EQ(picker.pickedTattoo, (Names{"star"}));
    EXPECT_EQ(OnSpot(0), "star-0");
    EXPECT_EQ(changes, 1);
}

TEST_F(TattooPickerTest, ATattooGoesOnTheFirstFreeSpotAndASecondTapTakesItOff) {
    Init({"rose-15", "wave-10", "star-0"}, {"rosePreview", "wavePreview", "starPreview"});
    picker.OnTattooButtonClick("rose");
    picker.OnTattooButtonClick("wave");
    picker.OnTattooButtonClick("star");
    picker.OnTattooButtonClick("wave");  // off spot 1
    EXPECT_EQ(OnSpot(1), "");
    EXPECT_FALSE(spots[1]->gameObject().activeSelf());
    // A preview at full alpha is not picked, and one at half alpha is.
    EXPECT_FLOAT_EQ(picker.GetTattooPreviewImageBySpriteName("wave")->color.a, 1.0f);
    EXPECT_FLOAT_EQ(picker.GetTattooPreviewImageBySpriteName("rose")->color.a, 0.5f);

    // Spots 0 and 2 are taken: it comes back on spot 1, and the pick order is the tap order.
    EXPECT_TRUE(picker.SelectDeselectTattoo("wave"));
    EXPECT_EQ(OnSpot(1), "wave-10");
    EXPECT_TRUE(spots[1]->gameObject().activeSelf());
    // The pick list is separate from the spots: wave returns to the middle spot but goes to the
    // end of the list.
    EXPECT_EQ(picker.pickedTattoo, (Names{"rose", "star", "wave"}));
    // Four button clicks, four calls. Neither Init nor the direct SelectDeselectTattoo call above
    // adds to the count.
    EXPECT_EQ(changes, 4);
}

TEST_F(TattooPickerTest, SpotsAreMatchedByTheWholeTattooName) {
    Init({"rose-15", "wildrose-20"}, {"rosePreview", "wildrosePreview"});
    picker.OnTattooButtonClick("wildrose");
    // "rose" is part of "wildrose-20" but is not on a spot yet: it goes on, and the wild rose
    // stays.
    EXPECT_TRUE(picker.SelectDeselectTattoo("rose"));
    EXPECT_EQ(OnSpot(0), "wildrose-20");
    EXPECT_EQ(OnSpot(1), "rose-15");
    // Both are picked, so both previews are dimmed: picking one must not switch the other back.
    EXPECT_FLOAT_EQ(picker.GetTattooPreviewImageBySpriteName("rose")->color.a, 0.5f);
    EXPECT_FLOAT_EQ(picker.GetTattooPreviewImageBySpriteName("wildrose")->color.a, 0.5f);
}

TEST_F(TattooPickerTest, WithEverySpotTakenOrAnUnknownTattooATapChangesNothing) {
    struct Case {
        const char* label;
        Names catalogue;
        Names taps;
        const char* refused;
    };
    // Four tattoos for three spots, so the fourth finds none free. In the second row nothing is
    // picked and "zebra" has no entry to show.
    const Case cases[] = {
        {"every spot taken", {"a-1", "b-1", "c-1", "d-1"}, {"a", "b", "c"}, "d"},
        {"not in the catalogue", {"a-1"}, {}, "zebra"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        TattooPicker& fresh = engine->CreateObject("Picker").AddComponent<TattooPicker>();
        // Each case makes a new picker but shares the three spots, so the sprites of the case
        // before are removed first.
        for (Engine::Image* spot : spots) {
            spot->sprite = nullptr;
        }
        fresh.playerTattooSpots = spots;
        std::vector<Tattoo> catalogue;
        for (const std::string& name : test.catalogue) {
            catalogue.push_back(*Tattoo::FromSprite(Sprite(name)));
        }
        fresh.InitTattooPickerState(std::move(catalogue), {}, {}, {});
        for (const std::string& tap : test.taps) {
            fresh.OnTattooButtonClick(tap);
        }
        const Names before = fresh.pickedTattoo;
        // A refusal returns false and must not leave the name in the pick list, or it would be
        // charged for without being shown.
        EXPECT_FALSE(fresh.SelectDeselectTattoo(test.refused));
        EXPECT_EQ(fresh.pickedTattoo, before);
    }
}

TEST_F(TattooPickerTest, APickCostsTheUnboughtTattoosAndEveryEntryOfAName) {
    // "moon-5" and "moon-7" are both "moon"; the rose is bought.
    Init({"rose-15", "moon-5", "moon-7", "wave-10"}, {}, {"rose"});
    picker.OnTattooButtonClick("rose");
    EXPECT_EQ(picker.GetSumCost(), 0);
    picker.OnTattooButtonClick("moon");
    EXPECT_EQ(picker.GetSumCost(), 12);
    picker.OnTattooButtonClick("wave");
    EXPECT_EQ(picker.GetSumCost(), 22);

    // Prices that fit 32 bits each but not together read as more than any balance.
    Init({"big-2147483647", "huge-2147483647"}, {});
    // Set directly, as only the sum matters here. 2147483647 twice is 4294967294, too much for 32
    // signed bits, so the sum stops at INT32_MAX instead of wrapping to a small or negative price.
    picker.pickedTattoo = {"big", "huge"};
    EXPECT_EQ(picker.GetSumCost(), INT32_MAX);
}

// Buying and wearing: gems, the bought list and the worn list after Choose in the tattoo step.
class TattooPurchasesTest : public TattooPickerTest {
protected:
    // Gives each case new storage built from the built-in seasons, so gems and purchases do not
    // carry over from another case.
    TattooPurchasesTest() {
        PlayerInfo::Get().Storage =
            std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
    }
    NewStorage& Storage() { return *PlayerInfo::Get().Storage; }
    // Needs the storage made in the constructor and a season "s0" in it; neither is checked here.
    SeasonData& Season() { return *Storage().FindSeason("s0"); }
    static Names Of(const DataValueList<NullableString>& list) {
        Names names;
        for (const NullableString& name : list) {
            names.push_back(name.value_or(""));
        }
        return names;
    }
};

TEST_F(TattooPurchasesTest, PicksArePaidWhenThePlayerCanAndOnlyOwnedOnesAreWorn) {
    // `paid` without a value means the purchase was refused, and 0 means it went through with
    // nothing to pay.
    struct Case {
        const char* label;
        int gems;
        Names bought;
        Names picks;
        std::optional<int> paid;
        int gemsAfter;
        Names boughtAfter;
        Names worn;
    };
    // Here wave costs 5, so wave and rose take all 20 gems. With 9 gems the rose is refused and
    // only the star, already owned, is worn. New purchases are stored in catalogue order, worn
    // tattoos in the order picked. The free star is recorded as bought too.
    const Case cases[] = {
        {"paid", 20, {}, {"wave", "rose"}, 20, 0, {"rose", "wave"}, {"wave", "rose"}},
        {"too few gems", 9, {"star"}, {"rose", "star"}, std::nullopt, 9, {"star"}, {"star"}},
        {"a free tattoo alone is owned", 0, {}, {"star"}, 0, 0, {"star"}, {"star"}},
        {"all bought already",
         3,
         {"wave", "rose"},
         {"rose", "wave"},
         0,
         3,
         {"wave", "rose"},
         {"rose", "wave"}},
        {"nothing picked", 3, {"wave"}, {}, 0, 3, {"wave"}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        Season().tattoosPurchases.Clear();
        for (const std::string& name : test.bought) {
            Season().tattoosPurchases.Add(name);
        }
        Season().tattoos.Clear();
        // "anchor" is not in the catalogue and is expected in none of the results: the worn list
        // is replaced, even when nothing is picked.
        Season().tattoos.Add(std::string("anchor"));
        Storage().diamonds.SetValue(test.gems);
        TattooPicker& fresh = engine->CreateObject("Picker").AddComponent<TattooPicker>();
        for (Engine::Image* spot : spots) {
            spot->sprite = nullptr;
        }
        fresh.playerTattooSpots = spots;
        std::vector<Tattoo> catalogue;
        for (const char* name : {"rose-15", "wave-5", "star-0"}) {
            catalogue.push_back(*Tattoo::FromSprite(Sprite(name)));
        }
        fresh.InitTattooPickerState(std::move(catalogue), test.bought, {}, {});
        for (const std::string& name : test.picks) {
            fresh.OnTattooButtonClick(name);
        }

        // Buying must come first, because SetEquippedTattoos puts on only owned tattoos: in the
        // other order a tattoo paid for here would not be worn.
        EXPECT_EQ(TattooPurchases::BuyTattoo(fresh, Storage(), Season()), test.paid);
        TattooPurchases::SetEquippedTattoos(fresh, Season());
        EXPECT_EQ(Storage().diamonds.Value(), test.gemsAfter);
        EXPECT_EQ(Of(Season().tattoosPurchases), test.boughtAfter);
        EXPECT_EQ(Of(Season().tattoos), test.worn);
        // Tests whether there is a value, so a payment of 0 enters as well. After a refusal the
        // unpaid picks still have their price, and the check is skipped.
        if (test.paid) {
            EXPECT_EQ(fresh.GetSumCost(), 0) << "bought tattoos cost nothing afterwards";
        }
    }
}

}  // namespace
}  // namespace Customisation
