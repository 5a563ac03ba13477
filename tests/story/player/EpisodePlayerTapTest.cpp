// Taps on the episode player: revealing a line at once, moving on, the back step, the idle hint
// and the sliding panels.
#include "data/values/EpisodeData.h"
#include "story/player/EpisodePlayerTestWorld.h"

#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"

namespace Model::Scenes::Testing {
namespace {

// Adds nothing to the world; it only gives these tests their own suite name.
class EpisodePlayerTapTest : public EpisodePlayerWorld {};

TEST_F(EpisodePlayerTapTest, ATapDuringTheRevealShowsTheWholeLineAndASecondTapMovesOn) {
    Open(KaiLine("a", "A line long enough to still be typing when tapped.", "b") + "," +
         KaiLine("b", "Next."));
    engine->RunFor(1.0);  // the speaker comes in, the lead passes, a few letters appear
    // Both conditions must hold before the first tap, since a tap on a finished line moves on
    // instead of revealing it.
    ASSERT_TRUE(view->TextIsWriting);
    Engine::Text& phrase = *view->CharacterPhraseArea.Get();
    ASSERT_LT(phrase.visibleCharacterCount(), phrase.characterCount());

    Tap();
    EXPECT_EQ(phrase.visibleCharacterCount(), phrase.characterCount());
    EXPECT_FALSE(view->TextIsWriting);
    EXPECT_EQ(NodeId(), "a");

    Tap();
    EXPECT_EQ(NodeId(), "b");
}

TEST_F(EpisodePlayerTapTest, TheIdleHintShowsAfterTenQuietSecondsAndATapHidesIt) {
    Open(KaiLine("a", "One.", "b") + "," + KaiLine("b", "Two.", "c") + "," + KaiLine("c", "3"));
    // The quiet time starts at this tap, and ReadAndTap itself lets 1 s of it pass. The 8 s below
    // therefore reach at least 9 s, and the 3 s after them at least 12 s.
    ReadAndTap();
    ASSERT_EQ(NodeId(), "b");
    ReadLine();
    engine->RunFor(8.0);
    EXPECT_FALSE(view->IdleTapIcon->activeSelf());
    engine->RunFor(3.0);  // more than 10 s since the tap
    EXPECT_TRUE(view->IdleTapIcon->activeSelf());
    Tap();
    EXPECT_FALSE(view->IdleTapIcon->activeSelf());
    EXPECT_EQ(NodeId(), "c");
}

TEST_F(EpisodePlayerTapTest, OpeningTheScreenCountsAsAnActionForTheIdleHint) {
    // The time of the last action is static and outlives a view, so it is set here rather than
    // left to whichever test ran before. If opening did not count, the 20 s below would already
    // exceed the limit and the hint would show at once.
    IdleCheck::lastAction = 0.0;
    engine->RunFor(20.0);  // time on other screens, with no tap on this one
    Open(KaiLine("a", "One.", "b") + "," + KaiLine("b", "Two."));
    ReadLine();
    engine->RunFor(2.0);
    EXPECT_FALSE(view->IdleTapIcon->activeSelf());
    engine->RunFor(9.0);  // more than 10 s since the screen opened
    EXPECT_TRUE(view->IdleTapIcon->activeSelf());
}

// One speed button, the length of the line to be read, and the least number of seconds expected
// between its full reveal and the automatic tap.
struct AutoplayCase {
    int mode;
    int characters;
    double wait;
};

class EpisodePlayerAutoplayTest : public EpisodePlayerWorld,
                                  public ::testing::WithParamInterface<AutoplayCase> {};

TEST_P(EpisodePlayerAutoplayTest, ALineAfterALineWaitsItsReadingTimeAfterTheReveal) {
    const AutoplayCase& test = GetParam();
    // Line "a" is there so that "b" follows a line, which is what makes autoplay wait, and "c"
    // gives the tap on "b" somewhere to go.
    Open(KaiLine("a", "Hi.", "b") + "," + KaiLine("b", std::string(test.characters, 'x'), "c") +
         "," + KaiLine("c", "Done."));
    ASSERT_TRUE(Tap(("AutoPlaySpeedButton " + std::to_string(test.mode)).c_str()));
    ASSERT_TRUE(model().AutoPlay);
    // The first line follows nothing: it is tapped as soon as it is shown.
    for (int frame = 0; frame < 600 && NodeId() != "b"; ++frame) {
        engine->RunFrames(1);
    }
    ASSERT_EQ(NodeId(), "b");
    // The clock is read only once the line is complete, so the time spent typing is not part of
    // the measured wait.
    ReadLine();
    const double revealed = engine->time();
    // The bound keeps a stalled autoplay from hanging the test. At the 60 frames a second that
    // ReadLine counts on it is 20 s, well above the longest wait of 6 s.
    for (int frame = 0; frame < 1200 && NodeId() == "b"; ++frame) {
        engine->RunFrames(1);
    }
    ASSERT_EQ(NodeId(), "c");
    const double waited = engine->time() - revealed;
    // The wait may never be cut short but may run over a little: for 100 letters at speed 1 the
    // tap has to come from 5.0 s up to just under 5.2 s.
    EXPECT_GE(waited, test.wait);
    EXPECT_LT(waited, test.wait + 0.2);  // the loop looks every 0.1 s
}

// Two lengths at two speeds show that the wait depends on both: at speed 1 it falls from 5 s to 1
// s with the shorter line, and speed 0 takes one second more at either length.
INSTANTIATE_TEST_SUITE_P(Speeds, EpisodePlayerAutoplayTest,
                         ::testing::Values(AutoplayCase{1, 100, 5.0}, AutoplayCase{0, 100, 6.0},
                                           AutoplayCase{1, 20, 1.0}, AutoplayCase{0, 20, 2.0}));

TEST_F(EpisodePlayerTapTest, AutoplayTapsTheFirstLineAfterATransitionAsSoonAsItIsShown) {
    Open(
        KaiLine("a", "Hi.", "t") + "," +
        R"({"kind": "TransitionNode", "id": "t", "bg": "Beach", "connections": {"output": ["b"]}},)" +
        KaiLine("b", std::string(100, 'x'), "c") + "," + KaiLine("c", "Done."));
    ReadAndTap();
    engine->RunFor(3.5);  // the background changes behind the covering transition
    ASSERT_EQ(NodeId(), "b");
    // The transition has cleared the previous line, and that is the condition under test: autoplay
    // now treats "b" like the first line of a story.
    ASSERT_EQ(view->_prevAdaptedNode, nullptr);
    ASSERT_TRUE(Tap("AutoPlaySpeedButton 1"));
    ReadLine();
    // With a line before it, 100 letters at speed 1 would hold for 5 s, so moving on within 0.2 s
    // shows that no reading wait was applied.
    engine->RunFor(0.2);
    EXPECT_EQ(NodeId(), "c");
}

TEST_F(EpisodePlayerTapTest, AutoplaySpeedsSetTheReadingWaitTheTypewriterAndTheIndicators) {
    struct Case {
        int mode;
        int32_t wait;
        float printSpeed;
    };
    const Case cases[] = {{0, 15, 0.01f}, {1, 18, 0.0075f}, {2, 22, 0.005f}};
    Open(KaiLine("a", "One."));
    EXPECT_EQ(model().AutoplayWaitingTime, 0);  // nothing chosen yet: one letter per frame
    EXPECT_EQ(model().PrintSpeed, 0.0f);
    // The cases share one view and autoplay stays on between them, so each step also checks a
    // direct change from one speed to the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        ASSERT_TRUE(Tap(("AutoPlaySpeedButton " + std::to_string(test.mode)).c_str()));
        EXPECT_EQ(model().AutoplayWaitingTime, test.wait);
        EXPECT_EQ(model().PrintSpeed, test.printSpeed);
        EXPECT_TRUE(model().AutoPlay);
        // Looks at all three icons, so an indicator left lit by the previous speed fails too.
        for (int mode = 0; mode < 3; ++mode) {
            const Engine::Color expected =
                mode == test.mode ? view->activeColor : view->unactiveColor;
            EXPECT_EQ(view->AutoPlayIconSpeed[mode]->color, expected);
        }
    }
    // The last case left autoplay on at speed 2, so this tap turns it off, and icon 2 is the one
    // that has to go dark.
    ASSERT_TRUE(Tap("AutoplayButton"));  // off: every indicator inactive
    EXPECT_FALSE(model().AutoPlay);
    EXPECT_FALSE(view->autoplayRoutine.IsRunning());
    EXPECT_EQ(view->AutoplayIcon->color, view->unactiveColor);
    EXPECT_EQ(view->AutoPlayIconSpeed[2]->color, view->unactiveColor);
}

TEST_F(EpisodePlayerTapTest, AutoplayLeavesAnItemFrameAfterFourSeconds) {
    Open(KaiLine("a", "Look.", "item") + "," +
         R"({"kind": "ItemNode", "id": "item", "itemName": "Shell", "itemSprite": "Item_Shell",
             "connections": {"output": ["b"]}},)" +
         KaiLine("b", "After."));
    ReadAndTap();
    ASSERT_EQ(NodeId(), "item");
    ASSERT_TRUE(Tap("AutoPlaySpeedButton 0"));
    // At 4.5 s the wait is over but the frame is still closing, so the node has not changed. It
    // changes at about 4 + 0.7 = 4.7 s, which the next half second covers.
    engine->RunFor(4.5);
    EXPECT_EQ(NodeId(), "item");
    engine->RunFor(0.5);  // 4 s wait, then the frame closes over 0.7 s
    EXPECT_EQ(NodeId(), "b");
}

