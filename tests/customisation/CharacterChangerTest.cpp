// The character changer over the episode player: its steps, carousels, paid tattoos, the save
// of the new look and the way back into the same line with the heroine drawn again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player/CharacterChangerState.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "customisation/CharacterChangerController.h"
#include "customisation/CharacterChangerScene.h"
#include "customisation/CharacterChangerView.h"
#include "economy/ShopWindow.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"
#include "story/player/EpisodePlayerTestWorld.h"

namespace Customisation {
namespace {

using Model::PlayerStates::CharacterChangerState;
using Step = CharacterChangerStep;

std::string NameOf(const Engine::Image* image) {
    return image != nullptr && image->sprite != nullptr ? image->sprite->name : "<none>";
}

// Copies the list in its own order, which the purchase and wear checks depend on. A null entry
// becomes "<null>", so it can't pass for an empty text or a missing entry.
std::vector<std::string> Names(const DataValueList<NullableString>& list) {
    std::vector<std::string> names;
    for (const NullableString& item : list) {
        names.push_back(item.value_or("<null>"));
    }
    return names;
}

// Fixture that opens the changer scene on the episode player's world and drives the view through
// its buttons and public members. Each case has to go through OpenChanger or FindChanger before it
// touches `changer`.
class CharacterChangerTest : public Model::Scenes::Testing::EpisodePlayerWorld {
protected:
    CharacterChangerTest() {
        CharacterChangerScene::Register(engine->scenes());
        // These sprites set the ranges the cases count on: two races, three hairs and two tattoos,
        // rose for 15 gems and wave for 10. Both races have a face called Basic and one called
        // Smile, so a face's name alone does not tell its race.
        Load("customization_s1", {{"body/European.png"},
                                  {"body/Latin.png"},
                                  {"faces/european/Basic.png"},
                                  {"faces/european/Smile.png"},
                                  {"faces/latin/Basic.png"},
                                  {"faces/latin/Smile.png"},
                                  {"hair/hair_0.png"},
                                  {"hair/hair_1.png"},
                                  {"hair/hair_2.png"},
                                  {"dresses/Casual.png"},
                                  {"dresses/Swims.png"},
                                  {"tattoos/rose-15.png"},
                                  {"tattoos/wave-10.png"},
                                  {"tattoos/preview/rosePreview.png"},
                                  {"tattoos/preview/wavePreview.png"}});
        // The starting look: every carousel case counts its offsets from European and hair_0. The
        // colour is written as eight hex digits, alpha last.
        Season().race.SetValue(std::string("European"));
        Season().hair.SetValue(std::string("hair_0"));
        Season().hair_color.SetValue(std::string("112233FF"));
    }
    // A derived destructor runs before the base one, so the season is emptied of worn tattoos
    // before the world below is torn down. Purchases are left as they are.
    ~CharacterChangerTest() override { Season().tattoos.Clear(); }

    // Opens the changer from `from` without a screen below.
    void OpenChanger(const std::string& from) {
        player().TransitionTo(std::make_shared<CharacterChangerState>(from));
        engine->RunFrames(2);
        FindChanger();
    }
    // Separate from OpenChanger for the case that reaches the changer through the episode's own
    // button. A failing ASSERT leaves only the helper it stands in, by a plain return, which is
    // why the helpers using it return void.
    void FindChanger() {
        changer = engine->FindObjectOfType<CharacterChangerView>();
        ASSERT_NE(changer, nullptr);
        ASSERT_NE(changer->Model, nullptr);
    }
    Model::PlayerStates::Player& player() {
        return *Managers::PlayerManager::PlayerManager::FromGameManager()->_player;
    }
    // Click() has to report success, so pressing a button that does not take the click fails the
    // case instead of passing unnoticed.
    void Press(Engine::Button* button) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Click());
    }
    // Presses Choose once per step: from race to tattoo that is two presses, race to hair and hair
    // to tattoo. The step is compared before and after each press, since a refused Choose would
    // otherwise keep the loop running for ever.
    void ChooseUntil(Step step) {
        while (changer->_state != step) {
            const Step before = changer->_state;
            Press(changer->ChooseButton);
            ASSERT_NE(changer->_state, before) << "Choose was refused";
        }
    }
    // Takes the tattoo's name without its price: "rose" finds the child "Tattoo rose", made from
    // the sprite rose-15.
    void PressTattoo(const std::string& name) {
        Engine::GameObject* button = changer->tattooPicker->FindChild("Tattoo " + name);
        ASSERT_NE(button, nullptr) << name;
        Press(button->GetComponent<Engine::Button>());
    }
    // Asks for activeInHierarchy, not the object's own flag, so a control under a hidden parent
    // counts as hidden. A null object counts as hidden too.
    bool Shown(const Engine::GameObject* object) const {
        return object != nullptr && object->activeInHierarchy();
    }
    // Runs the confirmation and the closing transitions.
    void FinishAndClose() {
        Press(changer->FinishButton);
        engine->RunFor(CharacterChangerController::kChoiceEffectSeconds + 3.0);
    }

