/*
 * Turns the JSON text of one dialogue build into a graph of connected nodes, collecting problems
 * instead of stopping at the first. LoadFile reads the file and passes it to Load, which calls
 * ReadPartial and drops the graph if an error was logged. The work is done by BuildReading: it
 * parses the text, makes the nodes, joins their ports by node id and finally looks for a start
 * node. The joining needs all ids to be indexed, and the start check needs the joined ports, so
 * the order of these steps matters.
 */
#include "story/BuildLoader.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "story/ContentText.h"
#include "story/NodeReader.h"

namespace Dialogue {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Joins the names for a message: a and b become "a", "b" with the quotes included.
std::string QuotedList(std::span<const std::string_view> names) {
    std::string text;
    for (const std::string_view name : names) {
        text += (text.empty() ? "" : ", ") + Quoted(name);
    }
    return text;
}

// Lists the ports a node does have, for the message about one it lacks.
std::string PortNames(const BaseNode& node) {
    std::vector<std::string_view> names;
    for (const Port* port : node.Outputs()) {
        names.push_back(port->Name());
    }
    return QuotedList(names);
}

// One pass over a build file. Nodes are made first, so that connections can name nodes that
// come later in the file; connections are joined in a second pass.
class BuildReading {
public:
    // The graph is made up front, so Run has one to return, possibly empty, even when the text
    // does not parse.
    BuildReading(const std::string& file, const std::string& buildName,
                 const CharacterSet& characters)
        : _log(file), _characters(characters), _graph(std::make_unique<DialogueGraph>(buildName)) {}

    // Good for one call, since it moves the graph and the problems out.
    BuildLoadResult Run(std::string_view text) {
        // The parsed document lives until the end of this block. The pending connections point
        // into it, so they must be joined before ReadDocument returns.
        if (std::optional<Json> document =
                ContentText::Parse(text, _log, BuildLoader::kMaxNesting)) {
            ReadDocument(*document);
        }
        return {std::move(_graph), _log.TakeProblems()};
    }

private:
    // A node already in the graph and its unread "connections" value. Neither pointer owns
    // anything.
    struct PendingConnections {
        BaseNode* node;
        const Json* connections;
    };

    void ReadDocument(const Json& document) {
        if (!document.is_object()) {
            _log.Error("", "the file must hold an object with a \"nodes\" list");
            return;
        }
        // Problems of the file as a whole carry an empty node id.
        FieldReader top(document, _log, "");
        const Json* nodes = top.Raw("nodes");
        top.ReportUnknownFields();
        if (nodes == nullptr || !nodes->is_array()) {
            _log.Error("", "the file must hold an object with a \"nodes\" list");
            return;
        }
        for (std::size_t i = 0; i < nodes->size(); ++i) {
            ReadNode((*nodes)[i], i);
        }
        // By now _byId holds the usable nodes, so a target further down the file is found as well
        // as an earlier one.
        for (const PendingConnections& pending : _pending) {
            Connect(*pending.node, *pending.connections);
        }
        CheckStartNode();
    }

    // Makes one node and adds it to the graph. A faulty element is logged and skipped, so the
    // remaining nodes are still read and checked.
    void ReadNode(const Json& element, std::size_t index) {
        // Until the id is known, messages name the node by its position in the list, counted from
        // 0.
        const std::string where = "node #" + std::to_string(index);
        if (!element.is_object()) {
            _log.Error("", where + " must be an object");
            return;
        }
        // The id is read without a FieldReader because the reader needs it to label its own
        // problems.
        const Json* idField = element.contains("id") ? &element["id"] : nullptr;
        if (idField == nullptr || !idField->is_string() ||
            idField->get_ref<const std::string&>().empty()) {
            _log.Error("", where + " has no id (a non-empty string)");
            return;
        }
        const std::string& id = idField->get_ref<const std::string&>();
        FieldReader fields(element, _log, id);
        // Called only to mark "id" as known; otherwise ReportUnknownFields would warn about it.
        fields.Raw("id");
        const Json* kindField = fields.Raw("kind");
        if (kindField == nullptr || !kindField->is_string()) {
            _log.Error(id, "kind must name a node kind (" + QuotedList(NodeReader::Kinds()) + ")");
            // Remembered so that connections to this node are not reported as well: one fault
            // gives one error.
            _unusable.insert(id);
            return;
        }
        const std::string& kind = kindField->get_ref<const std::string&>();
        std::unique_ptr<BaseNode> node = NodeReader::Read(kind, fields, _characters);
        // Null stands for an unknown kind here.
        if (node == nullptr) {
            _log.Error(id, "unknown node kind " + Quoted(kind) + " (expected one of " +
                               QuotedList(NodeReader::Kinds()) + ")");
            _unusable.insert(id);
            return;
        }
        const Json* connections = fields.Raw("connections");
        // Must follow the last read, "connections" included, since fields not asked for by now are
        // reported as unknown.
        fields.ReportUnknownFields();
        node->id = id;
        node->Init();
        // The index and the pending list keep this address, so the graph must not move its nodes
        // while more are added.
        BaseNode& added = _graph->Add(std::move(node));
        Index(added, index);
        if (connections != nullptr) {
            _pending.push_back({&added, connections});
        }
    }

