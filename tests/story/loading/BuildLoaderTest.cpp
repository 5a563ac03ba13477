// Loading authored builds: every field and connection of a good build, and one clear message per
// kind of problem for bad ones.
#include "story/loading/BuildLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "story/StoryFixtures.h"
#include "story/graph/Branch.h"
#include "story/graph/ComparsionNode.h"
#include "story/graph/ConnectorNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/EndNode.h"
#include "story/graph/IllustrationNode.h"
#include "story/graph/ItemNode.h"
#include "story/graph/Markers.h"
#include "story/graph/NoteNode.h"
#include "story/graph/PlayerOutfitsNode.h"
#include "story/graph/TransitionNode.h"

namespace Dialogue {
namespace {

using Testing::ExampleCharacters;
using Testing::FixtureText;
using Testing::StoryFixture;

// Feeds builds to BuildLoader, from fixture files or from JSON written in the test, and inspects
// the result: a graph and a list of problems. An error leaves the graph null, while a warning is
// listed beside a graph that still loads. Tests therefore assert the graph first and print the
// problems through Describe() if it is missing. NodeAs() then fetches nodes by id as their
// concrete kind, to compare fields and follow ports. Characters are passed in from outside, and a
// line refers to them by name.
std::string Describe(const std::vector<ContentProblem>& problems) {
    std::string text;
    for (const ContentProblem& problem : problems) {
        text += problem.ToString() + "\n";
    }
    return text;
}

// Finds a node by id and casts it. An unknown id or another kind is recorded as a failure, but the
// caller still gets a usable reference, so the rest of the test can report more mismatches.
template <typename T>
const T& NodeAs(const DialogueGraph& graph, const std::string& id) {
    const BaseNode* node = graph.FindNode(id);
    EXPECT_NE(node, nullptr) << id;
    // EXPECT does not stop the function, so a node that was not found can still be null here.
    const T* typed = node != nullptr ? node->As<T>() : nullptr;
    EXPECT_NE(typed, nullptr) << id;
    // Static, so that the returned reference outlives the call; there is one default node for each
    // kind T.
    static const T none;
    return typed != nullptr ? *typed : none;
}

TEST(BuildLoader, TheExampleStartBuildLoadsWithEveryFieldAndConnection) {
    // Kept in a local, because the pointer held by the loaded node is compared with the one in
    // this set further down.
    const CharacterSet characters = ExampleCharacters();
    BuildLoadResult result =
        BuildLoader::LoadFile(StoryFixture("example/builds/Start.json"), characters);
    // Has to stop the test on failure, since the graph is dereferenced right after.
    ASSERT_NE(result.graph, nullptr) << Describe(result.problems);
    EXPECT_TRUE(result.problems.empty()) << Describe(result.problems);
    const DialogueGraph& graph = *result.graph;
    EXPECT_EQ(graph.Name(), "Start");
    ASSERT_EQ(graph.nodes.size(), 9u);
    EXPECT_EQ(graph.nodes.back()->id, "s1e1-start-note");  // authored order is kept

    const auto& scenery = NodeAs<TransitionNode>(graph, "s1e1-start-001");
    EXPECT_EQ(scenery.transitionType, TransitionMaterial::Fade);
    EXPECT_EQ(scenery.transitionMode, TransitionMode::In);
    EXPECT_EQ(scenery.bg, "Beach_Day");
    EXPECT_EQ(scenery.music, "Theme_Calm");
    EXPECT_FALSE(scenery.t_to_left || scenery.t_to_right);

    const auto& welcome = NodeAs<DialogueNode>(graph, "s1e1-start-002");
    // Compares pointers: the node must refer to the very character of the set, not to an equal
    // copy.
    EXPECT_EQ(welcome.character, characters.at("kai"));
    EXPECT_EQ(welcome.character->Name, "Kai");
    EXPECT_EQ(welcome.currentPose, "Casual");
    EXPECT_EQ(welcome.currentAddon, "None");
    EXPECT_EQ(welcome.currentSeason, 1);  // unset in the file
    EXPECT_EQ(welcome.text, "Welcome to the island, [NAME].");
    EXPECT_EQ(welcome.answers,
              (std::vector<Answer>{{"Thanks, Kai!", 0}, {"Take me to the villa.", 15}}));
    // Port 1 belongs to the second answer, the one that costs 15.
    EXPECT_EQ(welcome.AnswerPort(1)->FirstConnectedNode()->id, "s1e1-start-004");

    const auto& heroine = NodeAs<DialogueNode>(graph, "s1e1-start-005");
    EXPECT_TRUE(heroine.character->isPlayerCharacter());
    EXPECT_EQ(heroine.markers,
              (std::vector<Marker>{{"villa_early", " And the villa is mine tonight."}}));
    // Two connections lead into this node, so paths that split earlier meet here again.
    EXPECT_EQ(heroine.input.ConnectionCount(), 2);

    const auto& test = NodeAs<Branch>(graph, "s1e1-start-006");
    ASSERT_EQ(test.conditions.size(), 1u);
    EXPECT_EQ(test.conditions[0], Condition::GreaterThan(2.0f, "kai"));
    EXPECT_EQ(test.pass.FirstConnectedNode()->id, "s1e1-start-007");
    EXPECT_EQ(test.fail.FirstConnectedNode()->id, "s1e1-start-008");

    EXPECT_EQ(NodeAs<ConnectorNode>(graph, "s1e1-start-007").NextBuildNode, "Date");
    EXPECT_EQ(NodeAs<EndNode>(graph, "s1e1-start-008").scene_name, "MainMenu");
    EXPECT_EQ(graph.StartNode(), graph.nodes.front().get());
}

TEST(BuildLoader, TheExampleRecordsTheChoicesThroughItsConditions) {
    BuildLoadResult result =
        BuildLoader::LoadFile(StoryFixture("example/builds/Start.json"), ExampleCharacters());
    ASSERT_NE(result.graph, nullptr);
    // One store for both nodes, so that their effects add up as they would along a played path.
    Markers markers;
    for (const char* id : {"s1e1-start-004", "s1e1-start-003"}) {
        for (const Condition& condition : NodeAs<Branch>(*result.graph, id).conditions) {
            // An EXPECT_TRUE is enough for the recording itself too, as invoking a condition is
            // what writes to the markers.
            EXPECT_TRUE(condition.Invoke(markers));
        }
    }
    EXPECT_EQ(markers.RelationshipOrZero("kai"), 4.0f);
    EXPECT_TRUE(markers.EqualTo(true, "villa_early"));
    // The condition asks for more than 2 and "kai" has reached 4, so this branch would pass.
    EXPECT_TRUE(NodeAs<Branch>(*result.graph, "s1e1-start-006").conditions[0].Invoke(markers));
}

TEST(BuildLoader, TheExampleDateBuildLoadsEveryOtherKind) {
    BuildLoadResult result =
        BuildLoader::LoadFile(StoryFixture("example/builds/Date.json"), ExampleCharacters());
    ASSERT_NE(result.graph, nullptr) << Describe(result.problems);
    const DialogueGraph& graph = *result.graph;

    const auto& host = NodeAs<DialogueNode>(graph, "s1e1-date-001");
    // A line may have no character; the speaker's name then stands in the node's own Name field.
    EXPECT_EQ(host.character, nullptr);
    EXPECT_EQ(host.Name, "Host");
    EXPECT_EQ(host.system_message, "Your choice will be remembered.");

    const auto& compare = NodeAs<ComparsionNode>(graph, "s1e1-date-002");
    EXPECT_EQ(compare.data,
              (std::vector<ComparisonStore>{{"season1", 1.0f, "kai"}, {"season1", 2.0f, "leo"}}));
    // The ports of a comparison follow its entries by index: "data 1" belongs to the second entry,
    // "leo".
    EXPECT_EQ(compare.DataPort(1)->FirstConnectedNode()->id, "s1e1-date-004");

    const auto& item = NodeAs<ItemNode>(graph, "s1e1-date-003");
    EXPECT_EQ(item.itemName, "Shell necklace");
    EXPECT_EQ(item.itemSprite, "Item_Necklace");
    const auto& picture = NodeAs<IllustrationNode>(graph, "s1e1-date-004");
    EXPECT_EQ(picture._id, "s1_sunset");
    EXPECT_EQ(picture.illustrationSprite, "Illu_Sunset");
    EXPECT_EQ(NodeAs<PlayerOutfitsNode>(graph, "s1e1-date-005").outfit, "Party");

    const auto& end = NodeAs<EndNode>(graph, "s1e1-date-006");
    EXPECT_EQ(end.scene_name, "DressingUp");
    EXPECT_EQ(end.next_episode, "episode 2");
    EXPECT_EQ(end.next_build, "Start");
    EXPECT_EQ(end.background, "Villa_Night");
    EXPECT_EQ(end.clothes, (std::vector<Clothes>{{"Dress_Red", 20, "red_dress"},
                                                 {"Dress_Blue", 0, "blue_dress"}}));
}

// An empty nodeId means that the problem concerns the whole file or a node that has no id to name.
struct ProblemCase {
    const char* file;
    const char* nodeId;
    const char* message;  // a part of the expected message
};

TEST(BuildLoader, EachKindOfProblemIsReportedWithItsFileNodeAndCause) {
    // Node numbers in the messages count from 0, so "#2" is the third entry of the list. A file
    // that cannot be read is reported the same way as one with bad content, so callers have a
    // single path for both.
    const ProblemCase cases[] = {
        {"not_json.json", "", "not valid JSON"},
        {"no_nodes_list.json", "", "must hold an object with a \"nodes\" list"},
        {"unknown_kind.json", "n2", "unknown node kind \"Dialog\""},
        {"unknown_operation.json", "n1", "unknown condition operation \"AtLeast\""},
        {"wrong_argument_types.json", "n1",
         "conditions[0].args: GreaterThan takes (value: number, param: string)"},
        {"unknown_target.json", "n1", "port \"output\" connects to unknown node \"n9\""},
        {"unknown_port.json", "n1",
         "DialogueNode has no output port \"answers 2\" (its output ports: \"output\", "
         "\"answers 0\" and \"answers 1\")"},
        {"duplicate_ids.json", "n1", "duplicate node id: node #2 has the same id as node #0"},
        {"no_start.json", "", "no start node"},
        {"unknown_character.json", "n1", "character \"zed\" is not a known character"},
        {"wrong_field_type.json", "n1", "answers[1].cost must be a 32-bit integer"},
        {"missing_id.json", "", "node #1 has no id"},
        {"unknown_transition.json", "n1", "transitionType must be one of \"Stars\" or \"Fade\""},
        {"too_deep.json", "", "nest deeper than 64 levels"},
        {"no_such_file.json", "", "cannot read the file"},
    };
    const CharacterSet characters = ExampleCharacters();
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = StoryFixture(std::string("problems/") + c.file);
        const BuildLoadResult result = BuildLoader::LoadFile(path, characters);
        // Any one of these errors withholds the graph, including those that concern a single field
        // of a single node.
        EXPECT_EQ(result.graph, nullptr);
        ASSERT_TRUE(result.HasErrors());
        bool found = false;
        for (const ContentProblem& problem : result.problems) {
            // Severity, file, node and message must all match on the same problem; checking them
            // separately could pass on parts of different ones. The loop covers the whole list, so
            // further problems in a file do not matter.
            found = found || (problem.IsError() && problem.file == path.string() &&
                              problem.nodeId == c.nodeId &&
                              problem.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << Describe(result.problems);
    }
}

TEST(BuildLoader, ProblemsReadAsFileNodeAndMessage) {
    // The second argument is a label for messages, which is why the expected text shows "episode
    // 1/Start.json" and not the fixture's path. The empty braces pass no characters.
    const BuildLoadResult result = BuildLoader::Load(FixtureText("problems/unknown_target.json"),
                                                     "episode 1/Start.json", "Start", {});
    ASSERT_EQ(result.problems.size(), 1u) << Describe(result.problems);
    EXPECT_EQ(result.problems[0].ToString(),
              "episode 1/Start.json: error: node \"n1\": port \"output\" connects to unknown "
              "node \"n9\"");
}

TEST(BuildLoader, AConnectionToANodeThatFailedToLoadIsNotReportedTwice) {
    const BuildLoadResult result =
        BuildLoader::Load(FixtureText("problems/unknown_kind.json"), "f.json", "Start", {});
    // The node of unknown kind is the one problem. A connection leading to it must not add a
    // second message about an unknown node, which would point the writer at the wrong place.
    EXPECT_EQ(result.problems.size(), 1u) << Describe(result.problems);
}

TEST(BuildLoader, UnknownFieldsAreWarningsAndTheBuildStillLoads) {
    // Holds three unknown names at three depths: "title" in the file, "price" in an answer and
    // "txt" in the node.
    const char* text = R"({"nodes": [{"kind": "DialogueNode", "id": "n1", "txt": "typo",
        "answers": [{"text": "a", "price": 3}]}], "title": "x"})";
    const BuildLoadResult result = BuildLoader::Load(text, "f.json", "Start", {});
    ASSERT_NE(result.graph, nullptr) << Describe(result.problems);
    // The order is checked too: the file's own fields come first, then those nested in the node's
    // answers, then the node's.
    ASSERT_EQ(result.problems.size(), 3u) << Describe(result.problems);
    EXPECT_EQ(result.problems[0].ToString(), "f.json: warning: unknown field title is ignored");
    EXPECT_EQ(result.problems[1].ToString(),
              "f.json: warning: node \"n1\": unknown field answers[0].price is ignored");
    EXPECT_EQ(result.problems[2].ToString(),
              "f.json: warning: node \"n1\": unknown field txt is ignored");
}

