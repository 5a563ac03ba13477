// The dressing-up screen opened for real: the carousel, the price badge, what Confirm stores and
// spends for free, premium, too dear and already bought dresses, the lock while the effect
// plays, and Exit, which leaves the story position and the outfit type alone.
#include <gtest/gtest.h>

#include "core/player/DressingUpState.h"
#include "core/player/EpisodePlayerState.h"
#include "customisation/AppearanceChoiceEffect.h"
#include "customisation/DressingUpScene.h"
#include "customisation/DressingUpView.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/ScreenWorld.h"

namespace Model::Scenes {
namespace {

using Constants::System::Scene;
using Content::AssetKind;

// The order is the carousel's order, and the first dress is the one shown on opening. Each entry
// gives the image, the price in gems and the story flag to store, which may be empty.
const std::vector<Dialogue::Clothes> kGalaClothes = {
    {"Gown_Ember", 0, "wore_ember"},
    {"Gown_Starlight_Premium", 30, "wore_starlight"},
    {"Suit_Midnight_Premium", 15, ""},
};

// Fixture that opens the screen through its player state and then works it by tapping named
// buttons. `view` is set by Open and must not be used before it.
class DressingUpScreenTest : public Customisation::Testing::ScreenWorld {
protected:
    DressingUpScreenTest() {
        DressingUpScene::Register(engine->scenes());
        Load("customization_s3", {{"dresses/Casual.png"},
                                  {"dresses/Gown_Ember.png"},
                                  {"dresses/Gown_Starlight_Premium.png"},
                                  {"dresses/Suit_Midnight_Premium.png"}});
        Load("characters_s3", {{"markers/Markers_s3.asset", AssetKind::Markers,
                                R"({"MarkersList": ["wore_ember"], "FloatList": []})"}});
        // Loaded with no assets in it, which is enough for episode 3 to count as present. Episode
        // 4 is not loaded here, and one case relies on that.
        Load("episode 3_s3", {});
        // "Start" and "Beach" differ from the "Gala" that a confirmed dress writes, so the cases
        // can tell a stored choice from an untouched season.
        Season().current_episode.SetValue("episode 3");
        Season().current_build.SetValue("Start");
        Season().currentOutfitType.SetValue("Beach");
    }

    // Opens the screen as the end node does, with `gems` to spend; the story goes on in
    // `nextEpisode`, whose bundle is loaded unless it is another than episode 3.
    void Open(std::vector<Dialogue::Clothes> clothes, int gems,
              std::string nextEpisode = "episode 3") {
        // The gems are set before the transition. The occasion the dress is stored under and the
        // build the story goes on with are both "Gala" here.
        Storage().diamonds.SetValue(gems);
        player->TransitionTo(std::make_shared<PlayerStates::DressingUpState>(
            std::move(clothes), std::move(nextEpisode), "Gala", "", "Gala"));
        engine->RunFrames(2);
        view = engine->FindObjectOfType<DressingUpView>();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Model, nullptr);
    }
    // Shows the dress at `index` with the right arrow, as a player would.
    void SlideTo(size_t index) {
        for (size_t i = 0; i < index; ++i) {
            EXPECT_TRUE(Tap("RightSliderButton"));
            // A slide has two halves. Both are waited out with a small margin before the next tap
            // or check.
            engine->RunFor(2 * DressingUpScene::kSlideHalfSeconds + 0.05);
        }
    }
    std::string Shown() const { return view->PlayerDressImage->sprite->name; }
    bool BadgeShown() const { return view->ClothesDiamondsPanel->activeSelf(); }
    std::string Outfit(const char* key) {
        const auto* outfit = Season().outfits.Find(key);
        return outfit != nullptr ? outfit->Value().value_or("") : "<none>";
    }
    bool Bought(const std::string& dress) { return Storage().CheckForDressPurchase(dress, "s0"); }
    // Looks only in episode 3. A missing episode, a missing flag and a flag stored as false all
    // read as false.
    bool FlagStored(const char* flag) {
        const EpisodeData* episode = Season().episodes.Find("episode 3");
        const DataValue<bool>* value = episode != nullptr ? episode->markers.Find(flag) : nullptr;
        return value != nullptr && value->Value();
    }