    // Enters the node under its id. If nodes #2 and #5 share one, the entry stays with #2, #5 is
    // reported, and connections to that id go to #2. Both stay in the graph.
    void Index(BaseNode& node, std::size_t index) {
        const auto [it, inserted] = _byId.try_emplace(node.id, IndexedNode{&node, index});
        if (!inserted) {
            _log.Error(node.id, "duplicate node id: node #" + std::to_string(index) +
                                    " has the same id as node #" +
                                    std::to_string(it->second.index));
        }
    }

    // Joins the node's output ports as its "connections" object says. An unknown port is reported
    // and passed over, so the other ports are still joined.
    void Connect(BaseNode& node, const Json& connections) {
        if (!connections.is_object()) {
            _log.Error(node.id, "connections must map output port names to lists of node ids");
            return;
        }
        for (const auto& [portName, targets] : connections.items()) {
            Port* port = node.GetOutputPort(portName);
            if (port == nullptr) {
                _log.Error(node.id, std::string(node.TypeName()) + " has no output port " +
                                        Quoted(portName) +
                                        " (its output ports: " + PortNames(node) + ")");
                continue;
            }
            ConnectPort(node, *port, targets);
        }
    }

    // Connects one output port to the input of each target, in list order. A bad entry costs only
    // itself: from ["a", 7, "b"] the port still gets a and b, with one error for the 7.
    void ConnectPort(BaseNode& node, Port& port, const Json& targets) {
        if (!targets.is_array()) {
            _log.Error(node.id, "connections of port " + Quoted(port.Name()) +
                                    " must be a list of node ids");
            return;
        }
        for (const Json& target : targets) {
            if (!target.is_string()) {
                _log.Error(node.id, "connections of port " + Quoted(port.Name()) +
                                        " must be a list of node ids");
                continue;
            }
            const std::string& targetId = target.get_ref<const std::string&>();
            const auto it = _byId.find(targetId);
            if (it != _byId.end()) {
                // A target's id leads to the node's single input; the file cannot name an input
                // port.
                port.Connect(it->second.node->input);
                continue;
            }
            // A node that failed to load has already been reported.
            if (!_unusable.contains(targetId)) {
                _log.Error(node.id, "port " + Quoted(port.Name()) + " connects to unknown node " +
                                        Quoted(targetId));
            }
        }
    }

    // Runs last, because whether a node can be the start depends on the inputs joined before. An
    // empty graph gets its own message, as the second one would mislead there.
    void CheckStartNode() {
        if (_graph->nodes.empty()) {
            _log.Error("", "the build has no nodes, so no start node");
            return;
        }
        if (_graph->StartNode() == nullptr) {
            _log.Error("", "the build has no start node: every node has a connected input");
        }
    }

    struct IndexedNode {
        BaseNode* node;
        std::size_t index;
    };

    ProblemLog _log;
    const CharacterSet& _characters;
    std::unique_ptr<DialogueGraph> _graph;
    std::unordered_map<std::string, IndexedNode> _byId;
    std::unordered_set<std::string> _unusable;
    std::vector<PendingConnections> _pending;
};

}  // namespace

// Warnings, such as those for unknown fields, do not count, so a build that has only warnings
// keeps its graph.
bool BuildLoadResult::HasErrors() const {
    for (const ContentProblem& problem : problems) {
        if (problem.IsError()) {
            return true;
        }
    }
    return false;
}

// Returns whatever could be built, even beside errors. Callers must check HasErrors before
// treating the graph as complete.
BuildLoadResult BuildLoader::ReadPartial(std::string_view text, const std::string& file,
                                         const std::string& buildName,
                                         const CharacterSet& characters) {
    return BuildReading(file, buildName, characters).Run(text);
}

// All or nothing: one error is enough to drop the graph, while the problems are still returned.
BuildLoadResult BuildLoader::Load(std::string_view text, const std::string& file,
                                  const std::string& buildName, const CharacterSet& characters) {
    BuildLoadResult result = ReadPartial(text, file, buildName, characters);
    if (result.HasErrors()) {
        result.graph.reset();
    }
    return result;
}

// The build is named after the file without its extension: intro.json gives "intro". An unreadable
// file gives a null graph and a single error.
BuildLoadResult BuildLoader::LoadFile(const std::filesystem::path& path,
                                      const CharacterSet& characters) {
    const std::optional<std::string> text = ContentText::ReadFile(path);
    if (!text) {
        return {nullptr,
                {{ContentProblem::Severity::Error, path.string(), "", "cannot read the file"}}};
    }
    return Load(*text, path.string(), path.stem().string(), characters);
}

}  // namespace Dialogue
