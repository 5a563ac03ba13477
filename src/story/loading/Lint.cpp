// The checks over a set of builds: each build's load problems, then warnings per build, then
// ids shared between builds.
#include "story/loading/Lint.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "story/graph/Branch.h"
#include "story/graph/ComparsionNode.h"
#include "story/graph/ConnectorNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/NoteNode.h"
#include "story/graph/PlayerOutfitsNode.h"
#include "story/graph/TransitionNode.h"
#include "story/loading/BuildLoader.h"
#include "story/loading/FieldReader.h"

namespace Dialogue {

namespace {

// Turns a list of build sources into one list of content problems. `lint` loads each source into a
// graph, runs the per-build warnings on it and keeps the graph in a vector. Checks that compare
// builds, for shared ids and for loops that never wait, run over that vector once the last build
// is loaded. Findings are gathered in a ProblemLog per build file and then moved to the common
// list. These checks hold bare pointers to nodes and sources, so the graphs and the caller's
// `builds` must outlive them.
struct LoadedBuild {
    const BuildSource* source;
    // Not null inside the vector `lint` collects. When that vector grows only this pointer moves,
    // so the node addresses other checks hold stay valid.
    std::unique_ptr<DialogueGraph> graph;
};

// Nodes play can reach from the start node. Play follows only the first connection of a port.
std::unordered_set<const BaseNode*> Reachable(const DialogueGraph& graph) {
    std::unordered_set<const BaseNode*> seen;
    std::vector<const BaseNode*> toVisit;
    if (const BaseNode* start = graph.StartNode()) {
        toVisit.push_back(start);
        seen.insert(start);
    }
    while (!toVisit.empty()) {
        const BaseNode* node = toVisit.back();
        toVisit.pop_back();
        for (const Port* port : node->Outputs()) {
            const BaseNode* next = port->FirstConnectedNode();
            // A node is marked when it is pushed, not when it is popped, so two ports leading to
            // it queue it once and a cycle A -> B -> A ends when A turns up again.
            if (next != nullptr && seen.insert(next).second) {
                toVisit.push_back(next);
            }
        }
    }
    return seen;
}

void WarnUnreachable(const DialogueGraph& graph, ProblemLog& log) {
    // Without a start node everything is unreachable; the loader has said so once already.
    if (graph.StartNode() == nullptr) {
        return;
    }
    const auto reachable = Reachable(graph);
    for (const auto& node : graph.nodes) {
        // Compared by address, not by id, so two nodes that share an id are judged separately.
        if (!reachable.contains(node.get()) && node->As<NoteNode>() == nullptr) {
            log.Warning(node->id, "unreachable: no way leads here from the start node");
        }
    }
}

void WarnPorts(const BaseNode& node, ProblemLog& log) {
    for (const Port* port : node.Outputs()) {
        if (port->ConnectionCount() > 1) {
            log.Warning(node.id, "port " + FieldReader::Quoted(port->Name()) + " has " +
                                     std::to_string(port->ConnectionCount()) +
                                     " connections; only the first is followed");
        }
        // Looks at every connection, not just the one play follows, so a note linked second is
        // reported too.
        for (const Port* far : port->Connections()) {
            if (far->Node().As<NoteNode>() != nullptr) {
                log.Warning(node.id, "port " + FieldReader::Quoted(port->Name()) +
                                         " leads into NoteNode " +
                                         FieldReader::Quoted(far->Node().id) +
                                         ", which does nothing when played");
            }
        }
    }
}

// Gathers the open ports into one warning per line: with answers 0 and 2 of three unconnected,
// both port names stand in the same message, separated by a comma.
void WarnUnansweredLine(const DialogueNode& line, ProblemLog& log) {
    std::string unconnected;
    for (std::size_t i = 0; i < line.answers.size(); ++i) {
        const Port* port = line.AnswerPort(i);
        if (port != nullptr && !port->IsConnected()) {
            if (!unconnected.empty()) {
                unconnected += ", ";
            }
            unconnected += FieldReader::Quoted(port->Name());
        }
    }
    if (!unconnected.empty()) {
        log.Warning(line.id, "answer ports lead nowhere: " + unconnected);
    }
}

void WarnConnector(const ConnectorNode& connector, const BuildSource& source,
                   const std::set<std::pair<std::string, std::string>>& builds, ProblemLog& log) {
    // Handled first and alone, so that an empty name is not also reported as an unknown build.
    if (connector.NextBuildNode.empty()) {
        log.Warning(connector.id, "NextBuildNode is empty, so the connector does nothing");
        return;
    }
    // The key pairs the connector's own episode with the name, so a build of that name in another
    // episode does not count.
    if (!builds.contains({source.episode, connector.NextBuildNode})) {
        log.Warning(connector.id, "NextBuildNode " + FieldReader::Quoted(connector.NextBuildNode) +
                                      " is not a build of " + FieldReader::Quoted(source.episode));
    }
}

// `builds` must already hold the names of the whole set, since a connector may name a build that
// comes later in the list and is not loaded yet.
void WarnBuild(const LoadedBuild& loaded,
               const std::set<std::pair<std::string, std::string>>& builds, ProblemLog& log) {
    WarnUnreachable(*loaded.graph, log);
    for (const auto& node : loaded.graph->nodes) {
        WarnPorts(*node, log);
        if (const auto* line = node->As<DialogueNode>()) {
            WarnUnansweredLine(*line, log);
        }
        if (const auto* connector = node->As<ConnectorNode>()) {
            WarnConnector(*connector, *loaded.source, builds, log);
        }
    }
}

// Ids used by more than one build; a build's own duplicates are reported by its loader.
void CheckUniqueIds(const std::vector<LoadedBuild>& loaded, std::vector<ContentProblem>& out) {
    std::unordered_map<std::string, const BuildSource*> firstUse;
    for (const LoadedBuild& build : loaded) {
        std::unordered_set<std::string> own;
        ProblemLog log(build.source->file);
        for (const auto& node : build.graph->nodes) {
            // Skips a repeat inside the same build; without this the lookup below would find this
            // very build and report the id as shared with itself.
            if (!own.insert(node->id).second) {
                continue;
            }
            const auto [it, inserted] = firstUse.try_emplace(node->id, build.source);
            if (!inserted) {
                log.Error(node->id, "duplicate node id: also used in " + it->second->file +
                                        " (node ids must be unique across every build, since "
                                        "purchases are kept by node id)");
            }
        }
        for (ContentProblem& problem : log.TakeProblems()) {
            out.push_back(std::move(problem));
        }
    }
}

// --- loops that never wait for the player

// Whether play moves on from `node` at once: a branch, a comparison, a connector, an outfit node
// and a transition without a slide (a new background alone does not hold the story).
bool PassesThrough(const BaseNode& node) {
    if (const auto* transition = node.As<TransitionNode>()) {
        return !transition->t_to_left && !transition->t_to_right;
    }
    // Any kind not named here counts as one that holds the story. A new kind that moves on by
    // itself must be added, or loops through it go unnoticed.
    return node.As<Branch>() != nullptr || node.As<ComparsionNode>() != nullptr ||
           node.As<ConnectorNode>() != nullptr || node.As<PlayerOutfitsNode>() != nullptr;
}

// The ways play can take out of a node, connectors leading to the start of the build they name.
class PlayWays {
public:
    // Fills both tables once for all later walks. A start may be stored as null when a build has
    // no start node; `From` checks for that.
    explicit PlayWays(const std::vector<LoadedBuild>& builds) {
        for (const LoadedBuild& build : builds) {
            _starts.try_emplace({build.source->episode, build.source->build},
                                build.graph->StartNode());
            for (const auto& node : build.graph->nodes) {
                _episodeOf.emplace(node.get(), build.source->episode);
            }
        }
    }