struct ConditionCase {
    const char* json;
    std::optional<Condition> expected;  // none: the node must report a problem
};

TEST(BuildLoader, ConditionsMustMatchTheSignatureOfTheirOperation) {
    // The JSON type of the first argument selects the EqualTo: a number compares a relationship,
    // true or false compares a flag, and the string "true" is refused. Set wants text, so "-2"
    // passes and 5 does not. 1e300 is a valid JSON number but exceeds the range of a float, about
    // 3.4e38. Operation names are case-sensitive.
    const ConditionCase cases[] = {
        {R"({"call": "GreaterThan", "args": [3, "kai"]})", Condition::GreaterThan(3.0f, "kai")},
        {R"({"call": "LessThan", "args": [-1.5, "kai"]})", Condition::LessThan(-1.5f, "kai")},
        {R"({"call": "EqualTo", "args": [2, "kai"]})", Condition::EqualTo(2.0f, "kai")},
        {R"({"call": "EqualTo", "args": [false, "met"]})", Condition::EqualTo(false, "met")},
        {R"({"call": "Set", "args": ["-2", "kai"]})", Condition::Set("-2", "kai")},
        {R"({"call": "Set", "args": [5, "kai"]})", std::nullopt},
        {R"({"call": "Set", "args": ["5"]})", std::nullopt},
        {R"({"call": "Set", "args": ["5", "kai", "x"]})", std::nullopt},
        {R"({"call": "GreaterThan", "args": [true, "kai"]})", std::nullopt},
        {R"({"call": "GreaterThan", "args": [1e300, "kai"]})", std::nullopt},
        {R"({"call": "EqualTo", "args": ["true", "met"]})", std::nullopt},
        {R"({"call": "LessThan", "args": [3, 4]})", std::nullopt},
        {R"({"call": "LessThan", "args": {"value": 3}})", std::nullopt},
        {R"({"call": "greaterthan", "args": [3, "kai"]})", std::nullopt},
        {R"({"args": [3, "kai"]})", std::nullopt},
        {R"("GreaterThan")", std::nullopt},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.json);
        // Wraps the fragment in a build with a single Branch, so an error can come from nothing
        // but the condition.
        const std::string text =
            std::string(R"({"nodes": [{"kind": "Branch", "id": "b", "conditions": [)") + c.json +
            "]}]}";
        const BuildLoadResult result = BuildLoader::Load(text, "f.json", "Start", {});
        if (!c.expected) {
            EXPECT_TRUE(result.HasErrors());
            EXPECT_EQ(result.graph, nullptr);
            // There is no graph to look into after an expected refusal.
            continue;
        }
        ASSERT_NE(result.graph, nullptr) << Describe(result.problems);
        const auto& branch = NodeAs<Branch>(*result.graph, "b");
        // Guards the index below, and shows that the condition was loaded once.
        ASSERT_EQ(branch.conditions.size(), 1u);
        EXPECT_EQ(branch.conditions[0], *c.expected);
    }
}

TEST(BuildLoader, MissingOrNullFieldsTakeTheirDefaults) {
    // The null text must behave like an absent one, while the given season 2 must not be replaced
    // by a default.
    const char* text = R"({"nodes": [{"kind": "DialogueNode", "id": "n1", "text": null,
        "currentSeason": 2, "answers": [{}]}]})";
    const BuildLoadResult result = BuildLoader::Load(text, "f.json", "Start", {});
    ASSERT_NE(result.graph, nullptr) << Describe(result.problems);
    const auto& line = NodeAs<DialogueNode>(*result.graph, "n1");
    EXPECT_EQ(line.character, nullptr);
    EXPECT_EQ(line.text, "");
    EXPECT_EQ(line.currentSeason, 2);
    // An empty object still counts as an answer, with no text and cost 0, and it gets its own port
    // like any other.
    EXPECT_EQ(line.answers, (std::vector<Answer>{{"", 0}}));
    EXPECT_NE(line.AnswerPort(0), nullptr);
}

}  // namespace
}  // namespace Dialogue
