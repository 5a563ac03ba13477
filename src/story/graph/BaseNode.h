// Base of every story node kind. A node has an id (the resume point and the key of premium
// purchases), the input port "input", the default output port "output" and whatever extra output
// ports its kind defines. The episode player dispatches on TypeName(), which is the kind's class
// name exactly ("DialogueNode", "Branch", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/graph/Port.h"

namespace Dialogue {

class DialogueGraph;

class BaseNode {
public:
    BaseNode();
    virtual ~BaseNode() = default;
    BaseNode(const BaseNode&) = delete;
    BaseNode& operator=(const BaseNode&) = delete;

    virtual std::string_view TypeName() const = 0;

    // Called once when the node has been loaded with its authored fields.
    virtual void Init() {}
    // The value a node offers through a port: a line's text, a connector's build name, or none.
    virtual std::optional<std::string> GetValue(const Port& port) const { return std::nullopt; }
    virtual void OnEnter() {}
    virtual void OnExit() {}
    // Brings the per-entry output ports ("answers i", "data i") in line with the node's lists.
    // Call after changing those lists; ports that disappear lose their connections.
    virtual void SyncPorts() {}

    void SetContext(DialogueGraph& graph) { _graph = &graph; }
    DialogueGraph* Graph() const { return _graph; }

    // The port of that name, or nullptr when this node has none.
    Port* GetOutputPort(std::string_view name) const;
    Port* GetInputPort(std::string_view name) const;
    const std::vector<Port*>& Outputs() const { return _outputs; }
    const std::vector<Port*>& Inputs() const { return _inputs; }
    bool HasConnectedInput() const;

    // The node as kind T when its type name is T's, else nullptr.
    template <typename T>
    T* As() {
        return TypeName() == T::kTypeName ? static_cast<T*>(this) : nullptr;
    }
    template <typename T>
    const T* As() const {
        return TypeName() == T::kTypeName ? static_cast<const T*>(this) : nullptr;
    }

    std::string id;
    Port input;
    Port output;

protected:
    // Kinds call this from their constructor (fixed ports) or SyncPorts (per-entry ports) with
    // every output port beyond "output", in port order.
    void SetExtraOutputs(const std::vector<Port*>& extra);

private:
    DialogueGraph* _graph = nullptr;
    std::vector<Port*> _inputs;
    std::vector<Port*> _outputs;
};

}  // namespace Dialogue
