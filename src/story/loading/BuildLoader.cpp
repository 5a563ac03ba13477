// Reading a build file into a graph: nodes first, then their connections, then the start-node
// check, with every problem logged against the file and node.
#include "story/loading/BuildLoader.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "story/loading/ContentText.h"
#include "story/loading/NodeReader.h"

namespace Dialogue {

namespace {

// Turns the JSON text of one build into a DialogueGraph and a list of problems. LoadFile reads the
// text and passes it to Load, which calls ReadPartial, which hands it to a BuildReading made for
// that single run. ReadNode fills the graph and the id index and queues each node's connections;
// Connect later resolves those against the index. A problem in one node or port is logged and
// skipped, so a single run can report many of them. Only Load, at the end, decides whether errors
// cost the caller the graph.
std::string PortNames(const BaseNode& node) {
    std::vector<std::string_view> names;
    for (const Port* port : node.Outputs()) {
        names.push_back(port->Name());
    }
    return FieldReader::QuotedNames(names, "and");
}

// One pass over a build file. Nodes are made first, so that connections can name nodes that
// come later in the file; connections are joined in a second pass.
class BuildReading {
public:
    // The graph exists before any text is read, so Run returns a graph, possibly an empty one,
    // even when the text does not parse. `characters` is kept by reference and must outlive the
    // reading.
    BuildReading(const std::string& file, const std::string& buildName,
                 const CharacterSet& characters)
        : _log(file), _characters(characters), _graph(std::make_unique<DialogueGraph>(buildName)) {}

    // Good for one call, since it moves the graph and the problems out of the object.
    BuildLoadResult Run(std::string_view text) {
        // The document lives as long as this if statement. The queued connections are views into
        // it, so they must be joined inside ReadDocument and not later.
        if (const auto document = ContentText::Parse(text, _log, BuildLoader::kMaxNesting)) {
            ReadDocument(document->Root());
        }
        return {std::move(_graph), _log.TakeProblems()};
    }

private:
    // Neither member owns anything: the node belongs to the graph and the connections to the
    // parsed document.
    struct PendingConnections {
        BaseNode* node;
        JsonValue connections;
    };

    void ReadDocument(JsonValue document) {
        JsonObject top;
        JsonArray nodes;
        if (document.get_object().get(top) != simdjson::SUCCESS) {
            _log.Error("", "the file must hold an object with a \"nodes\" list");
            return;
        }
        FieldReader fields(top, _log, "");
        const std::optional<JsonValue> list = fields.Raw("nodes");
        // Only "nodes" has been asked for by now, so any other top-level field draws a warning.
        fields.ReportUnknownFields();
        if (!list || list->get_array().get(nodes) != simdjson::SUCCESS) {
            _log.Error("", "the file must hold an object with a \"nodes\" list");
            return;
        }
        // Counts list positions from 0, including elements that fail to load, so "node #2" is the
        // third element as written.
        std::size_t index = 0;
        for (const JsonValue node : nodes) {
            ReadNode(node, index++);
        }
        // All ids are indexed by now, so node #0 can connect to node #5.
        for (const PendingConnections& pending : _pending) {
            Connect(*pending.node, pending.connections);
        }
        // Has to come last, because which nodes have a connected input is settled only once the
        // connections are joined.
        CheckStartNode();
    }

    // The id is read first because later messages are filed under it. From then on a node that is
    // given up also puts its id into `_unusable`.
    void ReadNode(JsonValue element, std::size_t index) {
        const std::string where = "node #" + std::to_string(index);
        JsonObject object;
        if (element.get_object().get(object) != simdjson::SUCCESS) {
            _log.Error("", where + " must be an object");
            return;
        }
        std::string_view idText;
        // Read straight from the object because the FieldReader below needs the id when it is
        // constructed.
        if (object.at_key("id").get_string().get(idText) != simdjson::SUCCESS || idText.empty()) {
            _log.Error("", where + " has no id (a non-empty string)");
            return;
        }
        const std::string id(idText);
        FieldReader fields(object, _log, id);
        // The value is already known; this call only marks "id" as a known field, so that it is
        // not reported as unknown.
        fields.Raw("id");
        const std::optional<JsonValue> kindField = fields.Raw("kind");
        std::string_view kind;
        if (!kindField || kindField->get_string().get(kind) != simdjson::SUCCESS) {
            _log.Error(id, "kind must name a node kind (" + KindNames() + ")");
            // Connections to this id then stay silent instead of adding an "unknown node" error
            // for the same mistake.
            _unusable.insert(id);
            return;
        }
        std::unique_ptr<BaseNode> node = NodeReader::Read(kind, fields, _characters);
        if (node == nullptr) {
            _log.Error(id, "unknown node kind " + FieldReader::Quoted(kind) + " (expected " +
                               KindNames() + ")");
            _unusable.insert(id);
            return;
        }
        // Asked for before the unknown-field check, which would otherwise warn about it. A missing
        // or null value leaves the node with nothing to join.
        const std::optional<JsonValue> connections = fields.Raw("connections");
        fields.ReportUnknownFields();
        // Index uses the node's id as its key, so it must be set before that call.
        node->id = id;
        node->Init();
        BaseNode& added = _graph->Add(std::move(node));
        Index(added, index);
        if (connections) {
            _pending.push_back({&added, *connections});
        }
    }

