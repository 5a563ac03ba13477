// The pass-through and leaving nodes of the episode player: branches, comparisons, connectors,
// items at the resume point, plain transitions, the scenery restored on opening and the episode
// finish.
#include "data/values/EpisodeData.h"
#include "economy/AdsManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Tween.h"
#include "platform/services/FakeAds.h"
#include "story/player/EpisodePlayerTestWorld.h"

namespace Model::Scenes::Testing {
namespace {

// Base of all the suites in this namespace; the parameterised ones add only their case type, so
// the two helpers below are open to them too.
class NodeAdapterTest : public EpisodePlayerWorld {
protected:
    // Whether a front end would draw `object`: its groups' alpha.
    static bool Seen(const Engine::Component* widget) {
        // A null widget counts as unseen, so a negative expectation also holds for a widget that
        // does not exist; a test that depends on the widget being there has to check that
        // separately.
        return widget != nullptr &&
               Engine::CanvasGroup::EffectiveAlpha(widget->gameObject()) > 0.0f;
    }

    // The entry is filed under the episode that is current at the moment of the call, so a test
    // that wants another episode has to set it first. Call this before Open, so that the story
    // finds the values as it runs.
    void StoreRelationships(float kai, float leo) {
        EpisodeData entry;
        entry.relationships.Set("kai", DataValue<float>(kai));
        entry.relationships.Set("leo", DataValue<float>(leo));
        Season().episodes.Set(Text(Season().current_episode), std::move(entry));
    }
};

TEST_F(NodeAdapterTest, BranchEvaluatesEveryConditionAndStoresMarkersAfterEachTrueOne) {
    // The false condition sits between two true ones. It alone sends the story to "f", yet the
    // third condition must still run, which shows in kai ending at 2. The two expected saves match
    // the two Set calls; the false comparison adds none.
    Open(R"({"kind": "Branch", "id": "br", "conditions": [
                {"call": "Set", "args": ["true", "met_kai"]},
                {"call": "GreaterThan", "args": [5, "kai"]},
                {"call": "Set", "args": ["2", "kai"]}],
             "connections": {"pass": ["p"], "fail": ["f"]}},)" +
         KaiLine("p", "Passed.") + "," + KaiLine("f", "Failed."));

    EXPECT_EQ(NodeId(), "f");
    EXPECT_EQ(saveCounter.saves, 2);
    // The markers land in the entry of the current episode, which is the first one here because
    // the test leaves the position alone.
    const EpisodeData* stored = Season().episodes.Find("episode 1");
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->relationships.Find("kai"), nullptr);
    EXPECT_EQ(stored->relationships.Find("kai")->Value(), 2.0f);  // set after the false one
    ASSERT_NE(stored->markers.Find("met_kai"), nullptr);
    EXPECT_TRUE(stored->markers.Find("met_kai")->Value());
}

struct ComparisonCase {
    const char* name;
    float kai, leo;
    const char* data;  // the node's entries
    // Must equal the number of elements in `data`: it decides whether the port "data 2" is wired.
    int entries;
    // Id of the line the story should stop at, "x" followed by the index of the winning entry.
    const char* reached;
};

class ComparisonTest : public NodeAdapterTest,
                       public ::testing::WithParamInterface<ComparisonCase> {};

// The largest relationship value wins; equal values are settled by the higher priority, and equal
// priorities by the later entry. A param listed twice takes part through its first entry only.
TEST_P(ComparisonTest, FollowsValueThenPriorityThenTheLaterEntry) {
    const ComparisonCase& test = GetParam();
    StoreRelationships(test.kai, test.leo);
    // Port "data N" leaves from entry N and leads to line "xN", so the id reached tells which
    // entry won. Line "x2" is in the build for each case, but with two entries nothing leads to
    // it.
    std::string ports = R"("data 0": ["x0"], "data 1": ["x1"])";
    if (test.entries == 3) {
        ports += R"(, "data 2": ["x2"])";
    }
    Open(std::string(R"({"kind": "ComparsionNode", "id": "cmp", "data": )") + test.data +
         R"(, "connections": {)" + ports + "}}," + KaiLine("x0", "0") + "," + KaiLine("x1", "1") +
         "," + KaiLine("x2", "2"));
    EXPECT_EQ(NodeId(), test.reached);
}