    DressingUpView* view = nullptr;
};

TEST_F(DressingUpScreenTest, ArrowsGoRoundTheOfferedDressesBothWays) {
    Open(kGalaClothes, 0);
    EXPECT_EQ(Shown(), "Gown_Ember");
    const char* const rightwards[] = {"Gown_Starlight_Premium", "Suit_Midnight_Premium",
                                      "Gown_Ember"};
    // Three steps right over three dresses end on the first again, so the last row tests the wrap.
    // The single left tap afterwards wraps the other way, from the first to the last.
    for (const char* expected : rightwards) {
        SlideTo(1);
        EXPECT_EQ(Shown(), expected);
    }
    EXPECT_TRUE(Tap("LeftSliderButton"));
    engine->RunFor(2 * DressingUpScene::kSlideHalfSeconds + 0.05);
    EXPECT_EQ(Shown(), "Suit_Midnight_Premium");

    // A dress shown that is not offered: next gives the first, previous the last.
    view->CurrentClothes = {"Elsewhere", 0, ""};
    // In this slider -1 asks for the next dress and 1 for the previous one, the reverse of the
    // character changer's. Calling it directly allows a current dress that is not in the list.
    view->Slider(-1);
    EXPECT_EQ(view->CurrentClothes.image, "Gown_Ember");
    view->CurrentClothes = {"Elsewhere", 0, ""};
    view->Slider(1);
    EXPECT_EQ(view->CurrentClothes.image, "Suit_Midnight_Premium");
}

// One confirmation: what the player has beforehand, what the screen shows and what is left
// afterwards. When `saved` is false the dress was too dear and the screen stays open.
struct ConfirmCase {
    const char* name;
    Dialogue::Clothes dress;
    int gems;
    bool boughtBefore;
    bool badge;  // shown with the dress
    int gemsAfter;
    bool saved;  // stored for the occasion and back to the story
};

class DressingUpConfirm : public DressingUpScreenTest,
                          public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(DressingUpConfirm, StoresWhatIsPaidForUnderTheOccasion) {
    const ConfirmCase& test = GetParam();
    // Recorded before the screen opens, so that the badge and the price already take it into
    // account.
    if (test.boughtBefore) {
        Storage().AddDressPurchase(test.dress.image, "s0");
    }
    // Casual comes first, so the dress under test has to be slid to and Confirm must act on the
    // shown dress, not on the first one offered.
    Open({{"Casual", 0, ""}, test.dress}, test.gems);
    SlideTo(1);
    ASSERT_EQ(Shown(), test.dress.image);
    EXPECT_EQ(BadgeShown(), test.badge);
    if (test.badge) {
        EXPECT_EQ(view->ClothesDiamondsText->text(), std::to_string(test.dress.cost));
    }

    EXPECT_TRUE(Tap("ConfirmButton"));
    // Runs past the end of the effect, since the dress is saved only when it is over. A refused
    // case gets the same time, in which nothing may be stored.
    engine->RunFor(Customisation::AppearanceChoiceEffect::kShownSeconds + 0.1);
    EXPECT_EQ(Storage().diamonds.Value(), test.gemsAfter);
    if (!test.saved) {
        EXPECT_TRUE(view->DiamondsWarningPanel->activeSelf());
        // After a refusal the screen has to take input again, or the player could neither choose
        // another dress nor leave.
        EXPECT_FALSE(view->IsInputLocked());
        EXPECT_EQ(Outfit("Gala"), "<none>");
        EXPECT_EQ(Text(Season().currentOutfitType), "Beach");
        EXPECT_FALSE(Bought(test.dress.image));
        EXPECT_NE(player->StateAs<PlayerStates::DressingUpState>(), nullptr);
        return;
    }
    EXPECT_EQ(Outfit("Gala"), test.dress.image);
    EXPECT_EQ(Text(Season().currentOutfitType), "Gala");
    EXPECT_EQ(Text(Season().dress), test.dress.image);
    // Holds for the free dress too: confirming one records it as bought although no gems are
    // spent.
    EXPECT_TRUE(Bought(test.dress.image));
    EXPECT_TRUE(FlagStored("wore_it"));
    ASSERT_NE(player->StateAs<PlayerStates::EpisodePlayerState>(), nullptr);
    EXPECT_EQ(Text(Season().current_build), "Gala");
    // The state has already changed at this point, and the scene is checked after one more frame.
    engine->RunFrames(1);
    EXPECT_TRUE(Shows(Scene::EpisodePlayer));
}

// Gems left over: 3 - 0 = 3, 20 - 15 = 5, and 7 - 5 = 2 for the gown without a badge. With 14 gems
// a price of 15 is refused, one gem short. The dress bought before passes with 0 gems.
INSTANTIATE_TEST_SUITE_P(
    Cases, DressingUpConfirm,
    ::testing::Values(
        ConfirmCase{"Free", {"Gown_Ember", 0, "wore_it"}, 3, false, false, 3, true},
        ConfirmCase{"PremiumPaid", {"Suit_Premium", 15, "wore_it"}, 20, false, true, 5, true},
        ConfirmCase{"PremiumTooDear", {"Suit_Premium", 15, "wore_it"}, 14, false, true, 14, false},
        ConfirmCase{
            "BoughtBeforeCostsNothing", {"Suit_Premium", 15, "wore_it"}, 0, true, false, 0, true},
        // Not premium by its name, so no badge, but its price is still charged.
        ConfirmCase{
            "PricedWithoutPremiumName", {"Gown_Ember", 5, "wore_it"}, 7, false, false, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DressingUpScreenTest, ConfirmLocksTheScreenUntilTheDressIsSaved) {
    Open(kGalaClothes, 100);
    SlideTo(2);
    ASSERT_EQ(Shown(), "Suit_Midnight_Premium");
    EXPECT_TRUE(Tap("ConfirmButton"));
    // Half a second in, the effect is still playing and the dress is not saved yet.
    engine->RunFor(0.5);
    // A second Confirm and an arrow during the effect reach nothing.
    EXPECT_FALSE(Tap("ConfirmButton"));
    EXPECT_FALSE(Tap("RightSliderButton"));
    // These calls go round the buttons, so the view itself has to refuse them while it is locked.
    // Otherwise the arrow would change which dress is saved, or the second Confirm would pay
    // again.
    view->NextItem(true);
    view->Confirm();
    engine->RunFor(Customisation::AppearanceChoiceEffect::kShownSeconds);

    // 100 - 15 = 85. A second payment would leave 70.
    EXPECT_EQ(Storage().diamonds.Value(), 85) << "paid once";
    EXPECT_EQ(Outfit("Gala"), "Suit_Midnight_Premium");
    EXPECT_EQ(Text(Season().dress), "Suit_Midnight_Premium");
    EXPECT_EQ(Season().dressPurchases.Count(), 1u);
    EXPECT_NE(player->StateAs<PlayerStates::EpisodePlayerState>(), nullptr);
}

TEST_F(DressingUpScreenTest, AStoryGoingOnInAnEpisodeNotDownloadedGoesThroughTheLoadingScreen) {
    // The first dress offered is free, so Confirm succeeds without gems and only the missing
    // episode changes the way onward.
    Open(kGalaClothes, 0, "episode 4");
    EXPECT_TRUE(Tap("ConfirmButton"));
    engine->RunFor(Customisation::AppearanceChoiceEffect::kShownSeconds + 0.1);
    // The new position is stored before the loading screen takes over.
    EXPECT_EQ(Text(Season().current_episode), "episode 4");
    EXPECT_EQ(Text(Season().current_build), "Gala");
    EXPECT_EQ(player->State(), nullptr) << "the loading screen opens the episode once it is there";
    EXPECT_TRUE(Shows(Scene::Preloader));
}

TEST_F(DressingUpScreenTest, ExitGoesToTheMenuLeavingPositionAndOutfitTypeAsTheyWere) {
    Open(kGalaClothes, 100);
    // A premium dress is on show and 100 gems would pay for it, so the unchanged balance and the
    // missing outfit prove that looking at a dress stores nothing.
    SlideTo(1);
    EXPECT_TRUE(Tap("ExitButton"));
    engine->RunFrames(1);
    EXPECT_TRUE(Shows(Scene::MainMenu));
    EXPECT_NE(player->StateAs<PlayerStates::MainMenuState>(), nullptr);
    EXPECT_EQ(Text(Season().currentOutfitType), "Beach");
    EXPECT_EQ(Outfit("Gala"), "<none>");
    EXPECT_EQ(Text(Season().current_episode), "episode 3");
    EXPECT_EQ(Text(Season().current_build), "Start");
    EXPECT_EQ(Storage().diamonds.Value(), 100);
}

}  // namespace
}  // namespace Model::Scenes
