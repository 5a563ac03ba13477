// The character builder played through its buttons: the steps and their widgets, the carousels,
// hair colours, paid tattoos and dresses with and without enough gems, the first look, the name
// rules, the save that opens the episode player on the next build, and Exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/CustomEventArgs.h"
#include "analytics/IAnalyticsSender.h"
#include "backend/ErrorObserver.h"
#include "backend/InternetErrorScene.h"
#include "backend/NewInternetManager.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "core/windows/WindowManager.h"
#include "customisation/CharacterBuilderModel.h"
#include "customisation/CharacterBuilderWorld.h"
#include "customisation/TattooPicker.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"

namespace Customisation::Testing {
namespace {

using Model::Scenes::CharacterBuilderModel;
using Names = std::vector<std::string>;

Names Of(const DataValueList<NullableString>& list) {
    Names names;
    for (const NullableString& name : list) {
        // A null entry becomes an empty string, so the comparisons below cannot tell the two
        // apart.
        names.push_back(name.value_or(""));
    }
    return names;
}

// Keeps the events the analytics hub hands out.
class RecordingSender : public IAnalyticsSender {
public:
    void CustomEvent(CustomEventTypes type, const CustomEventData& data) override {
        // Keeps a copy in the order of arrival, so a test can read the events by position after
        // the sender has been removed.
        events.emplace_back(type, data);
    }
    std::string GetInfo() const override { return "RecordingSender"; }
    std::vector<std::pair<CustomEventTypes, CustomEventData>> events;
};

// Adds nothing to the world; it gives this suite its own name.
class CharacterBuilderTest : public CharacterBuilderWorld {};

TEST_F(CharacterBuilderTest, OpensOnTheRaceWithTheStartingHeroineAndASuggestedName) {
    Open();
    EXPECT_EQ(view->CurrentState(), "race");
    EXPECT_EQ(view->GlobalAnimator->currentStateName(), "race");
    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "European");
    EXPECT_EQ(SpriteName(view->PlayerFaceImage), "Basic");
    EXPECT_EQ(SpriteName(view->PlayerHairImage), "hair_1");
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Casual");
    const auto& names = CharacterBuilderModel::randomNameList;
    // The suggestion is picked at random, so the test checks that it is in the list, not which one
    // it is. The name is filled in already here, though its field stays hidden until the name
    // step.
    EXPECT_NE(std::find(names.begin(), names.end(), view->UserName->text()), names.end())
        << view->UserName->text();
    EXPECT_TRUE(Shown(view->LeftSliderButton));
    EXPECT_TRUE(Shown(view->ChooseButton));
    EXPECT_FALSE(Shown(view->ConfirmButton));
    EXPECT_FALSE(Shown(view->UserName));
    EXPECT_FALSE(Shown(view->tattooPicker));
}

TEST_F(CharacterBuilderTest, EachStepShowsItsOwnWidgets) {
    Open();
    struct Case {
        const char* step;
        bool arrows, colours, tattoos, choose, confirm, name;
    };
    // The rows follow the order of the steps. ChooseUntil only goes forward, so a row moved up
    // past an earlier step could not be reached.
    const Case cases[] = {
        {"hair", true, true, false, true, false, false},
        {"tattoo", false, false, true, true, false, false},
        {"dressing", true, false, false, true, false, false},
        {"first_look", false, false, false, false, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.step);
        ChooseUntil(test.step);
        EXPECT_EQ(Shown(view->RightSliderButton), test.arrows);
        // The first button speaks for its whole set.
        EXPECT_EQ(Shown(view->HairColorPickers_s1.front()), test.colours);
        EXPECT_EQ(Shown(view->tattooPicker), test.tattoos);
        EXPECT_EQ(Shown(view->ChooseButton), test.choose);
        EXPECT_EQ(Shown(view->ConfirmButton), test.confirm);
        // The name column is checked through the Finish button, which belongs to the name step and
        // so stays hidden in these four.
        EXPECT_EQ(Shown(view->FinishButton), test.name);
    }
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Sundress") << "the first offered dress";
}

TEST_F(CharacterBuilderTest, TheSameSlideMovesTheFigureForwardAndTheDressesBack) {
    Open();
    // Bodies in atlas order: European, Latin, Asian. The face follows the race.
    view->Slider(1);
    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "Latin");
    view->Slider(-1);
    view->Slider(-1);
    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "Asian") << "back from the first wraps";
    // Faces of different races share the name "Basic", so the name alone would not show that the
    // face changed with the race. The sprite pointer is compared with the one from the Asian list
    // instead.
    const SpriteList* asianFaces = AppearanceAtlas::FacesOf(view->Model->FaceAtlas(), "Asian");
    ASSERT_NE(asianFaces, nullptr);
    EXPECT_EQ(view->PlayerFaceImage->sprite, AppearanceAtlas::Named(*asianFaces, "Basic"));
    view->Slider(1);
    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "European") << "on from the last wraps";

    ChooseUntil("hair");
    ASSERT_TRUE(Tap("RightSliderButton"));
    // Gives the arrow's slide time to end before the next look at the hair.
    engine->RunFor(0.5);
    EXPECT_EQ(SpriteName(view->PlayerHairImage), "hair_2") << "the arrow's slide";
    ASSERT_TRUE(Tap("LeftSliderButton"));
    engine->RunFor(0.5);
    EXPECT_EQ(SpriteName(view->PlayerHairImage), "hair_1") << "and the other arrow's";

    ChooseUntil("dressing");
    EXPECT_EQ(view->CurrentClothes->image, "Sundress");
    // The offer is Sundress, Gown_Premium, Jumpsuit. For dresses +1 steps back, so from the first
    // it wraps to the third.
    view->Slider(1);
    EXPECT_EQ(view->CurrentClothes->image, "Jumpsuit") << "back from the first wraps";
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Jumpsuit");
    // Zero is not a standstill for dresses: from Jumpsuit it lands on Sundress, and -1 then steps
    // on to Gown_Premium. Had it stayed on Jumpsuit, -1 would have wrapped to Sundress.
    view->Slider(0);
    view->Slider(-1);
    EXPECT_EQ(view->CurrentClothes->image, "Gown_Premium");
}