TEST_F(EpisodePlayerTapTest, TheBackStepIsOfferedOnlyRightAfterTappingPastALine) {
    // The story leads from two plain lines through an answer, an item, a transition and an
    // illustration, so that each kind of step that withdraws the back step is met after it could
    // have been offered.
    Open(KaiLine("a", "One.", "b") + "," + KaiLine("b", "Two.", "q") + "," +
         R"({"kind": "DialogueNode", "id": "q", "character": "kai", "currentPose": "Casual",
             "currentEmotion": "Smile", "text": "Pick.", "answers": [{"text": "This"}],
             "connections": {"answers 0": ["item"]}},
            {"kind": "ItemNode", "id": "item", "itemName": "Shell", "itemSprite": "Item_Shell",
             "connections": {"output": ["c"]}},)" +
         KaiLine("c", "Three.", "t") + "," +
         R"({"kind": "TransitionNode", "id": "t", "connections": {"output": ["d"]}},)" +
         KaiLine("d", "Four.", "il") + "," +
         R"({"kind": "IllustrationNode", "id": "il", "illustrationName": "Dance", "_id": "s1_dance",
             "illustrationSprite": "Illu_Dance", "connections": {"output": ["e"]}},)" +
         KaiLine("e", "Five."));
    // Reads the button anew at each call, since its state changes throughout the test.
    auto offered = [&] { return view->BackStepButton->interactable; };
    EXPECT_FALSE(offered());
    ReadAndTap();
    ASSERT_EQ(NodeId(), "b");
    EXPECT_TRUE(offered());
    // The button's opacity follows its state: 1 when offered, 0.5 when not.
    EXPECT_EQ(view->BackStepButton->gameObject().GetComponent<Engine::Image>()->color.a, 1.0f);

    ASSERT_TRUE(Tap("BackStepButton"));
    EXPECT_EQ(NodeId(), "a");
    EXPECT_FALSE(offered());
    EXPECT_EQ(view->BackStepButton->gameObject().GetComponent<Engine::Image>()->color.a, 0.5f);
    engine->RunFor(1.0);
    // After the step back "b" has to be passed again, so two taps are needed to get from "a" to
    // "q".
    ReadAndTap();
    ReadAndTap();
    ASSERT_EQ(NodeId(), "q");
    EXPECT_TRUE(offered());
    ReadLine();
    ASSERT_TRUE(Tap("Answer 1"));
    EXPECT_EQ(NodeId(), "item");  // an answer and an item both withdraw it
    EXPECT_FALSE(offered());
    engine->RunFor(1.0);
    Tap();
    engine->RunFor(1.0);
    ASSERT_EQ(NodeId(), "c");
    ReadAndTap();
    EXPECT_EQ(NodeId(), "d");  // passed through the transition, which withdraws it
    EXPECT_FALSE(offered());
    ReadAndTap();
    EXPECT_EQ(NodeId(), "il");
    EXPECT_FALSE(offered());
    // The entry is the node's "_id", "s1_dance", and not its graph id "il".
    ASSERT_EQ(Season().achievmentArray.Value()->size(), 1u);  // newly unlocked
    EXPECT_EQ(Season().achievmentArray.Value()->front(), "s1_dance");
}

