// Start-node choice, resuming, port naming and way-finding of story graphs.
#include "story/graph/DialogueGraph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/LogSink.h"
#include "story/graph/Branch.h"
#include "story/graph/ComparsionNode.h"
#include "story/graph/ConnectorNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/NoteNode.h"

namespace Dialogue {
namespace {

// Builds small story graphs in memory and checks how they are entered, walked and wired. The
// helpers create a node, give it an id and hand it to the graph, which owns it from then on; tests
// keep the returned reference and join nodes by output port name with Connect(). Init() then picks
// the current node, MoveThrough() follows a port and TransitionTo() jumps straight to a node,
// while State() and Predecessor() show the outcome. The order in which nodes and connections are
// added matters, because the first match wins in several of these rules.
template <typename T>
T& AddNode(DialogueGraph& graph, const std::string& id) {
    auto node = std::make_unique<T>();
    node->id = id;
    // The pointer is empty after the move, so the reference that Add() returns is the way to reach
    // the node from here on.
    return graph.Add(std::move(node));
}

// A line with n answers gets the ports "answers 0" to "answers n-1" beside "output"; with 0 it has
// "output" alone.
DialogueNode& AddLine(DialogueGraph& graph, const std::string& id, std::size_t answerCount) {
    auto node = std::make_unique<DialogueNode>();
    node->id = id;
    // Sized before Add(), so that the answer ports exist when a test connects them. A test that
    // changes the answers later calls SyncPorts() itself.
    node->answers.resize(answerCount);
    return graph.Add(std::move(node));
}

// In authored order: "a" (entered from "c"), "b" and "c" (nothing leads to them), "d" (entered
// from "b").
class StartChoice : public ::testing::Test {
protected:
    void SetUp() override {
        auto& a = AddNode<NoteNode>(graph, "a");
        auto& b = AddLine(graph, "b", 0);
        auto& c = AddLine(graph, "c", 0);
        auto& d = AddLine(graph, "d", 0);
        // Leads back from a later node to the first one, so simply taking the first node in order
        // would give "a" instead of "b".
        graph.Connect(c, "output", a);
        graph.Connect(b, "output", d);
    }
    DialogueGraph graph{"Start"};
};

struct InitCase {
    const char* resumeId;
    const char* expected;
};

TEST_F(StartChoice, InitResumesAtAnExistingIdAndOtherwiseAtTheFirstUnenteredNode) {
    const InitCase cases[] = {
        {"", "b"},     // "a" has a connected input; "b" and "c" have none: the first of them
        {"d", "d"},    // resuming works even when the node has connected inputs
        {"a", "a"},    //
        {"zzz", "b"},  // an id the build no longer has falls back to the start
        {"D", "b"},    // ids compare case-sensitively
        {"d ", "b"},   // and exactly
    };
    // The cases share one graph, so Init() must also leave the node where the previous case ended:
    // after "a", the unknown "zzz" has to move to "b".
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.resumeId);
        ASSERT_TRUE(graph.Init(c.resumeId));
        ASSERT_NE(graph.State(), nullptr);
        EXPECT_EQ(graph.State()->id, c.expected);
        EXPECT_EQ(graph.State()->Graph(), &graph);
    }
}

TEST(DialogueGraph, InitWithoutAStartNodeLeavesNoCurrentNodeAndSaysWhy) {
    std::vector<std::string> log;
    // The writer holds a reference to the local log, so it has to be taken out again before the
    // test ends.
    Platform::LogSink::SetWriter([&log](std::string_view line) { log.emplace_back(line); });
    DialogueGraph graph("Loop");
    auto& a = AddLine(graph, "a", 0);
    auto& b = AddLine(graph, "b", 0);
    // The two nodes lead into each other, so both inputs are connected and neither qualifies as a
    // start.
    graph.Connect(a, "output", b);
    graph.Connect(b, "output", a);
    ASSERT_TRUE(graph.Init("b"));  // a named node is still found
    // The call before it made "b" current; a failed Init() drops that node rather than keeping it,
    // as the null State() shows.
    EXPECT_FALSE(graph.Init(""));
    EXPECT_EQ(graph.State(), nullptr);
    EXPECT_FALSE(DialogueGraph("Empty").Init(""));
    Platform::LogSink::SetWriter({});
    // One line for "Loop" and one for "Empty". The successful Init("b") logs nothing.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0],
              "<color=#FF0000>[DialogueGraph] :: Init :: Build \"Loop\" has no start node (a node "
              "whose inputs are all unconnected)</color>");
}

struct PortCase {
    const char* port;
    bool exists;
};