TEST_F(CharacterBuilderTest, OnlySeasonTwoShowsTheSecondSetOfColourButtons) {
    for (int season : {1, 2, 3, 4}) {
        SCOPED_TRACE(season);
        // The season is set before Open, and each pass opens a new builder, so `view` points to a
        // different object each time round.
        Storage().SetCurrentSeasonNumber(season);
        Open();
        ChooseUntil("hair");
        EXPECT_EQ(Shown(view->HairColorPickers_s1.front()), season != 2);
        EXPECT_EQ(Shown(view->HairColorPickers_s2.front()), season == 2);
    }
}

TEST_F(CharacterBuilderTest, HairColoursComeFromHexDigitsButtonsAndThePicker) {
    Open();
    // Six digits give an opaque colour, and eight carry alpha last: 80 is 128 of 255. A leading #
    // or a word does not parse, and the hair then becomes fully transparent black rather than
    // keeping its former colour.
    const struct {
        const char* hex;
        Engine::Color color;
    } cases[] = {
        {"FF0000", {1, 0, 0, 1}},
        {"00FF0080", {0, 1, 0, 128.0f / 255.0f}},
        {"#FF0000", {0, 0, 0, 0}},
        {"red", {0, 0, 0, 0}},
    };
    for (const auto& test : cases) {
        view->SetColorHair(test.hex);
        EXPECT_EQ(view->PlayerHairImage->color, test.color) << test.hex;
    }
    ChooseUntil("hair");
    // The button's object is named by its hex colour. The name serves both to tap it and to work
    // out the expected colour, so no value is repeated here.
    Engine::Button* honey = view->HairColorPickers_s1[2];
    ASSERT_TRUE(Tap(honey->gameObject().name));
    EXPECT_EQ(view->PlayerHairImage->color,
              *RestorePlayerView::ParseHexColor(honey->gameObject().name));

    // The picker opens on the hair's colour and reports each pick.
    ASSERT_TRUE(Tap("ColorPickerButton"));
    EXPECT_TRUE(Shown(view->colorPicker));
    EXPECT_EQ(view->colorPicker->color(), view->PlayerHairImage->color);
    // No frame runs between the pick and the check: the hair has to change within the call.
    view->colorPicker->Pick(Engine::Color{0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_EQ(view->PlayerHairImage->color, (Engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));
}

TEST_F(CharacterBuilderTest, TattoosAreBoughtWithChooseWhenThePlayerHasTheGems) {
    struct Case {
        const char* label;
        int gems;
        Names taps;
        const char* stepAfter;
        int gemsAfter;
        Names worn;
    };
    // Rose costs 15 gems and star nothing. With 14 gems rose is refused and nothing is stored or
    // spent; with 15 the pair costs 0 + 15 and leaves 0. The free case shows that having no gems
    // does not block a free choice.
    const Case cases[] = {
        {"too dear", 14, {"rose"}, "tattoo", 14, {}},
        {"paid", 15, {"star", "rose"}, "dressing", 0, {"star", "rose"}},
        {"free", 0, {"star"}, "dressing", 0, {"star"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // The season's data carries over from one pass to the next. Without clearing, a rose paid
        // for in one case could count as owned in another.
        Season().tattoos.Clear();
        Season().tattoosPurchases.Clear();
        Storage().diamonds.SetValue(test.gems);
        Open();
        ChooseUntil("tattoo");
        EXPECT_EQ(SpriteName(view->PlayerDressImage), "Swims");
        for (const std::string& tap : test.taps) {
            ASSERT_TRUE(Tap(tap));
        }
        // Read before Choose, while the taps are still only a selection. The price panel and the
        // premium animation both depend on this sum being above zero.
        const int sum = view->tattooPicker->GetSumCost();
        EXPECT_EQ(Shown(view->ClothesDiamondsPanel), sum > 0);
        EXPECT_EQ(view->Model->IsPremiumAnimStarted, sum > 0);

        ASSERT_TRUE(Tap("ChooseButton"));
        EXPECT_EQ(view->CurrentState(), test.stepAfter);
        // The warning appears exactly when the step did not move on, which in this table is the
        // case that cannot pay.
        EXPECT_EQ(Shown(view->DiamondsWarningPanel), std::string(test.stepAfter) == "tattoo");
        EXPECT_EQ(Storage().diamonds.Value(), test.gemsAfter);
        // The stored order is the order of the taps: star, then rose.
        EXPECT_EQ(Of(Season().tattoos), test.worn);
    }
}

TEST_F(CharacterBuilderTest, DressesArePaidOnceAndMarkTheirStoryFlag) {
    struct Case {
        const char* label;
        int gems;
        bool boughtBefore;
        const char* stepAfter;
        int gemsAfter;
        bool badge;  // the price badge before Choose
    };
    // The gown costs 15. One gem short keeps the step and the gems; the exact price leaves 0; a
    // gown bought before needs no gems and shows no badge.
    const Case cases[] = {
        {"too dear", 14, false, "dressing", 14, true},
        {"paid", 15, false, "first_look", 0, true},
        {"bought earlier in the season", 0, true, "first_look", 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // Purchases and episodes are cleared for each case, but Season().dress is not. The refused
        // case, which expects it to be empty, therefore comes first.
        Season().dressPurchases.Clear();
        if (test.boughtBefore) {
            Season().dressPurchases.Add(std::string("Gown_Premium"));
        }
        Season().episodes.Clear();
        Storage().diamonds.SetValue(test.gems);
        Open();
        ChooseUntil("dressing");
        // One step on from Sundress, the first offered, to the gown; dresses move forward on -1.
        view->Slider(-1);
        ASSERT_EQ(view->CurrentClothes->image, "Gown_Premium");
        EXPECT_EQ(Shown(view->ClothesDiamondsPanel), test.badge);
        EXPECT_EQ(view->ChooseButton->gameObject().GetComponent<Engine::Image>()->sprite,
                  view->PremiumChooseSprite)
            << "premium by its name, bought or not";
        if (test.badge) {
            EXPECT_EQ(view->ClothesDiamondsText->text(), "15 gems");
        }

        ASSERT_TRUE(Tap("ChooseButton"));
        EXPECT_EQ(view->CurrentState(), test.stepAfter);
        EXPECT_EQ(Storage().diamonds.Value(), test.gemsAfter);
        const bool moved = std::string(test.stepAfter) == "first_look";
        EXPECT_EQ(Shown(view->DiamondsWarningPanel), !moved);
        EXPECT_EQ(Text(Season().dress), moved ? "Gown_Premium" : "");
        // A refused purchase adds nothing, and a dress owned before is not listed twice.
        EXPECT_EQ(Of(Season().dressPurchases),
                  moved || test.boughtBefore ? Names{"Gown_Premium"} : Names{});
        // The marker is stored under the episode the builder was opened for. A missing episode, a
        // missing marker and a false one all count as not worn, and the lookups are guarded so
        // that a refused purchase does not dereference null.
        const EpisodeData* episode = Season().episodes.Find(std::string("episode 1"));
        const DataValue<bool>* worn =
            episode != nullptr ? episode->markers.Find(std::string("wore_gown")) : nullptr;
        EXPECT_EQ(worn != nullptr && worn->Value(), moved);
    }
}

TEST_F(CharacterBuilderTest, ConfirmShowsTheNameAfterTheEffectAndTheLookIsFinalThen) {
    Open();
    ChooseUntil("first_look");
    ASSERT_TRUE(Tap("ConfirmButton"));
    // The view's state changes with the tap, while the animator keeps playing the effect and
    // reaches "name" later; the two disagree in between.
    EXPECT_EQ(view->CurrentState(), "name");
    EXPECT_NE(view->GlobalAnimator->currentStateName(), "name") << "the effect plays first";
    // 2.1 s outlasts the effect. The other tests that go through Confirm wait just as long before
    // they use the name step.
    engine->RunFor(2.1);
    EXPECT_EQ(view->GlobalAnimator->currentStateName(), "name");
    EXPECT_TRUE(Shown(view->UserName));

    // Shown again, the two buttons do nothing.
    view->ConfirmButton->gameObject().parent()->SetActive(true);
    // Both taps have to land, so the unchanged state shows that the builder ignores them, not that
    // they missed. Going back from here would otherwise lose the final look.
    ASSERT_TRUE(Tap("BackButton"));
    ASSERT_TRUE(Tap("ConfirmButton"));
    EXPECT_EQ(view->CurrentState(), "name");
}

TEST_F(CharacterBuilderTest, BackFromTheFirstLookStartsOverAndKeepsTheChoices) {
    Open();
    // Picks a race other than the first one, so that a kept choice can be told from a builder that
    // was reset.
    view->Slider(1);
    ChooseUntil("first_look");
    ASSERT_TRUE(Tap("BackButton"));
    EXPECT_EQ(view->CurrentState(), "race");
    EXPECT_EQ(view->GlobalAnimator->currentStateName(), "race");
    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "Latin");
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Sundress");
}

TEST_F(CharacterBuilderTest, NamesAreStoredWithoutBlanksAndABlankNameIsRefused) {
    struct Case {
        const char* typed;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"Mary Ann", "MaryAnn"}, {" Zoe\t", "Zoe"}, {"   ", std::nullopt}, {"", std::nullopt}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        // Blanks are removed inside the name as well as at its ends, tabs included. A name with
        // nothing left gives nullopt rather than an empty string.
        EXPECT_EQ(CharacterBuilderModel::StoredName(test.typed), test.stored);
    }

    Open();
    ChooseUntil("first_look");
    ASSERT_TRUE(Tap("ConfirmButton"));
    engine->RunFor(2.1);
    view->UserName->SetText("   ");
    engine->RunFrames(1);
    // The button is dimmed but not disabled: it still takes the tap, and that tap brings up the
    // warning.
    EXPECT_FLOAT_EQ(view->FinishButton->gameObject().GetComponent<Engine::Image>()->color.a, 0.3f);
    ASSERT_TRUE(Tap("FinishButton"));
    EXPECT_TRUE(Shown(view->NameWarningText));
    EXPECT_EQ(view->NameWarningText->text(), CharacterBuilderView::kEmptyNameMessage);
    EXPECT_EQ(Text(Season().Name), "");
    // A refused name must stop before the save. No upload is waiting and the blocker is down, so
    // the player can go on typing.
    EXPECT_TRUE(uploads.pending.empty());
    EXPECT_FALSE(GameCore::windowManager().IsBlockerOpen());

    view->UserName->SetText("Mary Ann");
    // The view needs a frame to notice the new text, drop the warning and restore the button.
    engine->RunFrames(1);
    EXPECT_FALSE(Shown(view->NameWarningText));
    EXPECT_FLOAT_EQ(view->FinishButton->gameObject().GetComponent<Engine::Image>()->color.a, 1.0f);
    ASSERT_TRUE(Tap("FinishButton"));
    EXPECT_EQ(Text(Season().Name), "MaryAnn");
}

TEST_F(CharacterBuilderTest, FinishStoresTheLookAndOpensTheNextBuildOnceTheSaveIsAnswered) {
    Open();
    view->Slider(1);
    ChooseUntil("hair");
    // Eight digits, so that the stored text shows the alpha part was kept.
    view->SetColorHair("11223380");
    ChooseUntil("first_look");
    ASSERT_TRUE(Tap("ConfirmButton"));
    engine->RunFor(2.1);
    ASSERT_TRUE(Tap("FinishButton"));

    // The look is written by the tap itself, before the backend has answered. The player's state
    // and current_build wait for the answer.
    EXPECT_EQ(Text(Season().race), "Latin");
    EXPECT_EQ(Text(Season().hair), "hair_1");
    EXPECT_EQ(Text(Season().dress), "Sundress");
    EXPECT_EQ(Text(Season().currentOutfitType), "Casual");
    // The dress is also stored as the outfit for the type "Casual", apart from the season's own
    // dress field.
    EXPECT_EQ(Storage().GetOutfit("Casual"), "Sundress");
    EXPECT_EQ(Text(Season().hair_color), "11223380");
    EXPECT_TRUE(GameCore::windowManager().IsBlockerOpen());
    EXPECT_NE(Player().StateAs<Model::PlayerStates::CharacterBuilderState>(), nullptr)
        << "nothing goes on before the answer";
    EXPECT_EQ(Text(Season().current_build), "Start");

    // Runs the save's callback, which moves the player on; the frames after it let the next scene
    // load.
    uploads.AnswerAll();
    engine->RunFrames(2);
    EXPECT_FALSE(GameCore::windowManager().IsBlockerOpen());
    EXPECT_NE(Player().StateAs<Model::PlayerStates::EpisodePlayerState>(), nullptr);
    EXPECT_EQ(Text(Season().current_build), kNextBuild);
    EXPECT_NE(engine->Find("EpisodePlayer opened"), nullptr);
}

// The request queue without network: the upload is dropped, and the queue's observers hear why.
class DroppedUploads : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>&) override {
        // The callback is left uncalled, so the builder can learn of the failure only through the
        // error code set on the server.
        ++dropped;
        GameCore::server().SetErrorCode(InternetErrorCode::InternetIsNotConnected);
    }
    int dropped = 0;
};

TEST_F(CharacterBuilderTest, ASaveDroppedForWantOfNetworkIsMadeAgainAfterTheErrorScreen) {
    InternetErrorScene::Register(engine->scenes());
    Observer::ErrorObserver errorScreen;
    // The error code reaches the screen through this observer. It is local to the test while the
    // server is shared, so it is detached again at the end.
    GameCore::server().Attach(&errorScreen);
    Open();
    ChooseUntil("first_look");
    ASSERT_TRUE(Tap("ConfirmButton"));
    engine->RunFor(2.1);
    // Empties whatever was held so far, so that the one pending upload counted after the retry can
    // only be the retry's.
    uploads.AnswerAll();
    DroppedUploads offline;
    // The observers are swapped, not added to: with both attached the save would also be held by
    // `uploads` and could still be answered.
    GameCore::playerInfo().Detach(&uploads);
    GameCore::playerInfo().Attach(&offline);
    ASSERT_TRUE(Tap("FinishButton"));
    engine->RunFrames(2);
    EXPECT_EQ(offline.dropped, 1);
    EXPECT_FALSE(GameCore::windowManager().IsBlockerOpen()) << "the player reaches the retry";
    ASSERT_NE(engine->scenes().GetSceneByName("InternetError"), nullptr);

    // The network is back: the retry saves again, and the answer opens the next build.
    GameCore::playerInfo().Detach(&offline);
    GameCore::playerInfo().Attach(&uploads);
    ASSERT_TRUE(Tap("RetryButton"));
    engine->RunFrames(2);
    // Exactly one new save, with the blocker up again: the retry goes through the same wait as the
    // first attempt.
    ASSERT_EQ(uploads.pending.size(), 1u);
    EXPECT_TRUE(GameCore::windowManager().IsBlockerOpen());
    uploads.AnswerAll();
    engine->RunFrames(2);
    EXPECT_NE(Player().StateAs<Model::PlayerStates::EpisodePlayerState>(), nullptr);
    GameCore::server().Detach(&errorScreen);
}

TEST_F(CharacterBuilderTest, PurchasesTheLookAndTheNameAreReported) {
    RecordingSender sender;
    GameCore::analytics().AddAnalyticsSender(&sender);
    // Enough for both purchases to the gem: 15 for the rose and 15 for the gown.
    Storage().diamonds.SetValue(30);
    Open();
    ChooseUntil("tattoo");
    ASSERT_TRUE(Tap("rose"));
    ASSERT_TRUE(Tap("ChooseButton"));
    view->Slider(-1);  // the 15-gem gown
    ASSERT_TRUE(Tap("ChooseButton"));
    ASSERT_TRUE(Tap("ConfirmButton"));
    engine->RunFor(2.1);
    view->UserName->SetText("Mara");
    ASSERT_TRUE(Tap("FinishButton"));
    // The sender lives on the test's stack and the hub does not, so it is removed before the test
    // ends. Its recorded events stay readable.
    GameCore::analytics().RemoveSender(&sender);

    std::vector<std::pair<CustomEventTypes, std::string>> seen;
    for (const auto& [type, data] : sender.events) {
        // Dumped to text so that a wrong count prints what was sent.
        seen.emplace_back(type, data.dump());
    }
    using T = CustomEventTypes;
    ASSERT_EQ(seen.size(), 4u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0].first, T::Game_GameCurrencySpend);
    // The fallback of 0 turns a missing field into a failed comparison instead of an exception.
    EXPECT_EQ(sender.events[0].second.value(CustomEventArgs::GAME_CURRENCY_AMOUNT, 0), 15);
    EXPECT_EQ(seen[1].first, T::Game_GameCurrencySpend);
    EXPECT_EQ(sender.events[1].second.value(CustomEventArgs::GAME_ITEM_ID, ""), "Gown_Premium");
    EXPECT_EQ(seen[2].first, T::Game_AppearanceChosen);
    EXPECT_EQ(seen[3].first, T::Game_NameChosen);
    EXPECT_EQ(sender.events[3].second.value(CustomEventArgs::CHARACTER_NAME, ""), "Mara");

    // The product log: the outfit (season 3 has no entry of its own) and the name.
    const std::vector<nlohmann::json> entries = Platform::AnalyticsLog::ProductLog().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["event"], "Premium Outfit");
    EXPECT_EQ(entries[0]["parameters"], nlohmann::json({{"episode_number", 1}, {"season", 3}}));
    EXPECT_EQ(entries[1]["event"], "Name entered");
    EXPECT_EQ(entries[1]["parameters"], nlohmann::json({{"season", 3}}));
}

TEST_F(CharacterBuilderTest, ExitGoesToTheMainMenuKeepingTheBuildAndSavingNothing) {
    Open();
    ChooseUntil("hair");
    // Counted just before Exit, because the steps up to here may have saved on their own account.
    const int saves = saveCounter.saves;
    ASSERT_TRUE(Tap("ExitButton"));
    engine->RunFrames(2);
    EXPECT_NE(Player().StateAs<Model::PlayerStates::MainMenuState>(), nullptr);
    EXPECT_NE(engine->Find("MainMenu opened"), nullptr);
    EXPECT_EQ(Text(Season().current_build), "Start");
    // A race was chosen on the way to the hair step, yet the season holds none: that choice lives
    // in the builder until Finish.
    EXPECT_EQ(Text(Season().race), "");
    EXPECT_EQ(saveCounter.saves, saves);
}

}  // namespace
}  // namespace Customisation::Testing