// The stored value of "met_kai", the node the branch then leads to, and that node's text.
struct BackAfterBranchCase {
    bool flag;
    const char* shownBefore;
    const char* text;
};

class BackAfterBranchTest : public EpisodePlayerWorld,
                            public ::testing::WithParamInterface<BackAfterBranchCase> {};

// The line after a branch has a way in from each of its sides; the back step shows the line the
// player saw, whichever way in is listed first.
TEST_P(BackAfterBranchTest, TheBackStepShowsTheLineShownBeforeNotTheFirstWayIn) {
    const BackAfterBranchCase& test = GetParam();
    // The marker has to be stored before Open, because the branch is resolved while the screen
    // opens: the first node seen afterwards is already one of the two lines.
    EpisodeData earlier;
    earlier.markers.Set("met_kai", DataValue<bool>(test.flag));
    Season().episodes.Set("episode 1", std::move(earlier));
    // The condition compares the marker with true, so a set flag takes "pass" to "met" and a
    // cleared one takes "fail" to "new". Both lines lead to "next", which gives it two ways in.
    Open(R"({"kind": "Branch", "id": "br", "conditions": [{"call": "EqualTo",
             "args": [true, "met_kai"]}], "connections": {"pass": ["met"], "fail": ["new"]}},)" +
         KaiLine("met", "Good to see you again.", "next") + "," +
         KaiLine("new", "I don't think we've met.", "next") + "," + KaiLine("next", "Anyway."));
    ASSERT_EQ(NodeId(), test.shownBefore);
    ReadAndTap();
    ASSERT_EQ(NodeId(), "next");
    ASSERT_TRUE(Tap("BackStepButton"));
    // The false case tells the two rules apart: "met" is listed first, yet the player came from
    // "new" and must return there.
    EXPECT_EQ(NodeId(), test.shownBefore);
    ReadLine();
    EXPECT_EQ(Phrase(), test.text);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, BackAfterBranchTest,
    ::testing::Values(BackAfterBranchCase{true, "met", "Good to see you again."},
                      BackAfterBranchCase{false, "new", "I don't think we've met."}));