    // Not owned, and not reset when the changer closes: it keeps pointing at the last view found
    // until FindChanger runs again.
    CharacterChangerView* changer = nullptr;
};

TEST_F(CharacterChangerTest, ChooseWalksTheStepsAndStopsAtTheFirstLook) {
    OpenChanger(CharacterChangerState::kFromMenu);
    struct Expect {
        Step step;
        const char* title;
        bool arrows, tattoos, choose, finish;
    };
    // One row per step, in the order Choose walks them. The arrows belong to race and hair, the
    // picker to tattoo, and Finish takes the place of Choose on the last step.
    const Expect steps[] = {
        {Step::race, "Choose her look", true, false, true, false},
        {Step::hair, "Choose her hair", true, false, true, false},
        {Step::tattoo, "Choose her tattoos", false, true, true, false},
        {Step::first_look, "Her new look", false, false, false, true},
    };
    for (const Expect& expect : steps) {
        SCOPED_TRACE(std::string(StepName(expect.step)));
        // Stops the case at once, since the title and visibility checks of a row mean nothing on
        // another step.
        ASSERT_EQ(changer->_state, expect.step);
        EXPECT_EQ(changer->StepTitle->text(), expect.title);
        EXPECT_EQ(Shown(changer->Carousel), expect.arrows);
        EXPECT_EQ(Shown(changer->tattooPicker), expect.tattoos);
        EXPECT_EQ(Shown(&changer->ChooseButton->gameObject()), expect.choose);
        EXPECT_EQ(Shown(&changer->FinishButton->gameObject()), expect.finish);
        // Cancel is shown exactly when Finish is, so it shares that column.
        EXPECT_EQ(Shown(&changer->CancelButton->gameObject()), expect.finish);
        // Calls the view directly because the Choose button is hidden on the last row, where this
        // fourth call must leave the step unchanged.
        changer->Choose();
    }
    // There is no step after the first look: Choose there changes nothing.
    EXPECT_EQ(changer->_state, Step::first_look);
    // Stopping at the end must be silent as well: it is an ordinary outcome, not a missing step to
    // report.
    EXPECT_FALSE(Logged("no next step"));
    EXPECT_EQ(NameOf(changer->PlayerDressImage), "Swims") << "tattoos are chosen in swimwear";
}

TEST_F(CharacterChangerTest, CancelStartsOverWithTheChoicesStillOnTheFigure) {
    OpenChanger(CharacterChangerState::kFromMenu);
    // With two races and three hairs, one item onwards gives Latin, and later hair_1. Both differ
    // from the saved look, so the checks after Cancel can tell the figure's choices from the
    // stored ones.
    changer->NextItem(true);
    ChooseUntil(Step::hair);
    changer->NextItem(true);
    ChooseUntil(Step::first_look);
    Press(changer->CancelButton);
    // Cancel resets the step only. The figure keeps Latin and hair_1 while the season still holds
    // European, which shows that walking through the steps does not write the race.
    EXPECT_EQ(changer->_state, Step::race);
    EXPECT_EQ(changer->StepTitle->text(), "Choose her look");
    EXPECT_EQ(changer->BodyName(), "Latin");
    EXPECT_EQ(changer->HairName(), "hair_1");
    EXPECT_EQ(Text(Season().race), "European") << "nothing is saved before Finish";
}