// In the repeated param case kai is 5 at entries 0 and 2. Entry 2 is later and has the higher
// priority, so only the first-entry rule explains "x0". In the last case leo is -1 and noor is not
// stored: noor read as 0 beats -1 and gives "x1", while skipping it would have given "x0". The
// names hold spaces and colons, which GoogleTest does not accept in test names, so no name
// generator is passed here.
INSTANTIATE_TEST_SUITE_P(
    Ties, ComparisonTest,
    ::testing::Values(
        ComparisonCase{"equal values: higher priority", 3, 3,
                       R"([{"priority": 2, "param": "kai"}, {"priority": 1, "param": "leo"}])", 2,
                       "x0"},
        ComparisonCase{"equal values, equal priorities: later entry", 3, 3,
                       R"([{"priority": 1, "param": "kai"}, {"priority": 1, "param": "leo"}])", 2,
                       "x1"},
        ComparisonCase{"the same param twice: its first entry", 5, 3,
                       R"([{"priority": 1, "param": "kai"}, {"priority": 1, "param": "leo"},
                           {"priority": 2, "param": "kai"}])",
                       3, "x0"},
        ComparisonCase{"value beats priority", 4, 3,
                       R"([{"priority": 1, "param": "kai"}, {"priority": 9, "param": "leo"}])", 2,
                       "x0"},
        ComparisonCase{"an unset relationship reads 0", 0, -1,
                       R"([{"priority": 1, "param": "leo"}, {"priority": 1, "param": "noor"}])", 2,
                       "x1"}));

// With no entry there is no winner and so no port to follow; the story stays on the comparison
// itself.
TEST_F(NodeAdapterTest, AComparisonWithoutEntriesLeavesTheStoryThere) {
    Open(R"({"kind": "ComparsionNode", "id": "cmp", "data": []})");
    EXPECT_EQ(NodeId(), "cmp");
}

struct LoopCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the suite.
    const char* name;
    std::string nodes;  // after the line "a", which leads to the first of them
    std::string other;  // the build "Date"
    // Part of the expected log line: the ids on the loop, in the order the story enters them.
    const char* logged;
};

class PassThroughLoopTest : public NodeAdapterTest,
                            public ::testing::WithParamInterface<LoopCase> {};

// Pass-through nodes enter their successor at once; round a loop of them the story would never
// stop. The loop is reported and the story stops, and the screen can still be left.
TEST_P(PassThroughLoopTest, ALoopWithoutANodeThatWaitsIsReportedAndStopsTheStory) {
    const LoopCase& test = GetParam();
    // The line "a" waits for the player, so opening ends there and the loop is entered only by the
    // tap that follows.
    Open(KaiLine("a", "Hi.", "first") + "," + test.nodes, test.other);
    ReadAndTap();
    // On failure the last log line is printed; the check for an empty log keeps back() from being
    // called on an empty container.
    EXPECT_TRUE(Logged(test.logged)) << (log.empty() ? "" : log.back());
    // Shows that the tap really took the story off the line and into the loop, so the checks on
    // leaving the screen are made from the stopped state.
    EXPECT_NE(NodeId(), "a");
    ASSERT_TRUE(Tap("ExitButton"));
    EXPECT_NE(model().player->StateAs<Model::PlayerStates::MainMenuState>(), nullptr);
}

