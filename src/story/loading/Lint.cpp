// The checks over a set of builds: each build's load problems, then warnings per build, then
// ids shared between builds.
#include "story/loading/Lint.h"

#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "story/graph/ConnectorNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/NoteNode.h"
#include "story/loading/BuildLoader.h"
#include "story/loading/FieldReader.h"

namespace Dialogue {

namespace {

struct LoadedBuild {
    const BuildSource* source;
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
    if (connector.NextBuildNode.empty()) {
        log.Warning(connector.id, "NextBuildNode is empty, so the connector does nothing");
        return;
    }
    if (!builds.contains({source.episode, connector.NextBuildNode})) {
        log.Warning(connector.id, "NextBuildNode " + FieldReader::Quoted(connector.NextBuildNode) +
                                      " is not a build of " + FieldReader::Quoted(source.episode));
    }
}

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

}  // namespace

std::vector<ContentProblem> lint(const std::vector<BuildSource>& builds,
                                 const CharacterSet& characters) {
    std::vector<ContentProblem> problems;
    std::vector<LoadedBuild> loaded;
    std::set<std::pair<std::string, std::string>> names;
    for (const BuildSource& source : builds) {
        names.insert({source.episode, source.build});
    }
    for (const BuildSource& source : builds) {
        BuildLoadResult result =
            BuildLoader::ReadPartial(source.text, source.file, source.build, characters);
        ProblemLog log(source.file);
        LoadedBuild build{&source, std::move(result.graph)};
        if (build.graph != nullptr) {
            WarnBuild(build, names, log);
            loaded.push_back(std::move(build));
        }
        problems.insert(problems.end(), std::make_move_iterator(result.problems.begin()),
                        std::make_move_iterator(result.problems.end()));
        for (ContentProblem& problem : log.TakeProblems()) {
            problems.push_back(std::move(problem));
        }
    }
    CheckUniqueIds(loaded, problems);
    return problems;
}

}  // namespace Dialogue