TEST(DialogueGraph, PerEntryPortsAreNamedByPrefixAndIndex) {
    DialogueGraph graph;
    // Three answers give the indices 0 to 2, so "answers 3" is the first name past the end. The
    // index must be written plainly: "answers 01" does not find port 1.
    auto& line = AddLine(graph, "line", 3);
    auto comparison = std::make_unique<ComparsionNode>();
    comparison->data.resize(2);
    auto& compare = graph.Add(std::move(comparison));
    auto& branch = AddNode<Branch>(graph, "branch");

    const PortCase linePorts[] = {{"output", true},    {"answers 0", true},  {"answers 1", true},
                                  {"answers 2", true}, {"answers 3", false}, {"answers 01", false},
                                  {"answers", false},  {"data 0", false}};
    for (const PortCase& c : linePorts) {
        EXPECT_EQ(line.GetOutputPort(c.port) != nullptr, c.exists) << c.port;
    }
    const PortCase comparePorts[] = {
        {"output", true}, {"data 0", true}, {"data 1", true}, {"data 2", false}, {"pass", false}};
    for (const PortCase& c : comparePorts) {
        EXPECT_EQ(compare.GetOutputPort(c.port) != nullptr, c.exists) << c.port;
    }
    const PortCase branchPorts[] = {
        {"output", true}, {"pass", true}, {"fail", true}, {"answers 0", false}};
    for (const PortCase& c : branchPorts) {
        EXPECT_EQ(branch.GetOutputPort(c.port) != nullptr, c.exists) << c.port;
    }
    // The index lookup and the name lookup must return the same port object, not two equal ones.
    EXPECT_EQ(line.AnswerPort(2), line.GetOutputPort("answers 2"));
    EXPECT_EQ(compare.DataPort(1), compare.GetOutputPort("data 1"));
    EXPECT_EQ(line.GetInputPort("input"), &line.input);
    // Inputs and outputs are looked up separately, so an output's name finds nothing among the
    // inputs.
    EXPECT_EQ(line.GetInputPort("output"), nullptr);
}

TEST(DialogueGraph, DroppingAnAnswerDisconnectsItsPortOnBothEnds) {
    DialogueGraph graph;
    auto& line = AddLine(graph, "line", 2);
    auto& first = AddLine(graph, "first", 0);
    auto& second = AddLine(graph, "second", 0);
    ASSERT_TRUE(graph.Connect(line, "answers 0", first));
    ASSERT_TRUE(graph.Connect(line, "answers 1", second));

    line.answers.pop_back();
    // Dropping the answer changes just the list; this call brings the ports into line with it and
    // undoes the connection at the far end, in second.input.
    line.SyncPorts();

    EXPECT_EQ(line.GetOutputPort("answers 1"), nullptr);
    EXPECT_FALSE(second.input.IsConnected());
    EXPECT_TRUE(first.input.IsConnected());  // kept ports keep their connections
    EXPECT_FALSE(graph.Connect(line, "answers 1", second));
}

TEST(DialogueGraph, SuccessorFollowsTheFirstConnectionAndStaysPutWithoutOne) {
    DialogueGraph graph;
    auto& line = AddLine(graph, "line", 2);
    auto& first = AddLine(graph, "first", 0);
    auto& second = AddLine(graph, "second", 0);
    // Both connections leave the same port. The one made first decides, so MoveThrough() goes to
    // "first".
    graph.Connect(line, "answers 1", first);
    graph.Connect(line, "answers 1", second);
    ASSERT_TRUE(graph.Init(""));
    ASSERT_EQ(graph.State(), &line);

    // The first two ports exist but lead nowhere and the last two do not exist on this node. Both
    // situations return false and leave the current node as it was.
    for (const char* port : {"answers 0", "output", "answers 7", "pass"}) {
        EXPECT_FALSE(graph.MoveThrough(port)) << port;
        EXPECT_EQ(graph.State(), &line) << port;
    }
    EXPECT_TRUE(graph.MoveThrough("answers 1"));
    EXPECT_EQ(graph.State(), &first);
    EXPECT_EQ(first.Graph(), &graph);
    EXPECT_EQ(graph.Predecessor(), &line);
}

TEST(DialogueGraph, PredecessorIsTheFirstNodeLeadingIn) {
    DialogueGraph graph;
    auto& start = AddLine(graph, "start", 0);
    auto& other = AddNode<Branch>(graph, "other");
    auto& join = AddLine(graph, "join", 0);
    graph.Connect(start, "output", join);
    graph.Connect(other, "fail", join);
    // Jumps to "join" without visiting "start", so the predecessor found next comes from the
    // input's connections and not from a history of moves.
    graph.TransitionTo(join);
    EXPECT_EQ(graph.Predecessor(), &start);
    graph.TransitionTo(start);
    // "join" was current a moment ago, yet nothing connects into "start", so there is no
    // predecessor.
    EXPECT_EQ(graph.Predecessor(), nullptr);
}

TEST(DialogueGraph, NodesReportTheirKindAndValue) {
    DialogueGraph graph;
    auto& line = AddLine(graph, "line", 0);
    line.text = "Hello [NAME]";
    auto& connector = AddNode<ConnectorNode>(graph, "next");
    connector.NextBuildNode = "Date";
    auto& note = AddNode<NoteNode>(graph, "note");

    EXPECT_EQ(line.TypeName(), "DialogueNode");
    EXPECT_EQ(connector.TypeName(), "ConnectorNode");
    // The text comes back as authored, with [NAME] still in it.
    EXPECT_EQ(line.GetValue(line.output), "Hello [NAME]");
    EXPECT_EQ(connector.GetValue(connector.output), "Date");
    EXPECT_EQ(note.GetValue(note.output), std::nullopt);
    EXPECT_EQ(line.As<DialogueNode>(), &line);
    // A cast to another kind gives null instead of failing, so callers can use it to test the
    // kind.
    EXPECT_EQ(line.As<ConnectorNode>(), nullptr);
}

TEST(DialogueNode, InitTurnsAnUnsetSeasonIntoSeasonOne) {
    // Zero stands for a season not set and becomes 1; seasons already set, such as 3, pass through
    // Init() unchanged.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto& [authored, expected] : cases) {
        DialogueNode line;
        line.currentSeason = authored;
        line.Init();
        EXPECT_EQ(line.currentSeason, expected) << authored;
    }
}

}  // namespace
}  // namespace Dialogue
