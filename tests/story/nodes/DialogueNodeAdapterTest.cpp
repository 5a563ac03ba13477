// Dialogue lines on the episode player: the speaker's entry trigger, the shown text with marker
// fragments and the heroine's name, free and paid answers, buying a premium answer, too few gems,
// and the dialogue window raised for many answers on a tall screen.
#include "story/nodes/DialogueNodeAdapter.h"

#include "core/base/SystemConstants.h"
#include "data/values/EpisodeData.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "story/player/EpisodePlayerTestWorld.h"

namespace Model::Scenes::Testing {
namespace {

// A line of Kai with a free answer 0 and an answer 1 costing `cost` gems.
std::string Question(int cost) {
    return R"({"kind": "DialogueNode", "id": "q", "character": "kai", "currentPose": "Casual",
               "currentEmotion": "Smile", "text": "Well?",
               "answers": [{"text": "Go on, [NAME]."}, {"text": "Kiss him", "cost": )" +
           std::to_string(cost) + R"(}],
               "connections": {"answers 0": ["a0"], "answers 1": ["a1"]}},)" +
           KaiLine("a0", "Free.") + "," + KaiLine("a1", "Paid.");
}

std::string HeroineLine(const std::string& id, const std::string& next = {}) {
    std::string json =
        R"({"kind": "DialogueNode", "id": ")" + id +
        R"(", "character": "player", "currentPose": "None", "currentEmotion": "Basic", "text": "Me.")";
    if (!next.empty()) {
        json += R"(, "connections": {"output": [")" + next + "\"]}";
    }
    return json + "}";
}

class DialogueNodeAdapterTest : public EpisodePlayerWorld {
protected:
    // The button of answer `index` (from 0); buttons are numbered from 1.
    Engine::GameObject* Answer(int index) {
        return engine->Find("Answer " + std::to_string(index + 1));
    }
    int Purchases() const {
        return static_cast<int>(PlayerInfoStorage().Purchases.Value()->size());
    }
    static NewStorage& PlayerInfoStorage() { return *::PlayerInfo::Get().Storage; }
};

TEST_F(DialogueNodeAdapterTest, TextGetsTrueMarkerFragmentsInOrderAndTheHeroinesNameEverywhere) {
    EpisodeData stored;
    stored.markers.Set("met_kai", DataValue<bool>(true));
    stored.markers.Set("kissed", DataValue<bool>(true));
    stored.markers.Set("lied", DataValue<bool>(false));
    Season().episodes.Set("episode 1", std::move(stored));
    Open(R"({"kind": "DialogueNode", "id": "m", "character": "kai", "currentPose": "Casual",
             "currentEmotion": "Smile", "text": "[NAME], it is you, [NAME].",
             "markers": [{"param": "kissed", "text": " Again."}, {"param": "lied", "text": " Liar."},
                         {"param": "", "text": " Never."}, {"param": "met_kai", "text": " Hi."}],
             "answers": [{"text": "Yes, [NAME]."}], "connections": {"answers 0": ["b"]}},)" +
         KaiLine("b", "Bye."));
    ReadLine();
    EXPECT_EQ(Phrase(), "Mia, it is you, Mia. Again. Hi.");
    EXPECT_EQ(view->CharacterNameArea->text(), "Kai");
    ASSERT_NE(Answer(0), nullptr);
    EXPECT_EQ(Answer(0)->Find("Text")->GetComponent<Engine::Text>()->text(), "Yes, [NAME].");
}

