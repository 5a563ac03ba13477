// Port connections are kept on both ends so that way-finding forwards (successor) and backwards
// (predecessor, start-node choice) is a lookup, not a search of the graph.
#include "story/graph/Port.h"

#include <algorithm>

namespace Dialogue {

Port::Port(BaseNode& node, std::string name, Direction direction)
    : _node(node), _name(std::move(name)), _direction(direction) {}

BaseNode* Port::FirstConnectedNode() const {
    if (_connections.empty()) {
        return nullptr;
    }
    return &_connections.front()->Node();
}

void Port::Connect(Port& other) {
    _connections.push_back(&other);
    other._connections.push_back(this);
}

void Port::DisconnectAll() {
    for (Port* far : _connections) {
        auto& back = far->_connections;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
    }
    _connections.clear();
}

}  // namespace Dialogue