    std::vector<const BaseNode*> From(const BaseNode& node) const {
        if (const auto* connector = node.As<ConnectorNode>()) {
            // `at` throws for a node that is not in one of the graphs given to the constructor. A
            // name with no build, or a build with no start, simply gives no way on.
            const auto start = _starts.find({_episodeOf.at(&node), connector->NextBuildNode});
            return start != _starts.end() && start->second != nullptr
                       ? std::vector<const BaseNode*>{start->second}
                       : std::vector<const BaseNode*>{};
        }
        std::vector<const BaseNode*> next;
        for (const Port* port : PortsFollowed(node)) {
            if (const BaseNode* far = port != nullptr ? port->FirstConnectedNode() : nullptr) {
                next.push_back(far);
            }
        }
        return next;
    }

    // The nodes that pass the story on which play reaches from `node` through such nodes only.
    std::unordered_set<const BaseNode*> PassingOnFrom(const BaseNode& node) const {
        std::unordered_set<const BaseNode*> seen;
        std::vector<const BaseNode*> toVisit = {&node};
        while (!toVisit.empty()) {
            const BaseNode* at = toVisit.back();
            toVisit.pop_back();
            for (const BaseNode* next : From(*at)) {
                if (PassesThrough(*next) && seen.insert(next).second) {
                    toVisit.push_back(next);
                }
            }
        }
        return seen;
    }

private:
    static std::vector<const Port*> PortsFollowed(const BaseNode& node) {
        if (const auto* branch = node.As<Branch>()) {
            // Both outcomes are followed, because conditions are not evaluated here.
            return {&branch->pass, &branch->fail};
        }
        if (const auto* comparison = node.As<ComparsionNode>()) {
            std::vector<const Port*> ports;
            for (std::size_t i = 0; i < comparison->data.size(); ++i) {
                ports.push_back(comparison->DataPort(i));
            }
            return ports;
        }
        // The walks ask this only about nodes that pass the story on, so what remains here is
        // outfit nodes and transitions, which leave through `output`.
        return {&node.output};
    }

