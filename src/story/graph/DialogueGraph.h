// One build: the nodes of a story graph in authored order and the node the story is on. Every
// move of the story goes through TransitionTo, so the current node always knows its graph.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "story/graph/BaseNode.h"

namespace Dialogue {

class DialogueGraph {
public:
    explicit DialogueGraph(std::string buildName = {}) : _name(std::move(buildName)) {}
    DialogueGraph(const DialogueGraph&) = delete;
    DialogueGraph& operator=(const DialogueGraph&) = delete;

    const std::string& Name() const { return _name; }

    // Appends a node (after its per-entry ports have been made) and returns it.
    template <typename T>
    T& Add(std::unique_ptr<T> node) {
        T& added = *node;
        added.SyncPorts();
        nodes.push_back(std::move(node));
        return added;
    }

    // Joins `from`'s output port `port` to `to`'s input port. False (and nothing joined) when
    // `from` has no such port.
    bool Connect(BaseNode& from, std::string_view port, BaseNode& to);

    // Chooses the current node: the first node whose id is `id` exactly, when `id` is not empty
    // and such a node exists; otherwise the start node. Returns false, with no current node, when
    // the build has no start node.
    bool Init(std::string_view id);
    void TransitionTo(BaseNode& node);

    // The first node, in authored order, all of whose input ports are unconnected.
    BaseNode* StartNode() const;
    // The first node whose id is `id`, or nullptr.
    BaseNode* FindNode(std::string_view id) const;

    // The node behind the first connection of the current node's output port `port`, or nullptr
    // when there is no current node, no such port, or it is unconnected.
    BaseNode* Successor(std::string_view port) const;
    // Moves to Successor(port) when there is one; otherwise the current node stays.
    bool MoveThrough(std::string_view port);
    // The node behind the first connection of the current node's "input" port, or nullptr.
    BaseNode* Predecessor() const;

    BaseNode* State() const { return _state; }

    // Tools that follow play (the coverage runner) are told of every node any build enters, once
    // it is the current node. None by default; the game itself never sets one.
    using EnterObserver = std::function<void(const DialogueGraph&, const BaseNode&)>;
    static void SetEnterObserver(EnterObserver observer);

    std::vector<std::unique_ptr<BaseNode>> nodes;

private:
    std::string _name;
    BaseNode* _state = nullptr;
};

}  // namespace Dialogue
