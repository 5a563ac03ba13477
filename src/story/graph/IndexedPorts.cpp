// Growing and shrinking a node's per-entry ports.
#include "story/graph/IndexedPorts.h"

namespace Dialogue {

void IndexedPorts::Resize(BaseNode& node, std::size_t count) {
    while (_ports.size() > count) {
        // Far ends hold raw pointers to this port, so they must be unlinked before it is
        // destroyed. Dropping from the back leaves the remaining indices unchanged.
        _ports.back()->DisconnectAll();
        _ports.pop_back();
    }
    while (_ports.size() < count) {
        // The current size is the next index: growing from 1 to 3 adds indices 1 and 2.
        _ports.push_back(
            std::make_unique<Port>(node, NameAt(_ports.size()), Port::Direction::Output));
    }
}

std::vector<Port*> IndexedPorts::Ports() const {
    std::vector<Port*> ports;
    ports.reserve(_ports.size());
    for (const auto& port : _ports) {
        ports.push_back(port.get());
    }
    return ports;
}

std::string IndexedPorts::NameAt(std::size_t index) const {
    return _prefix + std::to_string(index);
}

}  // namespace Dialogue