    static std::string KindNames() { return FieldReader::QuotedNames(NodeReader::Kinds()); }

    // The first node with an id keeps the index entry. With "a" at positions 0 and 3, the error
    // names node #3 and node #0, and connections to "a" lead to node #0. The later node stays in
    // the graph, and its own connections are still joined.
    void Index(BaseNode& node, std::size_t index) {
        const auto [it, inserted] = _byId.try_emplace(node.id, IndexedNode{&node, index});
        if (!inserted) {
            _log.Error(node.id, "duplicate node id: node #" + std::to_string(index) +
                                    " has the same id as node #" +
                                    std::to_string(it->second.index));
        }
    }

    // An unknown port name costs only that port; the node's other ports are still connected.
    void Connect(BaseNode& node, JsonValue connections) {
        JsonObject ports;
        if (connections.get_object().get(ports) != simdjson::SUCCESS) {
            _log.Error(node.id, "connections must map output port names to lists of node ids");
            return;
        }
        for (const auto [portName, targets] : ports) {
            Port* port = node.GetOutputPort(portName);
            if (port == nullptr) {
                _log.Error(node.id, std::string(node.TypeName()) + " has no output port " +
                                        FieldReader::Quoted(portName) +
                                        " (its output ports: " + PortNames(node) + ")");
                continue;
            }
            ConnectPort(node, *port, targets);
        }
    }

    // Entries are judged one by one: in ["b", 7, "c"] the 7 is reported, while "b" and "c" are
    // still looked up.
    void ConnectPort(BaseNode& node, Port& port, JsonValue targets) {
        JsonArray list;
        if (targets.get_array().get(list) != simdjson::SUCCESS) {
            _log.Error(node.id, "connections of port " + FieldReader::Quoted(port.Name()) +
                                    " must be a list of node ids");
            return;
        }
        for (const JsonValue target : list) {
            std::string_view targetText;
            if (target.get_string().get(targetText) != simdjson::SUCCESS) {
                _log.Error(node.id, "connections of port " + FieldReader::Quoted(port.Name()) +
                                        " must be a list of node ids");
                continue;
            }
            const std::string targetId(targetText);
            // The index is searched before `_unusable`, so an id shared by a loaded node and a
            // failed one still connects to the loaded one.
            const auto it = _byId.find(targetId);
            if (it != _byId.end()) {
                port.Connect(it->second.node->input);
                continue;
            }
            // A node that failed to load has already been reported.
            if (!_unusable.contains(targetId)) {
                _log.Error(node.id, "port " + FieldReader::Quoted(port.Name()) +
                                        " connects to unknown node " +
                                        FieldReader::Quoted(targetId));
            }
        }
    }

    // An empty graph gets its own message, since the one about connected inputs would make no
    // sense there. It is also reached when each listed node failed to load.
    void CheckStartNode() {
        if (_graph->nodes.empty()) {
            _log.Error("", "the build has no nodes, so no start node");
            return;
        }
        if (_graph->StartNode() == nullptr) {
            _log.Error("", "the build has no start node: every node has a connected input");
        }
    }

    // The position serves only the duplicate message, which names both nodes by it.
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

// Warnings alone do not count, so a build that has only warnings keeps its graph in Load.
bool BuildLoadResult::HasErrors() const {
    for (const ContentProblem& problem : problems) {
        if (problem.IsError()) {
            return true;
        }
    }
    return false;
}

BuildLoadResult BuildLoader::ReadPartial(std::string_view text, const std::string& file,
                                         const std::string& buildName,
                                         const CharacterSet& characters) {
    return BuildReading(file, buildName, characters).Run(text);
}

BuildLoadResult BuildLoader::Load(std::string_view text, const std::string& file,
                                  const std::string& buildName, const CharacterSet& characters) {
    BuildLoadResult result = ReadPartial(text, file, buildName, characters);
    if (result.HasErrors()) {
        // Only the graph is dropped; the problems still go back to the caller.
        result.graph.reset();
    }
    return result;
}

// Problems carry the full path while the build takes the stem: "builds/intro.json" gives a build
// named "intro".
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