TEST_F(DialogueNodeAdapterTest, BuyingAPremiumAnswerChargesRecordsReportsAndMovesOn) {
    Open(Question(5));
    ReadLine();
    ASSERT_NE(Answer(1), nullptr);
    Engine::GameObject* cost = Answer(1)->Find("Cost");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->GetComponent<Engine::Text>()->text(), "5");
    EXPECT_EQ(Answer(0)->Find("Cost"), nullptr);
    saveCounter.saves = 0;
    AnsweringObserver backend;  // the counters change once the backend has the new balance
    ::PlayerInfo::Get().Attach(&backend);

    ASSERT_TRUE(Tap("Answer 2"));
    EXPECT_EQ(NodeId(), "a1");
    EXPECT_EQ(Storage().diamonds.Value(), 5);
    // The header's gem counter follows, with the change beside it.
    Engine::GameObject* counter = view->ShopButton->gameObject().Find("Balance");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetComponent<Engine::Text>()->text(), "5");
    EXPECT_EQ(view->ShopButton->gameObject().Find("Change")->GetComponent<Engine::Text>()->text(),
              "-5");
    ::PlayerInfo::Get().Detach(&backend);
    EXPECT_TRUE(model().PurchasesExists("q", 1));
    EXPECT_GE(saveCounter.saves, 1);
    EXPECT_TRUE(Logged("Send_GameCurrencySpend"));
}

TEST_F(DialogueNodeAdapterTest, APriceOfOneGemReadsInTheSingular) {
    const std::pair<int, const char*> cases[] = {{1, "1 gem"}, {2, "2 gems"}, {12, "12 gems"}};
    for (const auto& [cost, reads] : cases) {
        SCOPED_TRACE(cost);
        Open(Question(cost));
        ReadLine();
        ASSERT_NE(Answer(1), nullptr);
        auto text = [&](const char* child) {
            return Answer(1)->Find(child)->GetComponent<Engine::Text>()->text();
        };
        EXPECT_EQ(text("Cost") + " " + text("CostUnit"), reads);
    }
}

TEST_F(DialogueNodeAdapterTest, ABoughtPremiumAnswerIsFreeInALaterPlaythrough) {
    Storage().Purchases.Add(Purchase("q", 1));
    Open(Question(5));
    ReadLine();
    ASSERT_NE(Answer(1), nullptr);
    EXPECT_EQ(Answer(1)->Find("Cost"), nullptr);
    ASSERT_TRUE(Tap("Answer 2"));
    EXPECT_EQ(NodeId(), "a1");
    EXPECT_EQ(Storage().diamonds.Value(), 10);
    EXPECT_EQ(Purchases(), 1);
}

TEST_F(DialogueNodeAdapterTest, TooFewGemsShowTheWarningAndTakeNothing) {
    Storage().diamonds.SetValue(4);
    Open(Question(5));
    ReadLine();
    ASSERT_TRUE(Tap("Answer 2"));
    EXPECT_EQ(NodeId(), "q");
    EXPECT_TRUE(view->DiamondsWarningPanel->activeSelf());
    EXPECT_EQ(Storage().diamonds.Value(), 4);
    EXPECT_EQ(Purchases(), 0);
    ASSERT_TRUE(Tap("OkButton"));  // dismissed, the free answer is still there to take
    EXPECT_FALSE(view->DiamondsWarningPanel->activeSelf());
    ASSERT_TRUE(Tap("Answer 1"));
    EXPECT_EQ(NodeId(), "a0");
}

struct RepeatedPressCase {
    const char* name;
    const char* port;  // where the premium answer leads
    const char* reached;
};

class RepeatedPressTest : public DialogueNodeAdapterTest,
                          public ::testing::WithParamInterface<RepeatedPressCase> {};