    std::map<std::pair<std::string, std::string>, const BaseNode*> _starts;
    // Lets `From` find a connector's episode from the node alone.
    std::unordered_map<const BaseNode*, std::string> _episodeOf;
};

std::string QuotedIds(const std::vector<const BaseNode*>& nodes) {
    std::string ids;
    for (const BaseNode* node : nodes) {
        ids += (ids.empty() ? "" : ", ") + FieldReader::Quoted(node->id);
    }
    return ids;
}

// The nodes on a loop with `node` (each reaches the other), in build and authored order.
std::vector<const BaseNode*> LoopThrough(const BaseNode& node, const std::vector<LoadedBuild>& all,
                                         const PlayWays& ways) {
    const auto reached = ways.PassingOnFrom(node);
    std::vector<const BaseNode*> loop;
    for (const LoadedBuild& build : all) {
        for (const auto& other : build.graph->nodes) {
            // Being reached is not enough. If A and B lead to each other and B also leads to C,
            // which goes nowhere, then A reaches C but C does not reach A, and C is left out.
            if (reached.contains(other.get()) && ways.PassingOnFrom(*other).contains(&node)) {
                loop.push_back(other.get());
            }
        }
    }
    return loop;
}

// One error per loop of nodes that pass the story on, on its first node in build order: played,
// it would go round for ever (and the game stops it).
void CheckPassThroughLoops(const std::vector<LoadedBuild>& loaded,
                           std::vector<ContentProblem>& out) {
    const PlayWays ways(loaded);
    std::unordered_set<const BaseNode*> reported;
    for (const LoadedBuild& build : loaded) {
        ProblemLog log(build.source->file);
        for (const auto& node : build.graph->nodes) {
            // The cheap tests come first, so the walk through the graph runs only for nodes that
            // could start a loop not yet reported.
            if (!PassesThrough(*node) || reported.contains(node.get()) ||
                !ways.PassingOnFrom(*node).contains(node.get())) {
                continue;
            }
            const std::vector<const BaseNode*> loop = LoopThrough(*node, loaded, ways);
            // Marks the whole loop, so its other nodes do not raise the same error again when
            // their turn comes.
            reported.insert(loop.begin(), loop.end());
            log.Error(node->id, "the story goes round " + QuotedIds(loop) +
                                    " without a node that waits for the player (a line, an "
                                    "item, an illustration or a slide)");
        }
        for (ContentProblem& problem : log.TakeProblems()) {
            out.push_back(std::move(problem));
        }
    }
}

}  // namespace

std::vector<ContentProblem> lint(const std::vector<BuildSource>& builds,
                                 const CharacterSet& characters) {
    std::vector<ContentProblem> problems;
    std::vector<LoadedBuild> loaded;
    std::set<std::pair<std::string, std::string>> names;
    // A pass of its own, because the warnings below need every name. Builds that later fail to
    // load are in the set too, so connectors to them are not called unknown.
    for (const BuildSource& source : builds) {
        names.insert({source.episode, source.build});
    }
    for (const BuildSource& source : builds) {
        BuildLoadResult result =
            BuildLoader::ReadPartial(source.text, source.file, source.build, characters);
        ProblemLog log(source.file);
        LoadedBuild build{&source, std::move(result.graph)};
        // Without a graph, a build adds its load problems and takes no part in the later checks.
        if (build.graph != nullptr) {
            WarnBuild(build, names, log);
            loaded.push_back(std::move(build));
        }
        // The loader's problems go in ahead of this build's warnings.
        problems.insert(problems.end(), std::make_move_iterator(result.problems.begin()),
                        std::make_move_iterator(result.problems.end()));
        for (ContentProblem& problem : log.TakeProblems()) {
            problems.push_back(std::move(problem));
        }
    }
    CheckUniqueIds(loaded, problems);
    CheckPassThroughLoops(loaded, problems);
    return problems;
}

}  // namespace Dialogue