// A Branch without conditions takes "pass", which closes the first loop. In the second, the only
// entry wins although kai has no stored value. In the third, "first" leads into the build "Date",
// whose start "d" names "Date" again: the loop is "d" to "d", so "first" is not reported as part
// of it.
INSTANTIATE_TEST_SUITE_P(
    Loops, PassThroughLoopTest,
    ::testing::Values(
        LoopCase{"Branches",
                 R"({"kind": "Branch", "id": "first", "connections": {"pass": ["br2"]}},
                    {"kind": "Branch", "id": "br2", "connections": {"pass": ["first"]}})",
                 "", R"(goes round "first", "br2" without)"},
        LoopCase{"ComparisonTransitionAndOutfit",
                 R"({"kind": "ComparsionNode", "id": "first", "data": [{"priority": 1,
                     "param": "kai"}], "connections": {"data 0": ["t"]}},
                    {"kind": "TransitionNode", "id": "t", "connections": {"output": ["o"]}},
                    {"kind": "PlayerOutfitsNode", "id": "o", "outfit": "Swims",
                     "connections": {"output": ["first"]}})",
                 "", R"(goes round "first", "t", "o" without)"},
        LoopCase{"AConnectorIntoItsOwnBuild",
                 R"({"kind": "ConnectorNode", "id": "first", "NextBuildNode": "Date"})",
                 R"({"kind": "ConnectorNode", "id": "d", "NextBuildNode": "Date"})",
                 R"(goes round "d" without)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeAdapterTest, ConnectorContinuesAtTheStartOfTheNamedBuild) {
    // The second argument is the content of the build "Date". Both the build and the node must be
    // stored, since a node id is looked up in the build that is current.
    Open(R"({"kind": "ConnectorNode", "id": "c", "NextBuildNode": "Date"})",
         KaiLine("d1", "On the date."));
    EXPECT_EQ(NodeId(), "d1");
    EXPECT_EQ(Text(Season().current_build), "Date");
    EXPECT_EQ(Text(Season().current_node), "d1");
}

TEST_F(NodeAdapterTest, AnItemAtTheResumePointIsSkipped) {
    // Stored before Open, so the item is where the episode resumes. LoadBuild itself does stop at
    // an item; it is the player that then goes on to "b" without showing the frame.
    Season().current_node.SetValue("item");
    Open(KaiLine("a", "Before.", "item") + "," +
         R"({"kind": "ItemNode", "id": "item", "itemName": "Shell", "itemSprite": "Item_Shell",
             "connections": {"output": ["b"]}},)" +
         KaiLine("b", "After."));
    EXPECT_EQ(NodeId(), "b");
    EXPECT_FALSE(model().IsItemFrameActive);
}

TEST_F(NodeAdapterTest, AnItemShownMidStoryWaitsForATapThenMovesOnAfterItsFrameCloses) {
    episodeArt = {{"items/Item_Shell.png", AssetKind::Sprite, ""}};  // the build carries its item
    Open(KaiLine("a", "Look.", "item") + "," +
         R"({"kind": "ItemNode", "id": "item", "itemName": "Shell", "itemSprite": "Item_Shell",
             "connections": {"output": ["b"]}},)" +
         KaiLine("b", "After."));
    EXPECT_FALSE(Seen(view->ItemFrame.Get()));
    ReadAndTap();
    ASSERT_EQ(NodeId(), "item");
    EXPECT_TRUE(model().IsItemFrameActive);
    EXPECT_EQ(view->ItemName->text(), "Shell");
    ASSERT_NE(view->ItemImage->sprite, nullptr);
    EXPECT_EQ(view->ItemImage->sprite->name, "Item_Shell");
    // The flag and the contents are set as soon as the node is entered, but the frame's alpha
    // needs time to rise, so visibility is checked only after some frames.
    engine->RunFor(0.5);
    EXPECT_TRUE(Seen(view->ItemFrame.Get()));
    Tap();
    // Just short of the closing time the story must still be on the item; the next step brings the
    // total since the tap to 0.75 s.
    engine->RunFor(0.65);
    EXPECT_EQ(NodeId(), "item");
    engine->RunFor(0.1);  // crosses 0.7 s
    EXPECT_EQ(NodeId(), "b");
    EXPECT_FALSE(model().IsItemFrameActive);
    EXPECT_FALSE(Seen(view->ItemFrame.Get()));
}

