// Start-node choice, moves and way-finding of one build.
#include "story/graph/DialogueGraph.h"

#include "core/base/Dbg.h"

namespace Dialogue {

bool DialogueGraph::Connect(BaseNode& from, std::string_view port, BaseNode& to) {
    Port* out = from.GetOutputPort(port);
    if (out == nullptr) {
        return false;
    }
    // Existing connections are not checked, so repeating a call appends a second connection on
    // both ends.
    out->Connect(to.input);
    return true;
}

bool DialogueGraph::Init(std::string_view id) {
    if (!id.empty()) {
        // An unknown id is not an error: control falls through to the start node.
        if (BaseNode* resume = FindNode(id)) {
            TransitionTo(*resume);
            return true;
        }
    }
    BaseNode* start = StartNode();
    if (start == nullptr) {
        // Clears the node left by an earlier Init, so that State() does not return it after a
        // failure.
        _state = nullptr;
        Dbg::Log("[DialogueGraph] :: Init :: Build \"" + _name +
                     "\" has no start node (a node whose inputs are all unconnected)",
                 Dbg::Red);
        return false;
    }
    TransitionTo(*start);
    return true;
}

namespace {

// One observer serves all graphs, so setting it replaces the previous one for every build.
DialogueGraph::EnterObserver& Observer() {
    static DialogueGraph::EnterObserver observer;
    return observer;
}

}  // namespace

void DialogueGraph::SetEnterObserver(EnterObserver observer) {
    Observer() = std::move(observer);
}

void DialogueGraph::TransitionTo(BaseNode& node) {
    // State and context are set before the observer runs, so it already finds the node current.
    // The pointer does not own the node, which must outlive its time as state.
    _state = &node;
    node.SetContext(*this);
    if (Observer()) {
        Observer()(*this, node);
    }
}

BaseNode* DialogueGraph::StartNode() const {
    for (const auto& node : nodes) {
        // Of two nodes with bare inputs the earlier one wins. A closed loop, where every node is
        // led into, has no start.
        if (!node->HasConnectedInput()) {
            return node.get();
        }
    }
    return nullptr;
}

BaseNode* DialogueGraph::FindNode(std::string_view id) const {
    for (const auto& node : nodes) {
        if (node->id == id) {
            return node.get();
        }
    }
    return nullptr;
}

BaseNode* DialogueGraph::Successor(std::string_view port) const {
    if (_state == nullptr) {
        return nullptr;
    }
    const Port* out = _state->GetOutputPort(port);
    return out != nullptr ? out->FirstConnectedNode() : nullptr;
}

bool DialogueGraph::MoveThrough(std::string_view port) {
    BaseNode* next = Successor(port);
    if (next == nullptr) {
        return false;
    }
    TransitionTo(*next);
    return true;
}

BaseNode* DialogueGraph::Predecessor() const {
    // This is the first authored connection, not the node play came from: if A and then B were
    // joined to C, arriving from B still gives A.
    return _state != nullptr ? _state->input.FirstConnectedNode() : nullptr;
}

}  // namespace Dialogue