// The line's buttons stay on screen until the next line builds its own; pressing them again must
// not buy the answer again.
TEST_P(RepeatedPressTest, APremiumAnswerIsTakenOnceWhateverComesAfterTheLine) {
    const RepeatedPressCase& test = GetParam();
    Open(std::string(R"({"kind": "DialogueNode", "id": "q", "character": "kai",
             "currentPose": "Casual", "currentEmotion": "Smile", "text": "Well?",
             "answers": [{"text": "No"}, {"text": "Kiss him", "cost": 3}],
             "connections": {"answers 1": [)") +
         test.port + R"(]}},
            {"kind": "ItemNode", "id": "item", "itemName": "Shell", "itemSprite": "Item_Shell",
             "connections": {"output": ["b"]}},)" +
         KaiLine("b", "After."));
    ReadLine();
    ASSERT_TRUE(Tap("Answer 2"));
    for (int press = 0; press < 3; ++press) {
        engine->RunFrames(1);
        EXPECT_FALSE(Tap("Answer 2"));  // the button takes no press once its answer is taken
    }
    EXPECT_EQ(NodeId(), test.reached);
    EXPECT_EQ(Storage().diamonds.Value(), 7);
    EXPECT_EQ(Purchases(), 1);
}

INSTANTIATE_TEST_SUITE_P(Presses, RepeatedPressTest,
                         ::testing::Values(RepeatedPressCase{"AnItemOpensInputsAgain", R"("item")",
                                                             "item"},
                                           RepeatedPressCase{"TheAnswerLeadsNowhere", "", "q"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogueNodeAdapterTest, AnAnswerClickedWhileTheLineIsTypingDoesNothing) {
    Open(Question(0));
    engine->RunFor(0.75);
    ASSERT_TRUE(view->TextIsWriting);
    ASSERT_NE(Answer(0), nullptr);
    Tap("Answer 1");
    EXPECT_EQ(NodeId(), "q");
}

// What the buttons show matches what a press does: they take presses once the line is revealed
// (to its end, or at once by a tap), and no longer once an answer has been taken.
TEST_F(DialogueNodeAdapterTest, AnswerButtonsAreInteractableExactlyWhileAnAnswerIsTaken) {
    auto interactable = [&](int index) {
        return Answer(index)->GetComponent<Engine::Button>()->interactable;
    };
    Open(Question(0));
    engine->RunFor(0.75);
    ASSERT_TRUE(view->TextIsWriting);
    ASSERT_NE(Answer(1), nullptr);
    EXPECT_FALSE(interactable(0));
    EXPECT_FALSE(interactable(1));
    ReadLine();
    EXPECT_TRUE(interactable(0));
    EXPECT_TRUE(interactable(1));

    Open(Question(0));
    engine->RunFor(0.75);
    ASSERT_TRUE(view->TextIsWriting);
    ASSERT_TRUE(Tap());  // the whole line at once
    EXPECT_TRUE(interactable(0));
    ASSERT_TRUE(Tap("Answer 1"));
    EXPECT_EQ(NodeId(), "a0");
}

TEST_F(DialogueNodeAdapterTest, TheLinesButtonsTakeNoPressOnceAnAnswerIsTaken) {
    Open(R"({"kind": "DialogueNode", "id": "q", "character": "kai", "currentPose": "Casual",
             "currentEmotion": "Smile", "text": "Well?", "answers": [{"text": "No"}],
             "connections": {"answers 0": ["item"]}},
            {"kind": "ItemNode", "id": "item", "itemName": "Shell", "itemSprite": "Item_Shell"})");
    ReadLine();
    ASSERT_TRUE(Tap("Answer 1"));
    engine->RunFor(1.0);
    ASSERT_EQ(NodeId(), "item");
    ASSERT_NE(Answer(0), nullptr);  // still on screen until a line builds its own
    EXPECT_FALSE(Answer(0)->GetComponent<Engine::Button>()->interactable);
}

// The effect marks a premium answer bought, not a press the line refused.
TEST_F(DialogueNodeAdapterTest, ThePremiumEffectPlaysOnlyForAPremiumAnswerTaken) {
    Storage().diamonds.SetValue(4);
    Open(Question(5));
    ReadLine();
    ASSERT_NE(view->PremiumButtonClickEffect.Get(), nullptr);
    ASSERT_TRUE(Tap("Answer 2"));
    ASSERT_EQ(NodeId(), "q");
    EXPECT_FALSE(view->PremiumButtonClickEffect->isPlaying());

    ASSERT_TRUE(Tap("OkButton"));
    Storage().diamonds.SetValue(5);
    ASSERT_TRUE(Tap("Answer 2"));
    ASSERT_EQ(NodeId(), "a1");
    EXPECT_TRUE(view->PremiumButtonClickEffect->isPlaying());
}

TEST_F(DialogueNodeAdapterTest, FiveAnswersRaiseTheDialogueWindowOnlyOnANineBySixteenScreen) {
    struct Case {
        Engine::Vector2 screen;
        int answers;
        float y;
    };
    const Case cases[] = {
        {{1080, 1920}, 5, 80.0f}, {{1080, 1920}, 4, 0.0f}, {{1536, 2048}, 5, 0.0f}};
    // The screen classifier reads the ratio as the device writes numbers; this device uses commas.
    Platform::Locale::SetDecimalSeparator(',');
    Open(Question(0));
    ReadLine();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.screen.y);
        engine->screenSize = test.screen;
        view->OnChoiceButtonCreate(test.answers);
        EXPECT_EQ(view->DialogueWindow->transform.localPosition.y, test.y);
    }
}