TEST_F(NodeAdapterTest, AnIllustrationIsUnlockedOnceAndLeftByATapAfterItsSequence) {
    // Unlocked before opening, so entering the node must leave the list at one element and raise
    // no alert.
    Season().achievmentArray.Add(std::string("s1_dance"));
    Open(KaiLine("a", "Look.", "il") + "," +
         R"({"kind": "IllustrationNode", "id": "il", "illustrationName": "Dance", "_id": "s1_dance",
             "illustrationSprite": "Illu_Dance", "connections": {"output": ["b"]}},)" +
         KaiLine("b", "After."));
    ReadAndTap();
    ASSERT_EQ(NodeId(), "il");
    EXPECT_EQ(Season().achievmentArray.Value()->size(), 1u);  // already unlocked: not added again
    // The header cannot be tapped while the illustration is up; the zone comes back once the story
    // has moved on to "b".
    EXPECT_FALSE(view->HeaderTapZone->activeSelf());
    Tap();                // the sequence is still running: nothing happens
    engine->RunFor(3.9);  // fade 0.3 s, fade-in clip, 3 s (minus the second ReadAndTap waited)
    EXPECT_TRUE(model().IsIlluStrationShowed);
    EXPECT_TRUE(Seen(view->IllustrationImage.Get()));
    EXPECT_FALSE(Seen(view->AlertBox.Get()));  // nothing new to announce
    EXPECT_EQ(NodeId(), "il");
    Tap();
    // The flag drops with the tap itself, while the node is left only after both closing steps:
    // 0.5 s and 0.3 s make 0.8 s, within the 0.9 s run next.
    EXPECT_FALSE(model().IsIlluStrationShowed);
    engine->RunFor(0.9);  // fade-out clip 0.5 s, background 0.3 s
    EXPECT_EQ(NodeId(), "b");
    EXPECT_TRUE(view->HeaderTapZone->activeSelf());
    EXPECT_FALSE(Seen(view->IllustrationImage.Get()));
}

struct UnlockCase {
    const char* name;
    const char* unlockedBefore;  // what the season's gallery list holds; empty: nothing
    bool announced;
};

class IllustrationUnlockTest : public NodeAdapterTest,
                               public ::testing::WithParamInterface<UnlockCase> {};

// The gallery list holds illustration ids: one unlocked earlier is not announced again.
TEST_P(IllustrationUnlockTest, TheAlertAnnouncesOnlyAnIdNotUnlockedBefore) {
    const UnlockCase& test = GetParam();
    // Without this check the first case would put an empty id in the list instead of leaving it as
    // it was.
    if (*test.unlockedBefore != '\0') {
        Season().achievmentArray.Add(std::string(test.unlockedBefore));
    }
    Open(KaiLine("a", "Look.", "il") + "," +
         R"({"kind": "IllustrationNode", "id": "il", "illustrationName": "Dance", "_id": "s1_dance",
             "illustrationSprite": "Illu_Dance", "connections": {"output": ["b"]}},)" +
         KaiLine("b", "After."));
    EXPECT_FALSE(Seen(view->AlertBox.Get()));
    ReadAndTap();
    ASSERT_EQ(NodeId(), "il");
    engine->RunFor(1.0);  // background and fade-in over: a new one's alert has slid in
    EXPECT_EQ(Seen(view->AlertBox.Get()), test.announced);
    engine->RunFor(3.0);  // 3 s later it slides out again
    EXPECT_FALSE(Seen(view->AlertBox.Get()));
    // Counts the id rather than the list's size, because in the display name case the list rightly
    // ends with two elements, "Dance" and "s1_dance".
    const auto& unlocked = *Season().achievmentArray.Value();
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), "s1_dance"), 1);
}

