// A named endpoint of a story node. Output ports lead on to other nodes; the single input port
// lists the nodes that lead here. The story engine only ever asks a port how many connections it
// has and which node owns the far end of the first one, so a port is just an ordered list of far
// ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Dialogue {

class BaseNode;

class Port {
public:
    enum class Direction { Input = 0, Output = 1 };

    Port(BaseNode& node, std::string name, Direction direction);
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    const std::string& Name() const { return _name; }
    Direction GetDirection() const { return _direction; }
    BaseNode& Node() const { return _node; }

    int ConnectionCount() const { return static_cast<int>(_connections.size()); }
    bool IsConnected() const { return !_connections.empty(); }
    const std::vector<Port*>& Connections() const { return _connections; }

    // The node owning the far end of the first connection, or nullptr when unconnected.
    BaseNode* FirstConnectedNode() const;

    // Joins this port to `other` on both sides, appending to each side's list so that authored
    // order is kept. The caller pairs an output with an input of another node.
    void Connect(Port& other);

    // Removes every connection of this port from both sides (used when a port is dropped).
    void DisconnectAll();

private:
    BaseNode& _node;
    std::string _name;
    Direction _direction;
    std::vector<Port*> _connections;
};

}  // namespace Dialogue