// The changer opens over the screen; when it closes the heroine is drawn again with her new look.
TEST_F(DialogueNodeAdapterTest, AfterTheCharacterChangerTheHeroineKeepsTheLinesExpression) {
    Load("customization_s1", {{"body/European.png"},
                              {"faces/european/Basic.png"},
                              {"faces/european/Smile.png"},
                              {"hair/hair_0.png"},
                              {"dresses/Casual.png"}});
    engine->scenes().Register(90, Constants::System::kCharacterChangerScene, [](Engine::Scene&) {});
    Open(R"({"kind": "DialogueNode", "id": "h", "character": "player", "currentPose": "None",
             "currentEmotion": "Smile", "text": "Me."})");
    ReadLine();
    auto face = [&] {
        const Engine::SpritePtr& sprite = view->PlayerFaceImage->sprite;
        return sprite != nullptr ? sprite->name : std::string("<none>");
    };
    ASSERT_EQ(face(), "Smile");

    engine->scenes().LoadScene(Constants::System::kCharacterChangerScene,
                               Engine::LoadSceneMode::Additive);
    engine->RunFrames(2);
    engine->scenes().UnloadSceneAsync(Constants::System::kCharacterChangerScene);
    engine->RunFrames(2);
    EXPECT_EQ(face(), "Smile");
}

TEST_F(DialogueNodeAdapterTest, EntryTriggerDependsOnTheSpeakerAndTheLineBefore) {
    Open(R"({"kind": "TransitionNode", "id": "t", "connections": {"output": ["h1"]}},)" +
         HeroineLine("h1", "h2") + "," + HeroineLine("h2", "k") + "," + KaiLine("k", "Hey."));
    std::vector<std::string> states;
    view->GlobalAnimator->stateEntered.Add(
        [&](const std::string& state) { states.push_back(state); });
    ReadAndTap();
    ASSERT_EQ(NodeId(), "h2");
    ReadAndTap();
    ASSERT_EQ(NodeId(), "k");
    ReadLine();
    EXPECT_EQ(Phrase(), "Hey.");
    // The heroine comes in after the transition, stays for her second line, then Kai comes in.
    const std::vector<std::string> expected = {"LinePlayerIn",    "LinePlayer",   "LineEnd",
                                               "LinePlayer",      "LineEnd",      "LineSpeakerOut",
                                               "LineScenery",     "SceneryDone",  "Idle",
                                               "LineCharacterIn", "LineCharacter"};
    std::vector<std::string> seen;
    for (const std::string& state : states) {
        if (state != "Idle" || (!seen.empty() && seen.back() == "SceneryDone")) {
            seen.push_back(state);
        }
    }
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace Model::Scenes::Testing