// The last case keeps names and ids apart: "Dance" in the list does not make "s1_dance" unlocked,
// so the alert still appears.
INSTANTIATE_TEST_SUITE_P(Gallery, IllustrationUnlockTest,
                         ::testing::Values(UnlockCase{"NothingUnlocked", "", true},
                                           UnlockCase{"ItsIdUnlocked", "s1_dance", false},
                                           UnlockCase{"OnlyItsDisplayNameListed", "Dance", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeAdapterTest, ATransitionWithoutSceneryOrDirectionSavesAndMovesOnAtOnce) {
    // The stored position is already the line behind the transition, so an episode opened again
    // from this record resumes at "b" and does not pass through the transition a second time.
    Open(R"({"kind": "TransitionNode", "id": "t", "connections": {"output": ["b"]}},)" +
         KaiLine("b", "After."));
    EXPECT_EQ(NodeId(), "b");
    EXPECT_EQ(saveCounter.saves, 1);
    EXPECT_EQ(Text(Season().current_node), "b");
}

// The stored slide puts the scenery where it was; it is not played again later in the episode.
TEST_F(NodeAdapterTest, ASlideRestoredOnOpeningIsNotPlayedAgainAtALaterSpeakerChange) {
    // Must be stored before Open, which is when the scenery is restored from the record.
    Season().bg_direction.SetValue(std::string("transition to left"));
    Open(KaiLine("a", "Hi.", "n") + "," +
         R"({"kind": "DialogueNode", "id": "n", "Name": "Narrator", "text": "Later."})");
    ReadLine();
    EXPECT_FALSE(view->GlobalAnimator->IsTriggerSet("transition to left"));
    std::string states;
    // Added only after the opening, so that states entered while restoring the scenery are not
    // collected; what is gathered belongs to the change of speaker.
    view->GlobalAnimator->stateEntered.Add(
        [&](const std::string& state) { states += state + " "; });
    ReadAndTap();  // Kai goes, the narrator speaks
    ASSERT_EQ(NodeId(), "n");
    ReadLine();
    EXPECT_EQ(Phrase(), "Later.");
    EXPECT_EQ(states.find("Slide"), std::string::npos) << states;
}

struct FinishCase {
    int episode;
    bool completedBefore;
    // Expected balance after the episode, not the reward.
    int gems;
    bool completed;
    bool review;
    bool doubleReward;
};

class FinishTest : public NodeAdapterTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, RewardsRecordsAndOpensTheMainMenu) {
    const FinishCase& test = GetParam();
    AnsweringObserver answering;
    ::PlayerInfo::Get().Attach(&answering);
    Season().current_episode.SetValue("episode " + std::to_string(test.episode));
    Season().isCompleted.SetValue(test.completedBefore);
    // Scenery and screen text start non-empty, so that finding them empty afterwards proves the
    // finish cleared them.
    Season().bg.SetValue("Beach");
    Season().globalscreen.SetValue("kai\n");
    auto fakeAds = std::make_unique<Platform::FakeAds>();
    // Taken before the move: AdsService owns the fake from then on, and the reference serves to
    // answer its requests and to count the ads shown.
    Platform::FakeAds& ads = *fakeAds;
    Platform::AdsService::SetShared(std::move(fakeAds));
    // Called for its effect; the result is not needed. The answers must follow in this order,
    // initialisation and then the interstitial's load, with a frame after each so that the manager
    // can react before the next one.
    AdsManager::Get();
    engine->RunFrames(1);
    ads.AnswerInitialize(true);
    engine->RunFrames(1);
    ads.AnswerLoad(Platform::AdKind::Interstitial, true);
    engine->RunFrames(1);
    // The end node waits for nothing, so the whole finish has run by the time Open returns and the
    // checks can follow directly.
    Open(R"({"kind": "EndNode", "id": "end", "scene_name": "MainMenu"})");

    EXPECT_EQ(Storage().diamonds.Value(), test.gems);
    EXPECT_EQ(Season().isCompleted.Value(), test.completed);
    const auto passed = Season().EpisodesPassed();
    EXPECT_NE(std::find(passed.begin(), passed.end(), test.episode), passed.end());
    // The position moves on by one even from the last row's episode, 43 to 44, in a season that
    // was already complete.
    EXPECT_EQ(Text(Season().current_episode), "episode " + std::to_string(test.episode + 1));
    EXPECT_EQ(Text(Season().bg), "");
    EXPECT_EQ(Text(Season().globalscreen), "");
    EXPECT_FALSE(Season().isEpisodeStarted.Value());
    auto* menu = model().player->StateAs<Model::PlayerStates::MainMenuState>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ShowReview, test.review);
    EXPECT_EQ(menu->_doubleReward, test.doubleReward);
    // A finished season ends with an interstitial instead of the double reward.
    EXPECT_EQ(ads.shows.size(), test.completed ? 1u : 0u);
    ::PlayerInfo::Get().Detach(&answering);
}

// Episode 1 is an ordinary finish: a gem, the review and the double reward. Episode 42 turns the
// season complete: still a gem, but an interstitial in place of the other two. Episode 43 starts
// with the season complete, so the balance stays one lower, at 10, and the interstitial is shown
// again.
INSTANTIATE_TEST_SUITE_P(Episodes, FinishTest,
                         ::testing::Values(FinishCase{1, false, 11, false, true, true},
                                           FinishCase{42, false, 11, true, false, false},
                                           FinishCase{43, true, 10, true, false, false}));

}  // namespace
}  // namespace Model::Scenes::Testing