TEST_F(CharacterChangerTest, CarouselsWrapAndARaceChangeShowsItsBasicFace) {
    OpenChanger(CharacterChangerState::kFromMenu);
    struct Case {
        Step step;
        int offset;
        const char* body;
        const char* face;
        const char* hair;
    };
    // From European, hair_0; each case starts where the one before left off.
    const Case cases[] = {
        {Step::race, 1, "Latin", "Basic", "hair_0"},
        {Step::race, 1, "European", "Basic", "hair_0"},
        {Step::race, -1, "Latin", "Basic", "hair_0"},
        {Step::hair, -1, "Latin", "Basic", "hair_2"},
        {Step::hair, 1, "Latin", "Basic", "hair_0"},
        {Step::hair, 0, "Latin", "Basic", "hair_2"},
        {Step::tattoo, 1, "Latin", "Basic", "hair_2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(StepName(test.step)) + " " + std::to_string(test.offset));
        // The step is set by hand so that each row tests the slider alone, without walking there
        // through Choose.
        changer->_state = test.step;
        changer->Slider(test.offset);
        EXPECT_EQ(changer->BodyName(), test.body);
        EXPECT_EQ(NameOf(changer->PlayerFaceImage), test.face);
        EXPECT_EQ(changer->HairName(), test.hair);
    }
    // Both races have a face named Basic, so the name checks above would also pass with the
    // European one. Comparing the sprite itself with the one in the Latin set settles which was
    // drawn.
    const Engine::SpritePtr face = changer->PlayerFaceImage->sprite;
    ASSERT_NE(face, nullptr);
    const auto* latin = AppearanceAtlas::FacesOf(changer->Model->FaceAtlas(), "Latin");
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(face, AppearanceAtlas::Named(*latin, "Basic")) << "the new race's own face";
}

TEST_F(CharacterChangerTest, PaidTattoosNeedTheGemsAndStayBoughtWhenTakenOff) {
    // `worn` and `bought` fill the season before the changer opens, and `taps` are then made in
    // the picker. `refused` means that Choose stays on the tattoo step with the warning shown.
    struct Case {
        const char* name;
        int gems;
        std::vector<std::string> worn, bought, taps;
        bool refused;
        int gemsAfter;
        std::vector<std::string> boughtAfter, wornAfter;
    };
    // Sums behind the rows: wave alone costs 10, more than 5 gems, so nothing changes. Wave and
    // rose cost 10 + 15 = 25, leaving 5 of 30. Tapping the worn rose takes it off without a
    // refund, and wave tapped twice leaves nothing to pay.
    const Case cases[] = {
        {"a worn tattoo is picked and free",
         0,
         {"rose"},
         {"rose"},
         {},
         false,
         0,
         {"rose"},
         {"rose"}},
        {"too few gems keep the step", 5, {}, {}, {"wave"}, true, 5, {}, {}},
        // Bought in catalogue order, worn in the order picked.
        {"a bought tattoo is paid once",
         30,
         {},
         {},
         {"wave", "rose"},
         false,
         5,
         {"rose", "wave"},
         {"wave", "rose"}},
        {"taken off stays bought", 0, {"rose"}, {"rose"}, {"rose"}, false, 0, {"rose"}, {}},
        {"tapped twice is off again", 0, {}, {}, {"wave", "wave"}, false, 0, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Gems, worn and bought tattoos must be in place before the changer opens, because the
        // picker starts with the worn ones already picked.
        Storage().diamonds.SetValue(test.gems);
        Season().tattoos.Clear();
        Season().tattoosPurchases.Clear();
        for (const std::string& name : test.worn)
            Season().tattoos.Add(name);
        for (const std::string& name : test.bought)
            Season().tattoosPurchases.Add(name);
        OpenChanger(CharacterChangerState::kFromMenu);
        ChooseUntil(Step::tattoo);
        EXPECT_FALSE(Shown(changer->ClothesDiamondsPanel)) << "worn tattoos are paid for";
        for (const std::string& name : test.worn) {
            EXPECT_TRUE(changer->tattoos.IsPicked(name));
        }
        for (const std::string& name : test.taps)
            PressTattoo(name);
        // Choose on the tattoo step is what pays. The gems and the purchases are therefore checked
        // right after it, before Finish, while the worn list is only checked once the look has
        // been saved.
        Press(changer->ChooseButton);
        EXPECT_EQ(Shown(changer->DiamondsWarningPanel), test.refused);
        EXPECT_EQ(changer->_state, test.refused ? Step::tattoo : Step::first_look);
        EXPECT_EQ(Storage().diamonds.Value(), test.gemsAfter);
        EXPECT_EQ(Names(Season().tattoosPurchases), test.boughtAfter);
        // A refused case is still on the tattoo step, where there is no Finish button to press, so
        // its worn list is not checked.
        if (!test.refused) {
            EXPECT_FALSE(Shown(changer->ClothesDiamondsPanel));
            FinishAndClose();
            EXPECT_EQ(Names(Season().tattoos), test.wornAfter);
        }
        // A refused case leaves its changer open. Dropping the state and unloading the scene by
        // hand, with two frames for it to happen, keeps the next case's FindChanger from picking
        // up the old view.
        player().SetState(nullptr);
        engine->scenes().UnloadSceneAsync(Constants::System::kCharacterChangerScene);
        engine->RunFrames(2);
    }
}

TEST_F(CharacterChangerTest, TooFewGemsOfferTheShopOnItsGemsTab) {
    // Five gems are fewer than the 15 the rose costs, so Choose brings up the warning instead of
    // the next step.
    Storage().diamonds.SetValue(5);
    OpenChanger(CharacterChangerState::kFromEpisode);
    ChooseUntil(Step::tattoo);
    PressTattoo("rose");
    Press(changer->ChooseButton);
    ASSERT_TRUE(Shown(changer->DiamondsWarningPanel));
    Press(changer->GetDiamondsButton);
    // The warning gives way to the shop, which opens with its own background. Both must be gone
    // again after the close button and a second of running time.
    EXPECT_FALSE(Shown(changer->DiamondsWarningPanel));
    ASSERT_NE(changer->ShopWindow, nullptr);
    EXPECT_TRUE(changer->ShopWindow->gameObject().activeInHierarchy());
    EXPECT_EQ(changer->ShopWindow->CurrentTab(), Constants::System::ShopTabs::gems);
    EXPECT_TRUE(Shown(changer->ShopBg));
    Press(changer->CloseShopButton);
    engine->RunFor(1.0);
    EXPECT_FALSE(changer->ShopWindow->gameObject().activeInHierarchy());
    EXPECT_FALSE(Shown(changer->ShopBg));
    EXPECT_EQ(changer->_state, Step::tattoo) << "the pick waits for the gems";
}

TEST_F(CharacterChangerTest, ThePriceBadgeShowsWhatThePickStillCosts) {
    Storage().diamonds.SetValue(100);
    OpenChanger(CharacterChangerState::kFromMenu);
    ChooseUntil(Step::tattoo);
    // The badge adds up the unpaid picks: 10 for wave, 25 with rose, and 15 once wave is taken
    // off. Choose is not pressed here, so nothing is bought between the taps.
    PressTattoo("wave");
    ASSERT_TRUE(Shown(changer->ClothesDiamondsPanel));
    EXPECT_EQ(changer->ClothesDiamondsText->text(), "10");
    PressTattoo("rose");
    EXPECT_EQ(changer->ClothesDiamondsText->text(), "25");
    EXPECT_EQ(NameOf(changer->PlayerTattooSpots[1]), "rose-15");
    PressTattoo("wave");
    EXPECT_EQ(changer->ClothesDiamondsText->text(), "15");
    // Taking wave off moves rose from spot 1 to spot 0 and hides spot 1. The figure is filled from
    // the pick list without gaps, unlike the picker's own spots, where a tattoo stays put when
    // another is removed.
    EXPECT_EQ(NameOf(changer->PlayerTattooSpots[0]), "rose-15") << "spots follow the pick order";
    EXPECT_FALSE(Shown(&changer->PlayerTattooSpots[1]->gameObject()));
}

TEST_F(CharacterChangerTest, TheExitButtonSaysWhereItLeadsAndAnUnknownScreenIsLogged) {
    struct Case {
        const char* from;
        const char* sprite;
        bool unknown;
    };
    // "shop" is no screen the changer can return to: the exit button gets no picture, and a
    // message is logged both on opening and on leaving.
    const Case cases[] = {
        {"episode", "BackSprite", false}, {"menu", "HomeSprite", false}, {"shop", "<none>", true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.from);
        // Emptied for each case, so that Logged finds only messages from this opening and closing.
        log.clear();
        OpenChanger(test.from);
        EXPECT_EQ(NameOf(changer->ExitButtonImage), test.sprite);
        EXPECT_EQ(Logged("Unknown CharacterChanger state type"), test.unknown);
        Press(changer->BackButton);
        engine->RunFor(3.0);
        // The view must go in all three cases, so an unknown origin does not trap the player in
        // the changer.
        EXPECT_EQ(engine->FindObjectOfType<CharacterChangerView>(), nullptr);
        EXPECT_EQ(Logged("Unknown state"), test.unknown);
        if (!test.unknown) {
            EXPECT_EQ(dynamic_cast<CharacterChangerState*>(player().State().get()), nullptr)
                << "back in the screen below";
        }
    }
}

TEST_F(CharacterChangerTest, FinishSavesTheLookAndTheEpisodeDrawsItOnTheSameLine) {
    // The line has the emotion Smile and a following line "k", so the end of the case can tell a
    // redraw of "h" from a step forward or a face reset to Basic.
    Open(R"({"kind": "DialogueNode", "id": "h", "character": "player", "currentPose": "None",
             "currentEmotion": "Smile", "text": "Me.", "connections": {"output": ["k"]}},)" +
         Model::Scenes::Testing::KaiLine("k", "Hey."));
    ReadLine();
    // Puts the episode player's state in place first, so that the changer opens over it and has
    // something to return to.
    player().SetState(std::make_shared<Model::PlayerStates::EpisodePlayerState>());
    // Opened through the episode's own button and not OpenChanger, so the type "episode" checked
    // below comes from the real path.
    ASSERT_TRUE(Tap("CharChangeButton"));
    engine->RunFor(3.0);
    FindChanger();
    EXPECT_EQ(changer->Model->type(), "episode");
    EXPECT_EQ(changer->HairName(), "hair_0");
    // The stored 112233FF is read byte by byte and divided by 255, and its last byte FF gives the
    // alpha of 1.
    EXPECT_EQ(changer->PlayerHairImage->color,
              (Engine::Color{0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1.0f}));

    ChooseUntil(Step::hair);
    // One step right from hair_0 gives hair_1. The race step was passed without a change, so
    // European is expected in the save.
    Press(changer->RightSliderButton);
    // Colour buttons are named by six hex digits, without alpha. The saved value has FF added:
    // A5402D is stored as A5402DFF.
    Engine::GameObject* auburn = changer->HairColorPickers_s1->FindChild("A5402D");
    ASSERT_NE(auburn, nullptr);
    Press(auburn->GetComponent<Engine::Button>());
    ChooseUntil(Step::first_look);
    FinishAndClose();

    EXPECT_EQ(engine->FindObjectOfType<CharacterChangerView>(), nullptr);
    EXPECT_NE(dynamic_cast<Model::PlayerStates::EpisodePlayerState*>(player().State().get()),
              nullptr);
    EXPECT_EQ(Text(Season().hair), "hair_1");
    EXPECT_EQ(Text(Season().race), "European");
    EXPECT_EQ(Text(Season().hair_color), "A5402DFF");
    EXPECT_EQ(NodeId(), "h") << "the same line";
    // Must stop the case when null, as the next check reads through it.
    ASSERT_NE(view->_playerView.Get(), nullptr);
    EXPECT_EQ(NameOf(view->_playerView->PlayerHairImage), "hair_1");
    EXPECT_EQ(NameOf(view->PlayerFaceImage.Get()), "Smile") << "the line's expression is kept";
    EXPECT_EQ(NameOf(view->PlayerDressImage.Get()), "Casual")
        << "the swimsuit was only for tattoos";
}

}  // namespace
}  // namespace Customisation