TEST_F(EpisodePlayerTapTest, ABackStepFromTheFirstNodeLogsAndStays) {
    Open(KaiLine("a", "One."));
    ReadLine();
    // Called directly because the button is not interactable on the first line, so the handler has
    // to cope with a node that nothing leads to.
    view->BackstepButtonLogic();
    EXPECT_EQ(NodeId(), "a");
    EXPECT_TRUE(Logged("No connection"));
}

// A way for the build to be unusable and a piece of the log line that must report it.
struct UnloadableCase {
    const char* name;
    const char* build;  // the text of "Start"; none: the episode's bundle is not there
    const char* logged;
};

class UnloadableBuildTest : public EpisodePlayerWorld,
                            public ::testing::WithParamInterface<UnloadableCase> {};

TEST_P(UnloadableBuildTest, TheExitButtonStillLeavesTheScreen) {
    const UnloadableCase& test = GetParam();
    if (test.build != nullptr) {
        Load("episode 1", {{"builds/Start.json", AssetKind::StoryBuild, test.build}});
    }
    // Loads the scene without Open, which would fail the test for want of a build.
    engine->scenes().LoadScene(EpisodePlayerScene::kBuildIndex);
    engine->RunFrames(2);
    ASSERT_TRUE(Logged(test.logged));
    ASSERT_TRUE(Tap("ExitButton"));
    // Goes through the manager because `view`, and with it model(), is set only by Open.
    auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->_player->StateAs<Model::PlayerStates::MainMenuState>(), nullptr);
}

// The last argument names each test after its case; GoogleTest accepts only letters, digits and
// underscores there. The "NotJson" text is cut off inside its node list, so parsing fails.
INSTANTIATE_TEST_SUITE_P(Builds, UnloadableBuildTest,
                         ::testing::Values(UnloadableCase{"NoBundle", nullptr,
                                                          "\"episode 1\" is not loaded"},
                                           UnloadableCase{"NotJson", "{\"nodes\": [", "InitView"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EpisodePlayerTapTest, ASecondHeaderTapKeepsThePanelsOutForThreeSecondsMore) {
    Open(KaiLine("a", "One."));
    const Engine::Vector3 out = view->headerEndPosition;
    const Engine::Vector3 in = view->headerStartPosition;
    auto header = [&] { return view->Header->transform.localPosition.y; };
    ASSERT_TRUE(Tap("HeaderTapZone"));
    // Long enough for the slide to end. The positions are compared exactly, so the panels must
    // land on their targets and not merely near them.
    engine->RunFor(0.3);
    EXPECT_EQ(header(), out.y);
    EXPECT_EQ(view->SidePanel->transform.localPosition.x, view->SidePanelEndPosition.x);
    engine->RunFor(1.7);
    ASSERT_TRUE(Tap("HeaderTapZone"));  // 2 s after the first
    // Now 4.9 s after the first tap but only 2.9 s after the second, just inside the renewed three
    // seconds.
    engine->RunFor(2.9);
    EXPECT_EQ(header(), out.y);  // would have gone back at 3.25 s without the second tap
    engine->RunFor(0.4);         // 3.3 s after the second tap
    EXPECT_EQ(header(), in.y);
    EXPECT_EQ(view->SidePanel->transform.localPosition.x, view->SidePanelStartPosition.x);
}

}  // namespace
}  // namespace Model::Scenes::Testing
